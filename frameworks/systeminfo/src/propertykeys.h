/*
 * Defines the key texts of the property document as constexpr char arrays, grouped in nested
 * namespaces by section, and declares a catalogue that pairs each constant with its group. Full
 * keys are slash-joined paths that Properties stores verbatim in its sorted map. In every
 * namespace that has a kRoot, each full key extends kRoot with "/". Item and OpenCL components
 * carry no section prefix and are joined to a list path and an index. Keys are compared as whole
 * text, so a constant's spelling, including case, spaces and parentheses, is part of the stored
 * format.
 */
#pragma once

#include <vector>

// The vocabulary of the device-properties document. Full keys are paths from
// the root; "kItem..." and the OpenCL components are relative: they follow a
// list path, "/", the element index and "/" (display/0/res/x).
namespace sysinf {
namespace keys {

// corporate flag
constexpr char kIsCorporate[] = "is_corporate";

// management data
constexpr char kWmi[] = "wmi";

// 3D interface
namespace api3d {
// Both keys here sit directly under kRoot, one level down.
constexpr char kRoot[] = "api/3d";
constexpr char kMajor[] = "api/3d/major";
constexpr char kMinor[] = "api/3d/minor";
}  // namespace api3d

// OpenGL
namespace gl {
// Name and version sit directly under api/gl. Every other key goes under api/gl/features/ with an
// upper-case GL_ name, e.g. kGlMaxTextureSize is api/gl/features/GL_MAX_TEXTURE_SIZE.
constexpr char kRoot[] = "api/gl";
constexpr char kName[] = "api/gl/name";
constexpr char kVersion[] = "api/gl/version";
// Keys match only as exact text, so the upper-case GL_ names must stay as written. The same name
// in another case would be a different map entry.
constexpr char kGlAlphaBits[] = "api/gl/features/GL_ALPHA_BITS";
constexpr char kGlBlueBits[] = "api/gl/features/GL_BLUE_BITS";
constexpr char kGlDepthBits[] = "api/gl/features/GL_DEPTH_BITS";
constexpr char kGlGreenBits[] = "api/gl/features/GL_GREEN_BITS";
constexpr char kGlRedBits[] = "api/gl/features/GL_RED_BITS";
constexpr char kGlStencilBits[] = "api/gl/features/GL_STENCIL_BITS";
// The MAX and MIN variants are separate keys. Properties orders keys by byte comparison, so
// ..._MAX sorts before ..._MIN in the map.
constexpr char kGlAliasedLineWidthMax[] = "api/gl/features/GL_ALIASED_LINE_WIDTH_MAX";
constexpr char kGlAliasedLineWidthMin[] = "api/gl/features/GL_ALIASED_LINE_WIDTH_MIN";
constexpr char kGlAliasedPointSizeMax[] = "api/gl/features/GL_ALIASED_POINT_SIZE_MAX";
constexpr char kGlAliasedPointSizeMin[] = "api/gl/features/GL_ALIASED_POINT_SIZE_MIN";
constexpr char kGlExtensions[] = "api/gl/features/GL_EXTENSIONS";
constexpr char kGlRenderer[] = "api/gl/features/GL_RENDERER";
constexpr char kGlVendor[] = "api/gl/features/GL_VENDOR";
constexpr char kGlVersion[] = "api/gl/features/GL_VERSION";
constexpr char kGlMax3dTextureSize[] = "api/gl/features/GL_MAX_3D_TEXTURE_SIZE";
constexpr char kGlMaxArrayTextureLayers[] = "api/gl/features/GL_MAX_ARRAY_TEXTURE_LAYERS";
constexpr char kGlMaxColorAttachments[] = "api/gl/features/GL_MAX_COLOR_ATTACHMENTS";
// The literal is split over two lines only for width; it is still one key text.
constexpr char kGlMaxCombinedFragmentUniformComponents[] =
    "api/gl/features/GL_MAX_COMBINED_FRAGMENT_UNIFORM_COMPONENTS";
constexpr char kGlMaxCombinedTextureImageUnits[] = "api/gl/features/GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS";
constexpr char kGlMaxCombinedUniformBlocks[] = "api/gl/features/GL_MAX_COMBINED_UNIFORM_BLOCKS";
constexpr char kGlMaxCombinedVertexUniformComponents[] =
    "api/gl/features/GL_MAX_COMBINED_VERTEX_UNIFORM_COMPONENTS";
constexpr char kGlMaxCubeMapTextureSize[] = "api/gl/features/GL_MAX_CUBE_MAP_TEXTURE_SIZE";
constexpr char kGlMaxDrawBuffers[] = "api/gl/features/GL_MAX_DRAW_BUFFERS";
constexpr char kGlMaxElementsVertices[] = "api/gl/features/GL_MAX_ELEMENTS_VERTICES";
// Declaration order is not map order. GL_MAX_ELEMENTS_INDICES and GL_MAX_ELEMENTS_VERTICES both
// sort before GL_MAX_ELEMENT_INDEX, because after "GL_MAX_ELEMENT" the 'S' (0x53) is below '_'
// (0x5F).
constexpr char kGlMaxElementIndex[] = "api/gl/features/GL_MAX_ELEMENT_INDEX";
constexpr char kGlMaxElementsIndices[] = "api/gl/features/GL_MAX_ELEMENTS_INDICES";
constexpr char kGlMaxFragmentInputComponents[] = "api/gl/features/GL_MAX_FRAGMENT_INPUT_COMPONENTS";
constexpr char kGlMaxFragmentUniformBlocks[] = "api/gl/features/GL_MAX_FRAGMENT_UNIFORM_BLOCKS";
constexpr char kGlMaxFragmentUniformVectors[] = "api/gl/features/GL_MAX_FRAGMENT_UNIFORM_VECTORS";
constexpr char kGlMaxFragmentUniformComponents[] = "api/gl/features/GL_MAX_FRAGMENT_UNIFORM_COMPONENTS";
constexpr char kGlMaxProgramTexelOffset[] = "api/gl/features/GL_MAX_PROGRAM_TEXEL_OFFSET";
constexpr char kGlMaxRenderbufferSize[] = "api/gl/features/GL_MAX_RENDERBUFFER_SIZE";
constexpr char kGlMaxSamples[] = "api/gl/features/GL_MAX_SAMPLES";
// This GL_ name lives under api/gl/features/ and has no connection to the keys of the server
// namespace below.
constexpr char kGlMaxServerWaitTimeout[] = "api/gl/features/GL_MAX_SERVER_WAIT_TIMEOUT";
constexpr char kGlMaxTransformFeedbackSeparateAttribs[] =
    "api/gl/features/GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS";
constexpr char kGlMaxUniformBlockSize[] = "api/gl/features/GL_MAX_UNIFORM_BLOCK_SIZE";
constexpr char kGlMaxUniformBufferBindings[] = "api/gl/features/GL_MAX_UNIFORM_BUFFER_BINDINGS";
constexpr char kGlMaxVaryingComponents[] = "api/gl/features/GL_MAX_VARYING_COMPONENTS";
constexpr char kGlMaxVaryingVectors[] = "api/gl/features/GL_MAX_VARYING_VECTORS";
constexpr char kGlMaxVertexAttribs[] = "api/gl/features/GL_MAX_VERTEX_ATTRIBS";
constexpr char kGlMaxVertexOutputComponents[] = "api/gl/features/GL_MAX_VERTEX_OUTPUT_COMPONENTS";
constexpr char kGlMaxVertexTextureImageUnits[] = "api/gl/features/GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS";
constexpr char kGlMaxVertexUniformBlocks[] = "api/gl/features/GL_MAX_VERTEX_UNIFORM_BLOCKS";
constexpr char kGlMaxVertexUniformVectors[] = "api/gl/features/GL_MAX_VERTEX_UNIFORM_VECTORS";
constexpr char kGlMaxVertexUniformComponents[] = "api/gl/features/GL_MAX_VERTEX_UNIFORM_COMPONENTS";
constexpr char kGlMaxTextureImageUnits[] = "api/gl/features/GL_MAX_TEXTURE_IMAGE_UNITS";
constexpr char kGlMaxTransformFeedbackSeparateComponents[] =
    "api/gl/features/GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_COMPONENTS";
constexpr char kGlMaxTransformFeedbackInterleavedComponents[] =
    "api/gl/features/GL_MAX_TRANSFORM_FEEDBACK_INTERLEAVED_COMPONENTS";
constexpr char kGlMinProgramTexelOffset[] = "api/gl/features/GL_MIN_PROGRAM_TEXEL_OFFSET";
constexpr char kGlNumCompressedTextureFormats[] = "api/gl/features/GL_NUM_COMPRESSED_TEXTURE_FORMATS";
constexpr char kGlMaxTextureSize[] = "api/gl/features/GL_MAX_TEXTURE_SIZE";
constexpr char kGlMaxViewportHeight[] = "api/gl/features/GL_MAX_VIEWPORT_HEIGHT";
constexpr char kGlMaxViewportWidth[] = "api/gl/features/GL_MAX_VIEWPORT_WIDTH";
}  // namespace gl

// application
namespace app {
// Application keys live under appinfo/ and, unlike most sections, have no kRoot constant.
constexpr char kBenchmarkId[] = "appinfo/benchmark_id";
constexpr char kInstallername[] = "appinfo/installername";
constexpr char kLocale[] = "appinfo/locale";
constexpr char kPackagename[] = "appinfo/packagename";
constexpr char kPlatform[] = "appinfo/platform";
constexpr char kVersion[] = "appinfo/version";
constexpr char kStorename[] = "appinfo/storename";
}  // namespace app

// configurations
namespace config {
// Apart from the slash-free texts themselves, these have no "/" and no section prefix, so they are
// path parts joined by the caller, not full keys. The cl namespace repeats the same four texts.
constexpr char kConfigurations[] = "configurations";
constexpr char kName[] = "name";
constexpr char kType[] = "type";
constexpr char kConfigurationCount[] = "configuration_count";
}  // namespace config

// multi-GPU
namespace multiGpu {
// Two subtrees, multi_gpu/sli and multi_gpu/crossfire, each have their own gpu_count, enabled,
// driver and error keys. Only crossfire has a catalyst key.
constexpr char kRoot[] = "multi_gpu";
constexpr char kSli[] = "multi_gpu/sli";
constexpr char kSliGpuCount[] = "multi_gpu/sli/gpu_count";
constexpr char kSliEnabled[] = "multi_gpu/sli/enabled";
constexpr char kSliDriver[] = "multi_gpu/sli/driver";
constexpr char kSliError[] = "multi_gpu/sli/error";
constexpr char kCrossfire[] = "multi_gpu/crossfire";
constexpr char kCrossfireDriver[] = "multi_gpu/crossfire/driver";
constexpr char kCrossfireCatalyst[] = "multi_gpu/crossfire/catalyst";
constexpr char kCrossfireGpuCount[] = "multi_gpu/crossfire/gpu_count";
constexpr char kCrossfireEnabled[] = "multi_gpu/crossfire/enabled";
constexpr char kCrossfireError[] = "multi_gpu/crossfire/error";
}  // namespace multiGpu

// EGL
namespace egl {
// Same layout as the OpenGL section: name and version directly under api/egl, and the rest under
// api/egl/features/ with upper-case EGL_ names.
constexpr char kRoot[] = "api/egl";
constexpr char kName[] = "api/egl/name";
constexpr char kVersion[] = "api/egl/version";
constexpr char kEglConfigs[] = "api/egl/features/EGL_CONFIGS";
constexpr char kEglExtensions[] = "api/egl/features/EGL_EXTENSIONS";
constexpr char kEglVendor[] = "api/egl/features/EGL_VENDOR";
constexpr char kEglVersion[] = "api/egl/features/EGL_VERSION";
}  // namespace egl

// OpenCL
namespace cl {
// Only kRoot is a full key here. Every other constant is a bare component without "/", and several
// share a text: kConfigName, kPlatformName and kDeviceName are all "name". The text alone
// therefore does not tell which component was meant.
constexpr char kRoot[] = "api/cl";
constexpr char kAvailable[] = "available";
constexpr char kPlatforms[] = "platforms";
constexpr char kDevices[] = "devices";
constexpr char kPlatformCount[] = "platform_count";
constexpr char kDeviceCount[] = "device_count";
constexpr char kOverallDeviceCount[] = "overall_device_count";
constexpr char kConfigurations[] = "configurations";
constexpr char kConfigName[] = "name";
constexpr char kConfigType[] = "type";
constexpr char kConfigurationCount[] = "configuration_count";
// Platform and device components reuse texts: "name", "vendor", "profile", "version" and
// "extensions" occur in both groups, and "type" is both kConfigType and kDeviceType. Only the list
// path before the index keeps them apart.
constexpr char kPlatformName[] = "name";
constexpr char kPlatformVendor[] = "vendor";
constexpr char kPlatformProfile[] = "profile";
constexpr char kPlatformVersion[] = "version";
constexpr char kPlatformExtensions[] = "extensions";
constexpr char kDeviceAddressBits[] = "address_bits";
constexpr char kDeviceCompilerAvailable[] = "compiler_available";
constexpr char kDeviceDoubleFpConfig[] = "double_fp_config";
constexpr char kDeviceEndianLittle[] = "endian_little";
constexpr char kDeviceErrorCorrectionSupport[] = "error_correction_support";
constexpr char kDeviceExecutionCapabilities[] = "execution_capabilities";
constexpr char kDeviceExtensions[] = "extensions";
constexpr char kDeviceGlobalMemCacheSize[] = "global_mem_cache_size";
constexpr char kDeviceGlobalMemCacheType[] = "global_mem_cache_type";
constexpr char kDeviceGlobalMemCachelineSize[] = "global_mem_cacheline_size";
constexpr char kDeviceGlobalMemSize[] = "global_mem_size";
constexpr char kDeviceHalfFpConfig[] = "half_fp_config";
constexpr char kDeviceHostUnifiedMemory[] = "host_unified_memory";
constexpr char kDeviceImageSupport[] = "image_support";
// Each image size component becomes one path level after the index, e.g.
// <list>/0/image2d_max_width.
constexpr char kDeviceImage2dMaxHeight[] = "image2d_max_height";
constexpr char kDeviceImage2dMaxWidth[] = "image2d_max_width";
constexpr char kDeviceImage3dMaxDepth[] = "image3d_max_depth";
constexpr char kDeviceImage3dMaxHeight[] = "image3d_max_height";
constexpr char kDeviceImage3dMaxWidth[] = "image3d_max_width";
constexpr char kDeviceLocalMemSize[] = "local_mem_size";
constexpr char kDeviceLocalMemType[] = "local_mem_type";
constexpr char kDeviceMaxClockFrequency[] = "max_clock_frequency";
constexpr char kDeviceMaxComputeUnits[] = "max_compute_units";
constexpr char kDeviceMaxConstantArgs[] = "max_constant_args";
constexpr char kDeviceMaxConstantBufferSize[] = "max_constant_buffer_size";
constexpr char kDeviceMaxMemAllocSize[] = "max_mem_alloc_size";
constexpr char kDeviceMaxParameterSize[] = "max_parameter_size";
constexpr char kDeviceMaxReadImageArgs[] = "max_read_image_args";
constexpr char kDeviceMaxSamplers[] = "max_samplers";
constexpr char kDeviceMaxWorkGroupSize[] = "max_work_group_size";
constexpr char kDeviceMaxWorkItemDimensions[] = "max_work_item_dimensions";
constexpr char kDeviceMaxWorkItemSizes[] = "max_work_item_sizes";
constexpr char kDeviceMaxWriteImageArgs[] = "max_write_image_args";
constexpr char kDeviceMemBaseAddrAlign[] = "mem_base_addr_align";
constexpr char kDeviceMinDataTypeAlignSize[] = "min_data_type_align_size";
constexpr char kDeviceName[] = "name";
// The native_ and preferred_ vector width components each come in seven element types, char to
// half, with identical suffixes.
constexpr char kDeviceNativeVectorWidthChar[] = "native_vector_width_char";
constexpr char kDeviceNativeVectorWidthShort[] = "native_vector_width_short";
constexpr char kDeviceNativeVectorWidthInt[] = "native_vector_width_int";
constexpr char kDeviceNativeVectorWidthLong[] = "native_vector_width_long";
constexpr char kDeviceNativeVectorWidthFloat[] = "native_vector_width_float";
constexpr char kDeviceNativeVectorWidthDouble[] = "native_vector_width_double";
constexpr char kDeviceNativeVectorWidthHalf[] = "native_vector_width_half";
constexpr char kDeviceOpenclCVersion[] = "opencl_c_version";
constexpr char kDevicePreferredVectorWidthChar[] = "preferred_vector_width_char";
constexpr char kDevicePreferredVectorWidthShort[] = "preferred_vector_width_short";
constexpr char kDevicePreferredVectorWidthInt[] = "preferred_vector_width_int";
constexpr char kDevicePreferredVectorWidthLong[] = "preferred_vector_width_long";
constexpr char kDevicePreferredVectorWidthFloat[] = "preferred_vector_width_float";
constexpr char kDevicePreferredVectorWidthDouble[] = "preferred_vector_width_double";
constexpr char kDevicePreferredVectorWidthHalf[] = "preferred_vector_width_half";
constexpr char kDeviceProfile[] = "profile";
constexpr char kDeviceProfilingTimerResolution[] = "profiling_timer_resolution";
constexpr char kDeviceQueueProperties[] = "queue_properties";
constexpr char kDeviceSingleFpConfig[] = "single_fp_config";
constexpr char kDeviceType[] = "type";
constexpr char kDeviceVendor[] = "vendor";
// Prefix walks compare text, so a walk over a path ending in "vendor" also reaches "vendor_id". A
// walk ending in "version" does not reach "driver_version", which starts differently.
constexpr char kDeviceVendorId[] = "vendor_id";
constexpr char kDeviceVersion[] = "version";
constexpr char kDeviceDriverVersion[] = "driver_version";
constexpr char kDeviceTestBuildStatus[] = "test_build_status";
constexpr char kDeviceTestBuildLog[] = "test_build_log";
}  // namespace cl

// Metal
namespace metal {
// There is no version key here, only name and a features/ subtree with lower-case names under
// api/metal.
constexpr char kRoot[] = "api/metal";
constexpr char kName[] = "api/metal/name";
constexpr char kMaxColorAttachmentPerPassdesc[] = "api/metal/features/max_color_attachment_per_passdesc";
constexpr char kMaxColorOutPerSamplePerPass[] = "api/metal/features/max_color_out_per_sample_per_pass";
constexpr char kAstcSupport[] = "api/metal/features/astc_support";
constexpr char kMinAttachmentSize[] = "api/metal/features/min_attachment_size";
constexpr char kThreadgroupMemoryAllocSizeInc[] = "api/metal/features/threadgroup_memory_alloc_size_inc";
constexpr char kMaxThreadgroupMemAlloc[] = "api/metal/features/max_threadgroup_mem_alloc";
constexpr char kMaxTextureDescHeightWidth[] = "api/metal/features/max_texture_desc_height_width";
constexpr char kMaxTextureDescDepth[] = "api/metal/features/max_texture_desc_depth";
constexpr char kMaxEntriesBuffer[] = "api/metal/features/max_entries_buffer";
constexpr char kMaxEntriesTexture[] = "api/metal/features/max_entries_texture";
constexpr char kMaxEntriesSamplerstate[] = "api/metal/features/max_entries_samplerstate";
}  // namespace metal

// DirectX
namespace dx {
// Like api/gl without the features subtree: only name and version sit under api/dx.
constexpr char kRoot[] = "api/dx";
constexpr char kName[] = "api/dx/name";
constexpr char kVersion[] = "api/dx/version";
}  // namespace dx

// battery
namespace battery {
// battery/is/charging and battery/is/connected share the battery/is/ subtree, so a walk over that
// prefix visits just these two keys of the section.
constexpr char kRoot[] = "battery";
constexpr char kIsCharging[] = "battery/is/charging";
constexpr char kIsConnected[] = "battery/is/connected";
constexpr char kLevel[] = "battery/level";
constexpr char kMah[] = "battery/mah";
constexpr char kMajor[] = "battery/major";
constexpr char kMinor[] = "battery/minor";
constexpr char kTechnology[] = "battery/technology";
}  // namespace battery

// chipset
namespace chipset {
// Chipset, device and memory each have a root with major and minor keys under it. Chipset and
// device also have a name, while memory has a size instead.
constexpr char kRoot[] = "chipset";
constexpr char kName[] = "chipset/name";
constexpr char kMajor[] = "chipset/major";
constexpr char kMinor[] = "chipset/minor";
}  // namespace chipset

// CPU
namespace cpu {
// cpu/count is the only full key. Per-CPU values join the kItem components to "cpu/", the index
// and "/", so the cores of CPU 0 are cpu/0/cores.
constexpr char kRoot[] = "cpu";
constexpr char kCount[] = "cpu/count";
constexpr char kItemCores[] = "cores";
constexpr char kItemThreads[] = "threads";
constexpr char kItemFrequency[] = "frequency";
constexpr char kItemFeatures[] = "features";
constexpr char kItemName[] = "name";
constexpr char kItemMajor[] = "major";
constexpr char kItemMinor[] = "minor";
}  // namespace cpu

// device
namespace device {
constexpr char kRoot[] = "device";
constexpr char kName[] = "device/name";
constexpr char kMajor[] = "device/major";
constexpr char kMinor[] = "device/minor";
}  // namespace device

// display
namespace display {
// Both forms exist here. Full keys such as display/res/x carry no index, while item keys such as
// res/x give display/0/res/x. A walk over "display/" therefore meets the indexed and unindexed
// keys together.
constexpr char kRoot[] = "display";
constexpr char kCount[] = "display/count";
constexpr char kDiagonal[] = "display/diagonal";
constexpr char kDpiX[] = "display/dpi/x";
constexpr char kDpiY[] = "display/dpi/y";
constexpr char kResX[] = "display/res/x";
constexpr char kResY[] = "display/res/y";
constexpr char kMajor[] = "display/major";
constexpr char kMinor[] = "display/minor";
// Some item components contain "/" themselves (dpi/x, res/y), so they add two path levels after
// the index.
constexpr char kItemDiagonal[] = "diagonal";
constexpr char kItemDpiX[] = "dpi/x";
constexpr char kItemDpiY[] = "dpi/y";
constexpr char kItemResX[] = "res/x";
constexpr char kItemResY[] = "res/y";
constexpr char kItemMajor[] = "major";
constexpr char kItemMinor[] = "minor";
}  // namespace display

// features
namespace features {
// Key texts are used verbatim, including the space and parentheses in "camera (rear)" and "camera
// (face)". Those characters are part of the key, so a text with the space trimmed names a
// different entry.
constexpr char kRoot[] = "features";
constexpr char kWifi[] = "features/wifi";
constexpr char kGps[] = "features/gps";
constexpr char kBluetooth[] = "features/bluetooth";
constexpr char kNfc[] = "features/nfc";
constexpr char kCameraRear[] = "features/camera (rear)";
constexpr char kCameraFace[] = "features/camera (face)";
constexpr char kSimcards[] = "features/simcards";
constexpr char kAccelerometer[] = "features/accelerometer";
constexpr char kPedometer[] = "features/pedometer";
constexpr char kThermometer[] = "features/thermometer";
constexpr char kAltimeter[] = "features/altimeter";
constexpr char kBarometer[] = "features/barometer";
constexpr char kGyroscope[] = "features/gyroscope";
constexpr char kCompass[] = "features/compass";
constexpr char kProximity[] = "features/proximity";
constexpr char kLightsensor[] = "features/lightsensor";
constexpr char kMajor[] = "features/major";
constexpr char kMinor[] = "features/minor";
// features/server belongs to the features subtree and is a different key from anything under
// "server" below.
constexpr char kServer[] = "features/server";
}  // namespace features

// memory
namespace memory {
constexpr char kRoot[] = "memory";
constexpr char kSize[] = "memory/size";
constexpr char kMajor[] = "memory/major";
constexpr char kMinor[] = "memory/minor";
}  // namespace memory

// operating system
namespace os {
// Eight full keys extend os/, among them os/short and os/release next to os/name.
constexpr char kRoot[] = "os";
constexpr char kBuild[] = "os/build";
constexpr char kName[] = "os/name";
constexpr char kFingerprint[] = "os/fingerprint";
constexpr char kMajor[] = "os/major";
constexpr char kMinor[] = "os/minor";
constexpr char kArch[] = "os/arch";
constexpr char kRelease[] = "os/release";
constexpr char kShort[] = "os/short";
}  // namespace os

// server answers
namespace server {
// The server namespace is opened twice in this file. C++ merges both openings, so
// keys::server::kRoot, declared further down, belongs to the same namespace as these two keys.
constexpr char kNotSupported[] = "server/not_supported";
constexpr char kRestrictionReason[] = "server/restriction_reason";
}  // namespace server

// camera
namespace camera {
// Only camera/count is a full key. Item components group under has/, pic/ and vid/, so an item key
// adds two levels after the index, e.g. camera/1/pic/mp.
constexpr char kRoot[] = "camera";
constexpr char kCount[] = "camera/count";
constexpr char kItemType[] = "type";
constexpr char kItemPicX[] = "pic/x";
constexpr char kItemPicY[] = "pic/y";
constexpr char kItemVidX[] = "vid/x";
constexpr char kItemVidY[] = "vid/y";
constexpr char kItemPicMp[] = "pic/mp";
constexpr char kItemVidMp[] = "vid/mp";
constexpr char kItemHasFlash[] = "has/flash";
constexpr char kItemHasAutofocus[] = "has/autofocus";
constexpr char kItemHasFaceDetection[] = "has/face_detection";
constexpr char kItemHasTouchFocus[] = "has/touch_focus";
constexpr char kItemHasGeoTagging[] = "has/geo_tagging";
constexpr char kItemHasHdr[] = "has/hdr";
constexpr char kItemMajor[] = "major";
constexpr char kItemMinor[] = "minor";
}  // namespace camera

// server root
namespace server {
// This kRoot is the stem that kNotSupported and kRestrictionReason above extend.
constexpr char kRoot[] = "server";
}  // namespace server

// GPU
namespace gpu {
// gpu/count is the only full key. Per-GPU values such as gpu/0/vendor and gpu/0/pcie are built
// from the kItem components.
constexpr char kRoot[] = "gpu";
constexpr char kCount[] = "gpu/count";
constexpr char kItemName[] = "name";
constexpr char kItemIds[] = "ids";
constexpr char kItemMajor[] = "major";
constexpr char kItemMinor[] = "minor";
constexpr char kItemVendor[] = "vendor";
constexpr char kItemMemory[] = "memory";
constexpr char kItemPcie[] = "pcie";
}  // namespace gpu

// storage
namespace storage {
// Unlike cpu and gpu, storage has section-level major and minor full keys as well as per-item
// major and minor components, e.g. storage/major and storage/0/major. is/removable adds two levels
// after the index.
constexpr char kRoot[] = "storage";
constexpr char kMajor[] = "storage/major";
constexpr char kMinor[] = "storage/minor";
constexpr char kItemMajor[] = "major";
constexpr char kItemMinor[] = "minor";
constexpr char kCount[] = "storage/count";
constexpr char kItemSize[] = "size";
constexpr char kItemIsRemovable[] = "is/removable";
}  // namespace storage

}  // namespace keys

// One constant of the catalogue and the group it belongs to.
struct PropertyKeyEntry {
    // Both members are plain pointers: copying an entry copies the pointers, not the texts, so the
    // strings they point to must outlive the entry.
    const char* group;
    const char* text;
};

// Every constant in catalogue order, group by group; texts repeat where
// several groups name the same component.
const std::vector<PropertyKeyEntry>& propertyKeyCatalogue();

}  // namespace sysinf
