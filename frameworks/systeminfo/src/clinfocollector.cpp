/*
 * Fills SystemInfo with the OpenCL platforms and devices that the machine reports. collectCLInfo
 * loads the library through clew and lists the platforms, then builds a CLPlatformInfo for each
 * from its texts and every device. collectDevice reads names, work-item sizes, enumerated types,
 * extensions and the numeric parameters in numericParams. Driver queries follow the size-then-data
 * pattern, and a refused query leaves its field empty or absent rather than ending the collection.
 */
#include "clinfocollector.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "clnames.h"
#include "format.h"
#include "log.h"
#include "require.h"

namespace sysinf {

namespace {

// Pairs a device query with the name under which its value is stored in ulongInfo.
struct NumericParam {
    cl_device_info param;
    const char* name;
};

// Stringizes the constant, so SYSINF_CL_PARAM(CL_DEVICE_ADDRESS_BITS) becomes
// {CL_DEVICE_ADDRESS_BITS, "CL_DEVICE_ADDRESS_BITS"}.
#define SYSINF_CL_PARAM(name) \
    { name, #name }

const NumericParam numericParams[] = {
    SYSINF_CL_PARAM(CL_DEVICE_VENDOR_ID),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_COMPUTE_UNITS),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_WORK_GROUP_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_CHAR),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_SHORT),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_INT),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_LONG),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_FLOAT),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_DOUBLE),
    SYSINF_CL_PARAM(CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_CLOCK_FREQUENCY),
    SYSINF_CL_PARAM(CL_DEVICE_ADDRESS_BITS),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_READ_IMAGE_ARGS),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_WRITE_IMAGE_ARGS),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_MEM_ALLOC_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_IMAGE2D_MAX_WIDTH),
    SYSINF_CL_PARAM(CL_DEVICE_IMAGE2D_MAX_HEIGHT),
    SYSINF_CL_PARAM(CL_DEVICE_IMAGE3D_MAX_WIDTH),
    SYSINF_CL_PARAM(CL_DEVICE_IMAGE3D_MAX_HEIGHT),
    SYSINF_CL_PARAM(CL_DEVICE_IMAGE3D_MAX_DEPTH),
    SYSINF_CL_PARAM(CL_DEVICE_IMAGE_SUPPORT),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_PARAMETER_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_SAMPLERS),
    SYSINF_CL_PARAM(CL_DEVICE_MEM_BASE_ADDR_ALIGN),
    SYSINF_CL_PARAM(CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_GLOBAL_MEM_CACHE_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_GLOBAL_MEM_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_MAX_CONSTANT_ARGS),
    SYSINF_CL_PARAM(CL_DEVICE_LOCAL_MEM_SIZE),
    SYSINF_CL_PARAM(CL_DEVICE_ERROR_CORRECTION_SUPPORT),
    SYSINF_CL_PARAM(CL_DEVICE_PROFILING_TIMER_RESOLUTION),
    SYSINF_CL_PARAM(CL_DEVICE_ENDIAN_LITTLE),
    SYSINF_CL_PARAM(CL_DEVICE_AVAILABLE),
    SYSINF_CL_PARAM(CL_DEVICE_COMPILER_AVAILABLE),
    SYSINF_CL_PARAM(CL_DEVICE_HOST_UNIFIED_MEMORY),
};

#undef SYSINF_CL_PARAM

// Key looked up in info.os.extra by collectCLInfo to decide whether to skip OpenCL.
const char* const buildBrandKey = "build_details/ZUTPD_OS_BUILD_BRAND";

