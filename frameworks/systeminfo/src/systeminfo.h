/*
 * Holds the collected machine description as plain structs with unset defaults, and gives each one
 * a visit template that hands its members to a visitor in a fixed order. Most sections also
 * present "major" and "minor" title entries. When `custom` is set, these are the stored major and
 * minor texts; otherwise they are built from other members, such as a name, a resolution, a core
 * count or a byte size. Records that hold lists of records, such as the OpenCL platforms and
 * devices, present those lists as single members. SystemInfo gathers the sections, with a flag
 * beside each optional one.
 */
#pragma once

// The machine description collected once at start-up. Every section record
// presents its members through `visit(visitor)`: the visitor is called as
// visitor(name, value) with `name` a std::string and `value` one of
//   std::string, int, unsigned long, long, double, bool,
//   std::vector<std::string>, std::vector<int>, std::vector<unsigned long>,
//   or std::vector<Record> of another section record (visited in turn).
// The visitor is taken by forwarding reference; a visitor that must not see
// what a nested visit changes passes itself on as a copy.
// Unset numbers are -1 and unset texts empty unless a member says otherwise.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sysinf {

// The size in whole binary units: "512 B", "1 KiB", "15 GiB", "-1 B".
std::string formatByteSize(long bytes);

using TextMap = std::map<std::string, std::string>;
using TextList = std::vector<std::string>;

namespace detail {

// Presents each extra entry as a text member in key order. The records that have extra entries
// call this first, so an extra entry named like a fixed member comes before it and the fixed one
// follows.
template <class V>
void visitExtra(V&& v, const TextMap& extra) {
    for (const auto& entry : extra) {
        v(entry.first, entry.second);
    }
}

// Picks the stored text when `custom` is set and the derived one otherwise; a DeviceInfo with
// custom clear presents its manufacturer as "major".
inline std::string title(bool custom, const std::string& own, const std::string& derived) {
    return custom ? own : derived;
}

// Joins width and height with "x": 1920 and 1080 give "1920x1080", and unset values give "-1x-1".
std::string resolutionText(int width, int height);
// Spells out the counts in words and leaves out any negative one.
std::string coreText(int cores, int threads);

}  // namespace detail

// A device's identity; with `custom` clear, "major" and "minor" are its manufacturer and name.
struct DeviceInfo {
    // Set when major and minor hold texts to present as they are; when it is clear, those two
    // fields are not presented at all.
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    std::string image;
    std::string manufacturer;
    std::string chipset;
    TextMap extra;

    // Visits the extra entries first, then the titles, then each member under its own name.
    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, manufacturer));
        v("minor", detail::title(custom, minor, name));
        v("image", image);
        v("name", name);
        v("manufacturer", manufacturer);
        v("chipset", chipset);
    }
};

// The operating system; its uncustomised titles are the long name and the build.
struct OsInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    std::string longName;
    std::string shortName;
    std::string fingerprint;
    std::string arch;
    std::string build;
    TextMap extra;

    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, longName));
        v("minor", detail::title(custom, minor, build));
        v("name", name);
        v("long", longName);
        v("short", shortName);
        v("fingerprint", fingerprint);
        v("arch", arch);
        v("build", build);
    }
};

// One display; uncustomised, "major" is its name and "minor" its resolution text.
struct DisplayInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    double diagonal = -1.0;
    int widthPixels = -1;
    int heightPixels = -1;
    double xDpi = -1.0;
    double yDpi = -1.0;
    TextMap extra;

    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, name));
        // Example: 2560 by 1440 pixels gives the minor "2560x1440"; the stored minor is used only
        // when custom is set.
        v("minor", custom ? minor : detail::resolutionText(widthPixels, heightPixels));
        v("name", name);
        v("diagonal", diagonal);
        v("widthPixels", widthPixels);
        v("heightPixels", heightPixels);
        v("xDpi", xDpi);
        v("yDpi", yDpi);
    }
};

// One processor entry; uncustomised, "minor" describes its cores and logical processors.
struct CpuInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    int cores = -1;
    int threads = -1;
    // Maximum clock in MHz; not positive when the machine does not say.
    double frequency = -1.0;
    TextMap extra;

    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, name));
        // With cores 4 and threads -1, the minor is "Number of cores: 4"; with both unset it is
        // empty.
        v("minor", custom ? minor : detail::coreText(cores, threads));
        v("name", name);
        v("cores", cores);
        v("threads", threads);
        // Zero and the -1 default both leave the frequency out, so a visitor cannot tell them
        // apart.
        if (frequency > 0) {
            v("frequency", frequency);
        }
    }
};

