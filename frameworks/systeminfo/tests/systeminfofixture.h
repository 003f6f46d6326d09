/*
 * Gives the writer and key tests their inputs: the location of the checked-in expected files, and
 * one SystemInfo with every optional flag set and each section filled. Its values hold the cases
 * those tests check: names with a trailing newline or padding to be trimmed, an extra entry that
 * clashes with a fixed key, and a custom display and multi-GPU whose major and minor replace
 * probed fields. It also has a removable storage at index 1, limits at the 64-bit maxima, and
 * OpenCL maps keyed by names the writer renames. Changing any value here changes the checked-in
 * full report.
 */
#pragma once

#include <string>

#include "systeminfo.h"

namespace sysinf {
namespace testing {

// The directory of the checked-in expected files beside the tests.
inline std::string testDataPath(const std::string& name) {
    // SYSTEMINFO_TESTS_DIR is concatenated directly with "data/", so it must end with a path
    // separator.
    return std::string(SYSTEMINFO_TESTS_DIR) + "data/" + name;
}

// A machine with every section present and every kind of value set, so that
// a report of it shows each key the writer can produce.
inline SystemInfo fullSystemInfo() {
    SystemInfo info;

    info.device.name = "Vistrel Box 7";
    info.device.image = "box7";
    info.device.manufacturer = "Brasmel";
    info.device.chipset = "X570";
    // The padded board value is written as "B-450", and the "name" entry must lose to device.name.
    info.device.extra["board"] = " B-450 ";
    info.device.extra["name"] = "overwritten by the fixed entry";

    info.os.name = "Linux 6.1.0-18-amd64";
    info.os.longName = "Debian GNU/Linux 12 (bookworm)";
    info.os.shortName = "linux";
    info.os.fingerprint = "fp-01";
    info.os.arch = "x86_64";
    info.os.build = "12";

    DisplayInfo display;
    display.name = "DP-1";
    display.diagonal = 27.0;
    display.widthPixels = 1920;
    display.heightPixels = 1080;
    display.xDpi = 96.0;
    // A fractional DPI exercises the six-digit double text.
    display.yDpi = 81.59;
    info.display.push_back(display);
    // Nothing but the custom fields is set here, so its resolution writes -1 and its major and
    // minor come straight from these fields.
    DisplayInfo customDisplay;
    customDisplay.custom = true;
    customDisplay.major = "Server display";
    customDisplay.minor = "4K";
    customDisplay.extra["panel"] = "IPS";
    info.display.push_back(customDisplay);

    CpuInfo cpu;
    // The trailing newline is trimmed when written; the same holds for the GPU name.
    cpu.name = "Ryzen-like 8 Core\n";
    cpu.cores = 8;
    cpu.threads = 16;
    cpu.frequency = 4650.5;
    info.cpu.push_back(cpu);

    GpuInfo gpu;
    gpu.name = "Radiant 6600\n";
    gpu.driver = "Mesa 23.2.1";
    gpu.vendor = "1002";
    gpu.ids = "73ff";
    // A memory size beyond 32 bits checks that the long text is written in full.
    gpu.memory = 8589934592L;
    gpu.pcie = "4.0 x8";
    info.gpu.push_back(gpu);

    info.hasMultiGpu = true;
    // Being custom, major and minor are written as the multi-GPU name and driver, so the "not
    // shown" values must never appear in a report.
    info.multiGpu.custom = true;
    info.multiGpu.major = "Linked pair";
    info.multiGpu.minor = "link driver 2";
    info.multiGpu.name = "not shown";
    info.multiGpu.driver = "not shown";
    info.multiGpu.error = "";
    info.multiGpu.gpuCount = 2;
    info.multiGpu.enabled = true;

    info.memory.size = 17179869184L;
    info.memory.details = "DDR4";

    StorageInfo storage;
    storage.name = "nvme0n1";
    storage.size = 1000204886016L;
    storage.extra["model"] = "Fast SSD";
    info.storage.push_back(storage);
    StorageInfo stick;
    stick.name = "sdb";
    // The second storage is the removable one, read back as storage/1/is/removable.
    stick.size = 1023;
    stick.isRemovable = true;
    info.storage.push_back(stick);

    BatteryInfo battery;
    battery.name = "BAT0";
    battery.level = 0.873;
    battery.mah = 4500.0;
    battery.technology = "Li-ion";
    battery.isCharging = true;
    battery.isConnected = true;
    info.battery.push_back(battery);

    CameraInfo front;
    front.name = "Front cam";
    front.type = "CAMERA_TYPE_FRONT";
    front.pictureWidthPixels = 1280;
    front.pictureHeightPixels = 720;
    front.pictureResolutionMP = 0.9216;
    front.videoWidthPixels = 1280;
    front.videoHeightPixels = 720;
    front.videoResolutionMP = 0.9216;
    front.hasFaceDetection = true;
    front.flat = "f";
    info.camera.push_back(front);
    // The back camera sets only boolean capabilities; camera/1/has/touch_focus comes from here.
    CameraInfo back;
    back.name = "Back cam";
    back.type = "CAMERA_TYPE_BACK";
    back.hasAutofocus = true;
    back.hasFlash = true;
    back.hasHdr = true;
    back.hasTouchFocus = true;
    info.camera.push_back(back);

    info.hasFeatures = true;
    info.features["wifi"] = true;
    // A false feature is still written, as "0".
    info.features["gps"] = false;
    info.hasSensors = true;
    // The writer tests expect accelerometer at index 0 and light at index 1, with sensor/count 2.
    info.sensor["accelerometer"] = "motion";
    info.sensor["light"] = "environment";

    info.hasGl = true;
    info.gl.vendor = "Mesa";
    info.gl.version = "3.0 Mesa 23.2.1";
    info.gl.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    info.gl.shadingLanguageVersion = "1.30";
    // Padded extension names are trimmed before joining.
    info.gl.extensions = {"GL_ARB_multisample", " GL_ARB_vertex_buffer_object "};
    info.gl.majorVersion = 3;
    info.gl.minorVersion = 0;
    info.gl.aliasedLineWidthRange[0] = 1;
    info.gl.aliasedLineWidthRange[1] = 255;
    info.gl.aliasedPointSizeRange[0] = 1;
    info.gl.aliasedPointSizeRange[1] = 255;
    info.gl.maxViewportDims[0] = 16384;
    info.gl.maxViewportDims[1] = 16384;
    info.gl.compressedTextureFormats = {"GL_COMPRESSED_RED_RGTC1", "GL_COMPRESSED_RG_RGTC2"};
    info.gl.programBinaryFormats = {"GL_PROGRAM_BINARY_ANGLE"};
    // The wait timeout sits at the signed 64-bit maximum to check that a long limit keeps its full
    // text.
    info.gl.limits = {{"GL_MAX_TEXTURE_SIZE", 16384}, {"GL_MAX_SERVER_WAIT_TIMEOUT", 9223372036854775807L}};
    info.gl.shaderCompiler = true;

    info.hasGles = true;
    info.gles.vendor = "Mesa";
    info.gles.version = "OpenGL ES 3.1 Mesa";
    info.gles.renderer = "llvmpipe";
    info.gles.majorVersion = 3;
    info.gles.minorVersion = 1;
    info.gles.maxComputeWorkGroupCount[0] = 65535;
    info.gles.maxComputeWorkGroupCount[1] = 65535;
    info.gles.maxComputeWorkGroupCount[2] = 65535;
    info.gles.maxComputeWorkGroupSize[0] = 1024;
    info.gles.maxComputeWorkGroupSize[1] = 1024;
    info.gles.maxComputeWorkGroupSize[2] = 64;
    info.gles.shaderBinaryFormats = {"GL_SHADER_BINARY_VIV"};
    // A negative limit checks signed long text.
    info.gles.limits = {{"GL_MIN_PROGRAM_TEXEL_OFFSET", -8}};

    info.hasEgl = true;
    info.egl.vendor = "Mesa Project";
    info.egl.version = "1.5";
    info.egl.clientApis = {"OpenGL", "OpenGL_ES"};
    info.egl.extensions = {"EGL_KHR_image_base"};
    EGLConfigInfo config;
    config.alphaSize = 8;
    config.bindToTextureRgba = true;
    config.colorBufferType = "EGL_RGB_BUFFER";
    config.surfaceType = "EGL_PBUFFER_BIT EGL_WINDOW_BIT";
    info.egl.configs.push_back(config);

    info.hasCl = true;
    info.cl.driverPath = "libOpenCL.so.1";
    CLPlatformInfo platform;
    platform.vendor = "The pocl project";
    platform.name = "Portable Computing Language";
    platform.version = "OpenCL 3.0 PoCL 3.1";
    platform.profile = "FULL_PROFILE";
    platform.extensions = {"cl_khr_icd", "cl_khr_fp64"};
    CLDeviceInfo device;
    device.name = "cpu-haswell";
    device.vendor = "AuthenticAMD";
    device.type = "CL_DEVICE_TYPE_CPU";
    device.driverVersion = "3.1";
    device.profile = "FULL_PROFILE";
    device.version = "OpenCL 3.0 PoCL";
    device.openclCVersion = "OpenCL C 1.2 PoCL";
    device.error = "clGetDeviceInfo failed";
    // The three sizes are written as one space-joined text, "4096 4096 4096".
    device.maxWorkItemSizes[0] = 4096;
    device.maxWorkItemSizes[1] = 4096;
    device.maxWorkItemSizes[2] = 4096;
    CLImageFormatInfo format;
    format.memFlags = "CL_MEM_READ_ONLY";
    format.memObjectType = "CL_MEM_OBJECT_IMAGE2D";
    format.channelOrder = "CL_RGBA";
    format.channelDataType = "CL_UNORM_INT8";
    device.imageFormats.push_back(format);
    // The maps are keyed by CL names that the writer renames, so CL_DEVICE_MAX_COMPUTE_UNITS
    // becomes max_compute_units in the key.
    device.stringInfo["CL_DEVICE_LOCAL_MEM_TYPE"] = "CL_GLOBAL";
    device.listInfo["CL_DEVICE_EXTENSIONS"] = {"cl_khr_fp64", "cl_khr_int64_base_atomics"};
    device.ulongInfo["CL_DEVICE_MAX_COMPUTE_UNITS"] = 16;
    // The unsigned 64-bit maximum must come out as "18446744073709551615".
    device.ulongInfo["CL_DEVICE_GLOBAL_MEM_SIZE"] = 18446744073709551615UL;
    platform.devices.push_back(device);
    info.cl.platforms.push_back(platform);

    info.hasCuda = true;
    info.cuda.driverVersion = 12020;
    CudaDeviceInfo cudaDevice;
    cudaDevice.name = "Accel 3080";
    cudaDevice.driverVersion = 12020;
    cudaDevice.totalMemory = 10737418240UL;
    // CUDA attribute names keep their CU_ spelling in keys.
    cudaDevice.attributes = {{"CU_DEVICE_ATTRIBUTE_MAX_THREADS_PER_BLOCK", 1024},
                             {"CU_DEVICE_ATTRIBUTE_WARP_SIZE", 32}};
    info.cuda.devices.push_back(cudaDevice);

    info.hasMetal = true;
    info.metal.featureSet = "set 2";
    info.metal.deviceName = "none";
    info.metal.astcSupport = true;
    info.metal.limits = {{"max_entries_buffer", 31}};

    return info;
}

}  // namespace testing
}  // namespace sysinf