// Splits on runs of whitespace; empty or blank text gives an empty vector.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// The driver's text as reported, without its terminating NUL. A driver that
// leaves out the terminator keeps its last character; inner NULs stay.
std::string getDeviceInfoText(cl_device_id device, cl_device_info param) {
    size_t size = 0;
    // The first call asks only for the length, terminator included; a failure or a length of 0
    // gives the empty string.
    if (clew::clGetDeviceInfo(device, param, 0, nullptr, &size) != CL_SUCCESS || size == 0) {
        return std::string();
    }
    std::string text(size, '\0');
    if (clew::clGetDeviceInfo(device, param, text.size(), &text[0], &size) != CL_SUCCESS || size == 0) {
        return std::string();
    }
    // At most one trailing NUL is removed: for a reported size of 6 holding "Intel" plus NUL, the
    // result is "Intel".
    if (text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

// Reads a 4- or 8-byte enumerated value; false when the driver gives nothing.
bool getDeviceInfoEnum(cl_device_id device, cl_device_info param, size_t width, cl_ulong& value) {
    // Zeroed first, so a 4-byte write leaves the remaining bytes of the 8-byte value at zero.
    value = 0;
    size_t size = 0;
    return clew::clGetDeviceInfo(device, param, width, &value, &size) == CL_SUCCESS && size != 0;
}

CLDeviceInfo collectDevice(cl_device_id id) {
    CLDeviceInfo device;
    device.name = getDeviceInfoText(id, CL_DEVICE_NAME);
    device.vendor = getDeviceInfoText(id, CL_DEVICE_VENDOR);
    device.version = getDeviceInfoText(id, CL_DEVICE_VERSION);
    device.openclCVersion = getDeviceInfoText(id, CL_DEVICE_OPENCL_C_VERSION);
    device.driverVersion = getDeviceInfoText(id, CL_DRIVER_VERSION);
    device.profile = getDeviceInfoText(id, CL_DEVICE_PROFILE);

    // Zero-initialised, and the call's result is ignored, so a failed query leaves every size at
    // 0; exactly three dimensions are read.
    size_t sizes[3] = {0, 0, 0};
    clew::clGetDeviceInfo(id, CL_DEVICE_MAX_WORK_ITEM_SIZES, sizeof(sizes), sizes, nullptr);
    for (int i = 0; i < 3; ++i) {
        device.maxWorkItemSizes[i] = sizes[i];
    }

    // Names come from the low 32 bits; combined type bits have none and
    // read as decimal.
    cl_ulong value = 0;
    if (getDeviceInfoEnum(id, CL_DEVICE_TYPE, sizeof(cl_device_type), value)) {
        device.type = enumToString(clDeviceTypeNames, static_cast<int>(static_cast<cl_uint>(value)));
    }
    if (getDeviceInfoEnum(id, CL_DEVICE_GLOBAL_MEM_CACHE_TYPE, sizeof(cl_device_mem_cache_type), value)) {
        device.stringInfo["CL_DEVICE_GLOBAL_MEM_CACHE_TYPE"] =
            enumToString(clCacheTypeNames, static_cast<int>(static_cast<cl_uint>(value)));
    }
    if (getDeviceInfoEnum(id, CL_DEVICE_LOCAL_MEM_TYPE, sizeof(cl_device_local_mem_type), value)) {
        device.stringInfo["CL_DEVICE_LOCAL_MEM_TYPE"] =
            enumToString(clLocalMemTypeNames, static_cast<int>(static_cast<cl_uint>(value)));
    }

    // Extensions arrive as one space-separated text and are stored as a word list.
    device.listInfo["CL_DEVICE_EXTENSIONS"] = splitWords(getDeviceInfoText(id, CL_DEVICE_EXTENSIONS));

    // Every device gets the same table of queries; which keys appear depends on the driver's
    // answers.
    for (const NumericParam& numeric : numericParams) {
        getDeviceInfoUlong(id, numeric.param, numeric.name, device.ulongInfo);
    }
    return device;
}

// The platform texts; a refusing driver leaves them all empty and the
// platform is kept for its devices.
void collectPlatformTexts(cl_platform_id id, size_t index, CLPlatformInfo& platform) {
    try {
        platform.vendor = getPlatformInfoString(id, CL_PLATFORM_VENDOR);
        platform.name = getPlatformInfoString(id, CL_PLATFORM_NAME);
        platform.version = getPlatformInfoString(id, CL_PLATFORM_VERSION);
        platform.profile = getPlatformInfoString(id, CL_PLATFORM_PROFILE);
        platform.extensions = splitWords(getPlatformInfoString(id, CL_PLATFORM_EXTENSIONS));
    } catch (const qel::require_failed& e) {
        qel::log::write(qel::log::eWarn,
                        qel::format("OpenCL platform #%s texts unavailable: %s") % index % e.what());
        // A later query may fail after earlier fields were filled, so all of them are cleared to
        // keep the platform's texts all-or-nothing.
        platform.vendor.clear();
        platform.name.clear();
        platform.version.clear();
        platform.profile.clear();
        platform.extensions.clear();
    }
}

CLPlatformInfo collectPlatform(cl_platform_id id, size_t index) {
    CLPlatformInfo platform;
    collectPlatformTexts(id, index, platform);

    cl_uint count = 0;
    // Return codes are not checked: a failed count query leaves count at 0, so the platform is
    // kept with no devices.
    clew::clGetDeviceIDs(id, CL_DEVICE_TYPE_ALL, 0, nullptr, &count);
    std::vector<cl_device_id> devices(count, nullptr);
    if (count > 0) {
        clew::clGetDeviceIDs(id, CL_DEVICE_TYPE_ALL, count, devices.data(), nullptr);
    }
    for (cl_device_id device : devices) {
        platform.devices.push_back(collectDevice(device));
    }
    return platform;
}

}  // namespace

std::string getPlatformInfoString(cl_platform_id id, cl_platform_info info) {
    size_t bufferLength = 0;
    // Failures go to qel::throwRequireFailed; collectPlatformTexts catches qel::require_failed
    // from these calls.
    if (clew::clGetPlatformInfo(id, info, 0, nullptr, &bufferLength) != CL_SUCCESS) {
        qel::throwRequireFailed("CL_SUCCESS == clGetPlatformInfo(id, info, 0, NULL, &bufferLength)", __FILE__,
                                __LINE__, "getPlatformInfoString", nullptr);
    }
    // A zero length skips the second call and gives the empty string.
    if (bufferLength == 0) {
        return std::string();
    }
    std::vector<char> buffer(bufferLength, '\0');
    if (clew::clGetPlatformInfo(id, info, buffer.size(), buffer.data(), nullptr) != CL_SUCCESS) {
        qel::throwRequireFailed(
            "CL_SUCCESS == clGetPlatformInfo(id, info, buffer.size(), buffer.data(), NULL)", __FILE__,
            __LINE__, "getPlatformInfoString", nullptr);
    }
    // Bounded by the buffer: a text without its terminator is taken whole.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

void getDeviceInfoUlong(cl_device_id device, cl_device_info param, const std::string& name,
                        std::map<std::string, unsigned long>& values) {
    cl_ulong value = 0;
    size_t size = 0;
    // The value is read as 8 bytes and stored only when the call succeeds and reports a nonzero
    // size, so an unsupported parameter leaves no entry.
    if (clew::clGetDeviceInfo(device, param, sizeof(value), &value, &size) == CL_SUCCESS && size != 0) {
        values[name] = value;
    }
}

// Has the notification-callback signature OpenCL uses for context errors and logs only the error
// text, ignoring the private data and user pointer.
void CL_CALLBACK openCLErrorCallback(const char* errorInfo, const void*, size_t, void*) {
    qel::log::write(qel::log::eError, qel::format("OpenCL error callback: %s") % errorInfo);
}

void collectCLInfo(SystemInfo& info) {
    // Cleared first so that every early return leaves hasCl false.
    info.hasCl = false;

    const auto brand = info.os.extra.find(buildBrandKey);
    // A build brand containing "VEGA" skips OpenCL entirely, before the library is opened.
    if (brand != info.os.extra.end() && brand->second.find("VEGA") != std::string::npos) {
        return;
    }

    // On a fresh load, init writes the chosen library into cl.driverPath; a nonzero result means
    // no usable library, and hasCl stays false.
    if (clew::init(nullptr, &info.cl.driverPath) != 0) {
        return;
    }

    cl_uint count = 0;
    const cl_int result = clew::clGetPlatformIDs(0, nullptr, &count);
    // A failed count query is only logged and collection goes on with whatever count holds, so
    // hasCl can end true with no platforms.
    if (result != CL_SUCCESS) {
        qel::log::write(qel::log::eWarn,
                        qel::format("clGetPlatformIDs returned %s (platform #: %s)") % result % count);
    }
    std::vector<cl_platform_id> platforms(count, nullptr);
    if (count > 0) {
        clew::clGetPlatformIDs(count, platforms.data(), nullptr);
    }
    // The index is passed only for the log message about that platform.
    for (size_t i = 0; i < platforms.size(); ++i) {
        info.cl.platforms.push_back(collectPlatform(platforms[i], i));
    }
    info.hasCl = true;
}

}  // namespace sysinf