// One graphics adapter; its uncustomised titles are the name and the driver.
struct GpuInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    std::string driver;
    // Vendor id and device id.
    std::string vendor;
    std::string ids;
    // Presented as a raw long, without formatByteSize, and -1 when unset.
    long memory = -1;
    std::string pcie;
    TextMap extra;

    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, name));
        v("minor", detail::title(custom, minor, driver));
        v("name", name);
        v("driver", driver);
        v("vendor", vendor);
        v("ids", ids);
        v("memory", memory);
        v("pcie", pcie);
    }
};

// Present exactly when `enabled` is set; it has no title entries of its own,
// the titles replace name and driver instead.
struct MultiGpuInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    std::string driver;
    std::string error;
    int gpuCount = -1;
    bool enabled = false;

    template <class V>
    void visit(V&& v) const {
        // With custom set, "name" carries major and "driver" carries minor, so the plain name and
        // driver are not presented.
        v("name", detail::title(custom, major, name));
        v("driver", detail::title(custom, minor, driver));
        v("error", error);
        v("gpuCount", gpuCount);
        v("enabled", enabled);
    }
};

// Total memory. It has no extra entries, and its "name" is always the size text, whatever `custom`
// says.
struct MemoryInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string details;
    // Total memory in bytes.
    long size = -1;

    template <class V>
    void visit(V&& v) const {
        // Uncustomised, major is the size in binary units: 17179869184 bytes gives "16 GiB", and
        // the unset -1 gives "-1 B".
        v("major", custom ? major : formatByteSize(size));
        v("minor", detail::title(custom, minor, details));
        v("name", formatByteSize(size));
        v("details", details);
        // The raw byte count is presented as well, beside the formatted name.
        v("size", size);
    }
};

// One storage volume; uncustomised, "minor" is its size through formatByteSize.
struct StorageInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    long size = -1;
    bool isRemovable = false;
    TextMap extra;

    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, name));
        v("minor", custom ? minor : formatByteSize(size));
        v("name", name);
        v("size", size);
        // Presented under this name; PropertyWriter turns it into "is/removable".
        v("isRemovable", isRemovable);
    }
};

// One battery; it has no titles, no custom flag and no extra entries.
struct BatteryInfo {
    // Not presented; only the server's device data reads and writes it.
    std::string name;
    // Charge as a fraction, 1.0 being full.
    double level = -1.0;
    double mah = -1.0;
    std::string technology;
    bool isCharging = false;
    bool isConnected = false;

    template <class V>
    void visit(V&& v) const {
        v("level", level);
        v("mah", mah);
        v("technology", technology);
        v("isCharging", isCharging);
        v("isConnected", isConnected);
    }
};

// One camera; uncustomised, "minor" is empty because its derived text is an empty string.
struct CameraInfo {
    bool custom = false;
    std::string major;
    std::string minor;
    std::string name;
    // Which side the camera faces: "CAMERA_TYPE_FRONT" or "CAMERA_TYPE_BACK".
    std::string type;
    int pictureWidthPixels = -1;
    int pictureHeightPixels = -1;
    double pictureResolutionMP = -1.0;
    int videoWidthPixels = -1;
    int videoHeightPixels = -1;
    double videoResolutionMP = -1.0;
    bool hasAutofocus = false;
    bool hasFlash = false;
    bool hasFaceDetection = false;
    bool hasHdr = false;
    bool hasTouchFocus = false;
    // Free-form description as the server sends it.
    std::string flat;
    TextMap extra;

    template <class V>
    void visit(V&& v) const {
        detail::visitExtra(v, extra);
        v("major", detail::title(custom, major, name));
        v("minor", detail::title(custom, minor, std::string()));
        v("name", name);
        v("type", type);
        // Picture and video sizes each come as width, height and megapixels; PropertyWriter
        // shortens them to keys such as "pic/x" and "vid/mp".
        v("pictureWidthPixels", pictureWidthPixels);
        v("pictureHeightPixels", pictureHeightPixels);
        v("pictureResolutionMP", pictureResolutionMP);
        v("videoWidthPixels", videoWidthPixels);
        v("videoHeightPixels", videoHeightPixels);
        v("videoResolutionMP", videoResolutionMP);
        v("hasAutofocus", hasAutofocus);
        v("hasFlash", hasFlash);
        v("hasFaceDetection", hasFaceDetection);
        v("hasHdr", hasHdr);
        v("hasTouchFocus", hasTouchFocus);
        v("flat", flat);
    }
};

// One OpenGL or OpenGL ES context as probed.
struct GLInfo {
    std::string vendor;
    std::string version;
    std::string renderer;
    std::string shadingLanguageVersion;
    TextList extensions;
    // The version numbers default to 0, not -1, so an unprobed context presents neither
    // version-specific group below.
    int majorVersion = 0;
    int minorVersion = 0;
    int aliasedLineWidthRange[2] = {-1, -1};
    int aliasedPointSizeRange[2] = {-1, -1};
    int maxViewportDims[2] = {-1, -1};
    int maxComputeWorkGroupCount[3] = {-1, -1, -1};
    int maxComputeWorkGroupSize[3] = {-1, -1, -1};
    std::string implementationColorReadType;
    std::string implementationColorReadFormat;
    TextList compressedTextureFormats;
    TextList programBinaryFormats;
    TextList shaderBinaryFormats;
    // Implementation limits in query order, named by their GL enumerants.
    std::vector<std::pair<std::string, long>> limits;
    bool shaderCompiler = false;

    template <class V>
    void visit(V&& v) const {
        // The titles repeat vendor and version, so these two texts are presented twice each.
        v("major", vendor);
        v("minor", version);
        v("GL_VENDOR", vendor);
        v("GL_VERSION", version);
        v("GL_RENDERER", renderer);
        v("GL_EXTENSIONS", extensions);
        // The fixed arrays are copied into vectors so they reach the visitor's vector<int> form;
        // PropertyWriter then stores {-1, -1} as "-1 -1".
        v("GL_ALIASED_LINE_WIDTH_RANGE", std::vector<int>(aliasedLineWidthRange, aliasedLineWidthRange + 2));
        v("GL_ALIASED_POINT_SIZE_RANGE", std::vector<int>(aliasedPointSizeRange, aliasedPointSizeRange + 2));
        v("GL_MAX_VIEWPORT_DIMS", std::vector<int>(maxViewportDims, maxViewportDims + 2));
        // The format counts are derived from the list sizes rather than stored, so they always
        // agree with the lists presented after them.
        v("GL_NUM_COMPRESSED_TEXTURE_FORMATS", static_cast<unsigned long>(compressedTextureFormats.size()));
        v("GL_COMPRESSED_TEXTURE_FORMATS", compressedTextureFormats);
        v("GL_NUM_SHADER_BINARY_FORMATS", static_cast<unsigned long>(shaderBinaryFormats.size()));
        v("GL_SHADER_BINARY_FORMATS", shaderBinaryFormats);
        // Only exactly 3.0 and exactly 3.1 carry these groups.
        if (majorVersion == 3 && minorVersion == 0) {
            // shadingLanguageVersion has no other entry, so outside exactly 3.0 it is never
            // presented; a 3.2 context gets neither group.
            v("GL_SHADING_LANGUAGE_VERSION", shadingLanguageVersion);
            v("GL_NUM_PROGRAM_BINARY_FORMATS", static_cast<unsigned long>(programBinaryFormats.size()));
            v("GL_PROGRAM_BINARY_FORMATS", programBinaryFormats);
        }
        if (majorVersion == 3 && minorVersion == 1) {
            v("GL_MAX_COMPUTE_WORK_GROUP_COUNT",
              std::vector<int>(maxComputeWorkGroupCount, maxComputeWorkGroupCount + 3));
            v("GL_MAX_COMPUTE_WORK_GROUP_SIZE",
              std::vector<int>(maxComputeWorkGroupSize, maxComputeWorkGroupSize + 3));
        }
        // Limits come after both version groups and before GL_SHADER_COMPILER, each presented as a
        // long.
        for (const auto& limit : limits) {
            v(limit.first, limit.second);
        }
        v("GL_SHADER_COMPILER", shaderCompiler);
    }
};

// One EGL frame buffer configuration. Every member is presented under its EGL attribute name in
// declaration order; ints default to -1 and flags to false.
struct EGLConfigInfo {
    int alphaSize = -1;
    int alphaMaskSize = -1;
    bool bindToTextureRgb = false;
    bool bindToTextureRgba = false;
    int blueSize = -1;
    int bufferSize = -1;
    std::string colorBufferType;
    std::string configCaveat;
    int configId = -1;
    std::string conformant;
    int depthSize = -1;
    int greenSize = -1;
    int level = -1;
    int luminanceSize = -1;
    int maxPbufferWidth = -1;
    int maxPbufferHeight = -1;
    int maxPbufferPixels = -1;
    int maxSwapInterval = -1;
    int minSwapInterval = -1;
    bool nativeRenderable = false;
    int nativeVisualId = -1;
    int nativeVisualType = -1;
    int redSize = -1;
    std::string renderableType;
    int sampleBuffers = -1;
    int samples = -1;
    int stencilSize = -1;
    std::string surfaceType;
    std::string transparentType;
    int transparentRedValue = -1;
    int transparentGreenValue = -1;
    int transparentBlueValue = -1;

    template <class V>
    void visit(V&& v) const {
        v("EGL_ALPHA_SIZE", alphaSize);
        v("EGL_ALPHA_MASK_SIZE", alphaMaskSize);
        v("EGL_BIND_TO_TEXTURE_RGB", bindToTextureRgb);
        v("EGL_BIND_TO_TEXTURE_RGBA", bindToTextureRgba);
        v("EGL_BLUE_SIZE", blueSize);
        v("EGL_BUFFER_SIZE", bufferSize);
        v("EGL_COLOR_BUFFER_TYPE", colorBufferType);
        v("EGL_CONFIG_CAVEAT", configCaveat);
        v("EGL_CONFIG_ID", configId);
        v("EGL_CONFORMANT", conformant);
        v("EGL_DEPTH_SIZE", depthSize);
        v("EGL_GREEN_SIZE", greenSize);
        v("EGL_LEVEL", level);
        v("EGL_LUMINANCE_SIZE", luminanceSize);
        v("EGL_MAX_PBUFFER_WIDTH", maxPbufferWidth);
        v("EGL_MAX_PBUFFER_HEIGHT", maxPbufferHeight);
        v("EGL_MAX_PBUFFER_PIXELS", maxPbufferPixels);
        v("EGL_MAX_SWAP_INTERVAL", maxSwapInterval);
        v("EGL_MIN_SWAP_INTERVAL", minSwapInterval);
        v("EGL_NATIVE_RENDERABLE", nativeRenderable);
        v("EGL_NATIVE_VISUAL_ID", nativeVisualId);
        v("EGL_NATIVE_VISUAL_TYPE", nativeVisualType);
        v("EGL_RED_SIZE", redSize);
        v("EGL_RENDERABLE_TYPE", renderableType);
        v("EGL_SAMPLE_BUFFERS", sampleBuffers);
        v("EGL_SAMPLES", samples);
        v("EGL_STENCIL_SIZE", stencilSize);
        v("EGL_SURFACE_TYPE", surfaceType);
        v("EGL_TRANSPARENT_TYPE", transparentType);
        v("EGL_TRANSPARENT_RED_VALUE", transparentRedValue);
        v("EGL_TRANSPARENT_GREEN_VALUE", transparentGreenValue);
        v("EGL_TRANSPARENT_BLUE_VALUE", transparentBlueValue);
    }
};

// An EGL display; "configs" is a list of configuration records.
struct EGLInfo {
    std::string vendor;
    std::string version;
    TextList clientApis;
    TextList extensions;
    std::vector<EGLConfigInfo> configs;

    template <class V>
    void visit(V&& v) const {
        v("major", vendor);
        v("minor", version);
        v("EGL_VENDOR", vendor);
        v("EGL_VERSION", version);
        v("EGL_CLIENT_APIS", clientApis);
        v("EGL_EXTENSIONS", extensions);
        // Through PropertyWriter this gives "api/egl/features/configs/count" and then keys such as
        // "api/egl/features/configs/0/EGL_RED_SIZE".
        v("configs", configs);
    }
};

// One image format supported by an OpenCL device, as four texts.
struct CLImageFormatInfo {
    std::string memFlags;
    std::string memObjectType;
    std::string channelOrder;
    std::string channelDataType;

    template <class V>
    void visit(V&& v) const {
        v("mem_flags", memFlags);
        v("mem_object_type", memObjectType);
        v("channel_order", channelOrder);
        v("channel_data_type", channelDataType);
    }
};

// One OpenCL device. The fixed members come first, then the image formats, then the error if there
// is one, then the three maps in declaration order, each map in key order.
struct CLDeviceInfo {
    std::string name;
    std::string vendor;
    // The device type as text.
    std::string type;
    std::string driverVersion;
    std::string profile;
    std::string version;
    std::string openclCVersion;
    // What went wrong while the device was queried; empty when nothing did.
    std::string error;
    // Defaults to zeros, not -1; presented as a list of three unsigned longs.
    unsigned long maxWorkItemSizes[3] = {0, 0, 0};
    std::vector<CLImageFormatInfo> imageFormats;
    // Further device values keyed by their "CL_DEVICE_..." enumerant names.
    TextMap stringInfo;
    // Further list values, keyed by enumerant name; each list reaches the visitor as a vector of
    // texts.
    std::map<std::string, TextList> listInfo;
    // Further numeric values keyed the same way, presented after the texts and the lists.
    std::map<std::string, unsigned long> ulongInfo;

    template <class V>
    void visit(V&& v) const {
        v("CL_DEVICE_NAME", name);
        v("CL_DEVICE_VENDOR", vendor);
        v("CL_DEVICE_TYPE", type);
        v("CL_DRIVER_VERSION", driverVersion);
        v("CL_DEVICE_PROFILE", profile);
        v("CL_DEVICE_VERSION", version);
        v("CL_DEVICE_OPENCL_C_VERSION", openclCVersion);
        v("CL_DEVICE_MAX_WORK_ITEM_SIZES",
          std::vector<unsigned long>(maxWorkItemSizes, maxWorkItemSizes + 3));
        v("image_formats", imageFormats);
        // An empty error leaves no entry, so a visitor sees "error" only for a device whose query
        // went wrong.
        if (!error.empty()) {
            v("error", error);
        }
        for (const auto& entry : stringInfo) {
            v(entry.first, entry.second);
        }
        for (const auto& entry : listInfo) {
            v(entry.first, entry.second);
        }
        for (const auto& entry : ulongInfo) {
            v(entry.first, entry.second);
        }
    }
};

// One OpenCL platform, with its devices as a nested list.
struct CLPlatformInfo {
    std::string vendor;
    std::string name;
    std::string version;
    std::string profile;
    TextList extensions;
    std::vector<CLDeviceInfo> devices;

    template <class V>
    void visit(V&& v) const {
        // Through PropertyWriter these land under "api/cl/platforms/0/" for the first platform,
        // each name with "CL_PLATFORM_" stripped and the rest passed through qel::toLower.
        v("CL_PLATFORM_VENDOR", vendor);
        v("CL_PLATFORM_NAME", name);
        v("CL_PLATFORM_VERSION", version);
        v("CL_PLATFORM_PROFILE", profile);
        v("CL_PLATFORM_EXTENSIONS", extensions);
        v("devices", devices);
    }
};

// The OpenCL section: the loaded library's path, then each platform.
struct CLInfo {
    // The OpenCL library file that was loaded.
    std::string driverPath;
    std::vector<CLPlatformInfo> platforms;

    template <class V>
    void visit(V&& v) const {
        v("driverPath", driverPath);
        v("platforms", platforms);
    }
};

// One CUDA device; its "minor" title is the driver version as an int, not a text.
struct CudaDeviceInfo {
    std::string name;
    int driverVersion = -1;
    // Bytes; 0 until the driver reports it.
    unsigned long totalMemory = 0;
    // Device attributes by their "CU_DEVICE_ATTRIBUTE_..." names, in query order.
    std::vector<std::pair<std::string, int>> attributes;

    template <class V>
    void visit(V&& v) const {
        v("major", name);
        v("minor", driverVersion);
        v("cuDeviceGetName", name);
        v("cuDriverGetVersion", driverVersion);
        v("cuDeviceTotalMem", totalMemory);
        // Attributes are presented last, as ints under their stored names.
        for (const auto& attribute : attributes) {
            v(attribute.first, attribute.second);
        }
    }
};

// The CUDA section: a top-level driver version and the device list, where each device record holds
// a driverVersion of its own.
struct CudaInfo {
    int driverVersion = -1;
    std::vector<CudaDeviceInfo> devices;

    template <class V>
    void visit(V&& v) const {
        v("driverVersion", driverVersion);
        v("devices", devices);
    }
};

// Never filled on Linux; kept so that reports and configurations stay uniform.
struct MetalInfo {
    std::string featureSet;
    std::string deviceName;
    bool programmableBlendingSupport = false;
    bool pvrtcSupport = false;
    bool etcSupport = false;
    bool bcSupport = false;
    bool cubemapTextureArraySupport = false;
    bool textureBarrierSupport = false;
    bool layeredRenderingSupport = false;
    bool samplerComparisonFunctionSupport = false;
    bool countingOcclusionQuerySupport = false;
    bool baseVertexSupport = false;
    bool indirectDrawingSupport = false;
    bool indirectProcessingSupport = false;
    bool msaaDepthResolveSupport = false;
    bool astcSupport = false;
    bool metalPerformanceShaderSupport = false;
    std::vector<std::pair<std::string, int>> limits;

    template <class V>
    void visit(V&& v) const {
        // Unlike in the other records, the limits are presented before the titles and the fixed
        // members.
        for (const auto& limit : limits) {
            v(limit.first, limit.second);
        }
        v("major", featureSet);
        v("minor", deviceName);
        v("FEATURE_SET", featureSet);
        v("DEVICE_NAME", deviceName);
        v("PROGRAMMABLE_BLENDING_SUPPORT", programmableBlendingSupport);
        v("PVRTC_SUPPORT", pvrtcSupport);
        v("ETC_SUPPORT", etcSupport);
        v("BC_SUPPORT", bcSupport);
        v("CUBEMAP_TEXTURE_ARRAY_SUPPORT", cubemapTextureArraySupport);
        v("TEXTURE_BARRIER_SUPPORT", textureBarrierSupport);
        v("LAYERED_RENDERING_SUPPORT", layeredRenderingSupport);
        v("SAMPLER_COMPARISON_FUNCTION_SUPPORT", samplerComparisonFunctionSupport);
        v("COUNTING_OCCLUSION_QUERY_SUPPORT", countingOcclusionQuerySupport);
        v("BASE_VERTEX_SUPPORT", baseVertexSupport);
        v("INDIRECT_DRAWING_SUPPORT", indirectDrawingSupport);
        v("INDIRECT_PROCESSING_SUPPORT", indirectProcessingSupport);
        v("MSAA_DEPTH_RESOLVE_SUPPORT", msaaDepthResolveSupport);
        v("ASTC_SUPPORT", astcSupport);
        v("METAL_PERFORMANCE_SHADER_SUPPORT", metalPerformanceShaderSupport);
    }
};

// The whole machine. Optional sections are only looked at when their flag is
// set; the visitors walk the sections themselves in their own order.
struct SystemInfo {
    DeviceInfo device;
    OsInfo os;
    // display, cpu and gpu hold one record per item; the writer numbers them from 0 and adds a
    // count.
    std::vector<DisplayInfo> display;
    std::vector<CpuInfo> cpu;
    std::vector<GpuInfo> gpu;
    // Only this flag decides whether multiGpu is written; multiGpu.enabled is a separate value
    // that is presented inside it.
    bool hasMultiGpu = false;
    MultiGpuInfo multiGpu;
    MemoryInfo memory;
    std::vector<StorageInfo> storage;
    std::vector<BatteryInfo> battery;
    std::vector<CameraInfo> camera;
    // Flag values by feature name, visited in name order.
    bool hasFeatures = false;
    std::map<std::string, bool> features;
    bool hasSensors = false;
    // Sensor name -> sensor type.
    TextMap sensor;
    bool hasGl = false;
    GLInfo gl;
    bool hasEgl = false;
    EGLInfo egl;
    bool hasGles = false;
    // Uses the same GLInfo layout as gl, so it presents the same entries under its own section.
    GLInfo gles;
    bool hasCl = false;
    CLInfo cl;
    bool hasCuda = false;
    CudaInfo cuda;
    bool hasMetal = false;
    MetalInfo metal;
};

}  // namespace sysinf
