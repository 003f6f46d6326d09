// A stand-in OpenCL library for what the CPU device on the test machines
// cannot show: GPU and accelerator devices, OpenCL 1.0 devices, refused
// queries and odd driver texts. FAKE_OPENCL_SCENARIO picks the platforms:
//   devices (default)  one platform with a GPU, an accelerator and a GPU that
//                      is also the default device
//   cl10               an OpenCL 1.0 platform and CPU device
//   failing-platform   three platforms; the first and last refuse a text
//   odd-texts          empty, unterminated and NUL-split platform texts, and a
//                      device that refuses every query
//   no-platform        no platform at all, reported as an error
// Handles are plain pointers into the scenario, which is built once.

#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// The raw bytes a driver reports for one parameter, terminator included.
using Bytes = std::string;

// A device is only a map from query to the bytes it answers. A query with no entry is refused with
// CL_INVALID_VALUE, so erasing an entry makes the device refuse that query. An empty map, as in
// odd-texts, refuses every query.
struct _cl_device_id {
    std::map<cl_device_info, Bytes> params;
};

// refuseLength fails only the length query (out null) and refuseFill fails only the copy into a
// buffer, so a caller can learn a size and then fail on the fill. Handles point into devices, so
// the vector must not change once platforms() has built it.
struct _cl_platform_id {
    std::map<cl_platform_info, Bytes> texts;
    std::set<cl_platform_info> refuseLength;
    std::set<cl_platform_info> refuseFill;
    bool refuseDevices = false;
    std::vector<_cl_device_id> devices;
};

namespace {

// Keeps the terminating NUL in the bytes, so "7.1" is answered as 4 bytes, the size a driver
// reports.
Bytes text(const char* s) {
    return Bytes(s, std::strlen(s) + 1);
}

// The raw bytes of v in host order. T alone sets the width: value<cl_uint>(3) is 4 bytes, while
// value<size_t>(256) is 8 on a 64-bit host.
template <class T>
Bytes value(T v) {
    return Bytes(reinterpret_cast<const char*>(&v), sizeof(v));
}

// Every numeric value the collector reads, each with its own width.
void addNumbers(_cl_device_id& d) {
    // Each query here answers a 4-byte cl_uint of 3, including the flag queries, since cl_bool is
    // a cl_uint.
    const cl_device_info uints[] = {
        CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_CHAR,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_SHORT,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_INT,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_LONG,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_FLOAT,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_DOUBLE,
        CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF,
        CL_DEVICE_MAX_CLOCK_FREQUENCY,
        CL_DEVICE_ADDRESS_BITS,
        CL_DEVICE_MAX_READ_IMAGE_ARGS,
        CL_DEVICE_MAX_WRITE_IMAGE_ARGS,
        CL_DEVICE_IMAGE_SUPPORT,
        CL_DEVICE_MAX_SAMPLERS,
        CL_DEVICE_MEM_BASE_ADDR_ALIGN,
        CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE,
        CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE,
        CL_DEVICE_MAX_CONSTANT_ARGS,
        CL_DEVICE_ERROR_CORRECTION_SUPPORT,
        CL_DEVICE_ENDIAN_LITTLE,
        CL_DEVICE_AVAILABLE,
        CL_DEVICE_COMPILER_AVAILABLE,
        CL_DEVICE_HOST_UNIFIED_MEMORY,
    };
    for (cl_device_info param : uints) {
        d.params[param] = value<cl_uint>(3);
    }
    // Each query here answers an 8-byte cl_ulong of 7.
    const cl_device_info wides[] = {
        CL_DEVICE_IMAGE2D_MAX_WIDTH,     CL_DEVICE_IMAGE2D_MAX_HEIGHT,
        CL_DEVICE_IMAGE3D_MAX_WIDTH,     CL_DEVICE_IMAGE3D_MAX_HEIGHT,
        CL_DEVICE_IMAGE3D_MAX_DEPTH,     CL_DEVICE_MAX_PARAMETER_SIZE,
        CL_DEVICE_GLOBAL_MEM_CACHE_SIZE, CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE,
        CL_DEVICE_LOCAL_MEM_SIZE,        CL_DEVICE_PROFILING_TIMER_RESOLUTION,
        CL_DEVICE_MAX_MEM_ALLOC_SIZE,
    };
    for (cl_device_info param : wides) {
        d.params[param] = value<cl_ulong>(7);
    }
    // These are assigned after the loops and have values distinct from 3 and 7, so a reader that
    // mixes up queries shows it. The memory size is 8 GiB (2^33 bytes).
    d.params[CL_DEVICE_VENDOR_ID] = value<cl_uint>(0x1002);
    d.params[CL_DEVICE_MAX_COMPUTE_UNITS] = value<cl_uint>(24);
    d.params[CL_DEVICE_MAX_WORK_GROUP_SIZE] = value<size_t>(256);
    d.params[CL_DEVICE_GLOBAL_MEM_SIZE] = value<cl_ulong>(8589934592ull);
}

// Builds a device that answers every query set below. The caller may overwrite or erase entries
// afterwards, as build() does.
_cl_device_id device(const char* name, cl_device_type type) {
    _cl_device_id d;
    d.params[CL_DEVICE_NAME] = text(name);
    d.params[CL_DEVICE_VENDOR] = text("Fake Vendor");
    d.params[CL_DEVICE_VERSION] = text("OpenCL 2.0 Fake");
    d.params[CL_DEVICE_OPENCL_C_VERSION] = text("OpenCL C 2.0 Fake");
    d.params[CL_DRIVER_VERSION] = text("7.1");
    d.params[CL_DEVICE_PROFILE] = text("FULL_PROFILE");
    d.params[CL_DEVICE_EXTENSIONS] = text("cl_khr_fp64 cl_khr_gl_sharing");
    // Three size_t values copied raw, 24 bytes on a 64-bit host, so all three dimensions come back
    // in one answer.
    const size_t sizes[3] = {1024, 512, 64};
    d.params[CL_DEVICE_MAX_WORK_ITEM_SIZES] = Bytes(reinterpret_cast<const char*>(sizes), sizeof(sizes));
    d.params[CL_DEVICE_TYPE] = value<cl_device_type>(type);
    d.params[CL_DEVICE_GLOBAL_MEM_CACHE_TYPE] = value<cl_device_mem_cache_type>(CL_READ_WRITE_CACHE);
    d.params[CL_DEVICE_LOCAL_MEM_TYPE] = value<cl_device_local_mem_type>(CL_LOCAL);
    addNumbers(d);
    return d;
}

_cl_platform_id platform(const char* name, const char* version) {
    _cl_platform_id p;
    p.texts[CL_PLATFORM_VENDOR] = text("Fake Vendor");
    p.texts[CL_PLATFORM_NAME] = text(name);
    p.texts[CL_PLATFORM_VERSION] = text(version);
    p.texts[CL_PLATFORM_PROFILE] = text("FULL_PROFILE");
    // The doubled and trailing blanks mean that splitting this text on blanks gives empty pieces.
    p.texts[CL_PLATFORM_EXTENSIONS] = text("cl_khr_one  cl_khr_two ");
    return p;
}

// Any unrecognized or empty name takes the last branch, the devices scenario. Platforms and
// devices are copied into the result by value.
std::vector<_cl_platform_id> build(const std::string& scenario) {
    std::vector<_cl_platform_id> platforms;
    // Gives an empty list, so clGetPlatformIDs writes a count of 0 and then fails.
    if (scenario == "no-platform") {
        return platforms;
    }
    if (scenario == "cl10") {
        _cl_platform_id p = platform("Fake Platform", "OpenCL 1.0 Fake");
        _cl_device_id d = device("Fake CPU", CL_DEVICE_TYPE_CPU);
        // The three queries erased below were added after OpenCL 1.0, so this device refuses them
        // as an OpenCL 1.0 device would.
        d.params[CL_DEVICE_VERSION] = text("OpenCL 1.0 Fake");
        d.params.erase(CL_DEVICE_OPENCL_C_VERSION);
        d.params.erase(CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF);
        d.params.erase(CL_DEVICE_HOST_UNIFIED_MEMORY);
        p.devices.push_back(d);
        platforms.push_back(p);
    } else if (scenario == "failing-platform") {
        _cl_platform_id first = platform("First", "OpenCL 1.2 Fake");
        // The first platform refuses the length of its name, and the third refuses to fill its
        // extensions and to list devices. Only the middle platform answers in full.
        first.refuseLength.insert(CL_PLATFORM_NAME);
        first.devices.push_back(device("Device A", CL_DEVICE_TYPE_CPU));
        _cl_platform_id second = platform("Second", "OpenCL 1.2 Fake");
        second.devices.push_back(device("Device B", CL_DEVICE_TYPE_GPU));
        _cl_platform_id third = platform("Third", "OpenCL 1.2 Fake");
        third.refuseFill.insert(CL_PLATFORM_EXTENSIONS);
        third.refuseDevices = true;
        platforms = {first, second, third};
    } else if (scenario == "odd-texts") {
        _cl_platform_id p = platform("", "");
        // Zero bytes with no terminator. The next line gives 5 bytes with no NUL, because the
        // const char* constructor stops at the terminator.
        p.texts[CL_PLATFORM_VENDOR] = Bytes();
        p.texts[CL_PLATFORM_NAME] = Bytes("NoNul");
        // 16 bytes: "OpenCL 1.2", a NUL, "tail" and a final NUL. The extensions text below is only
        // the 1-byte terminator.
        p.texts[CL_PLATFORM_VERSION] = Bytes("OpenCL 1.2\0tail", 16);
        p.texts[CL_PLATFORM_EXTENSIONS] = text("");
        // A default device has no params, so every device query on it fails.
        p.devices.push_back(_cl_device_id());
        platforms.push_back(p);
    } else {
        _cl_platform_id p = platform("Fake Platform", "OpenCL 2.0 Fake");
        // The trailing blanks test trimming.
        p.devices.push_back(device("Fake GPU  ", CL_DEVICE_TYPE_GPU));
        _cl_device_id accelerator = device("", CL_DEVICE_TYPE_ACCELERATOR);
        // 7 bytes, "Acc", NUL, "el", NUL; a reader that cuts at the first NUL sees "Acc".
        accelerator.params[CL_DEVICE_NAME] = Bytes("Acc\0el", 7);
        // 3 bytes with no terminator.
        accelerator.params[CL_DRIVER_VERSION] = Bytes("2.0");
        accelerator.params[CL_DEVICE_EXTENSIONS] = text("");
        // 7 matches none of CL_NONE, CL_READ_ONLY_CACHE or CL_READ_WRITE_CACHE.
        accelerator.params[CL_DEVICE_GLOBAL_MEM_CACHE_TYPE] = value<cl_device_mem_cache_type>(7);
        accelerator.params[CL_DEVICE_LOCAL_MEM_TYPE] = value<cl_device_local_mem_type>(CL_GLOBAL);
        p.devices.push_back(accelerator);
        // Both type bits are set in one value.
        p.devices.push_back(device("Combined", CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_DEFAULT));
        platforms.push_back(p);
    }
    return platforms;
}

// Built on the first call only, and C++ runs the initializer once even when first calls race. The
// scenario variable is read once, so later changes to the environment have no effect. The vector
// is never resized, so handed-out pointers stay valid.
std::vector<_cl_platform_id>& platforms() {
    static std::vector<_cl_platform_id> all = [] {
        const char* scenario = std::getenv("FAKE_OPENCL_SCENARIO");
        return build(scenario != nullptr ? scenario : "");
    }();
    return all;
}

// Answers a query the way drivers do: the size always, the bytes only into a
// buffer that can take them.
cl_int answer(const Bytes& bytes, size_t size, void* out, size_t* sizeOut) {
    // With a buffer too small, for example size 3 for the 4 bytes of "7.1", nothing is written,
    // sizeOut included.
    if (out != nullptr) {
        if (size < bytes.size()) {
            return CL_INVALID_VALUE;
        }
        std::memcpy(out, bytes.data(), bytes.size());
    }
    if (sizeOut != nullptr) {
        *sizeOut = bytes.size();
    }
    return CL_SUCCESS;
}

}  // namespace

extern "C" {

// The count is written before the empty check, so no-platform reports 0 along with the error. ids
// may be null for a count-only call, and at most min(count, platforms) handles are filled.
cl_int clGetPlatformIDs(cl_uint count, cl_platform_id* ids, cl_uint* countOut) {
    std::vector<_cl_platform_id>& all = platforms();
    if (countOut != nullptr) {
        *countOut = static_cast<cl_uint>(all.size());
    }
    if (all.empty()) {
        return -1001;
    }
    for (cl_uint i = 0; ids != nullptr && i < count && i < all.size(); ++i) {
        ids[i] = &all[i];
    }
    return CL_SUCCESS;
}

cl_int clGetPlatformInfo(cl_platform_id id, cl_platform_info param, size_t size, void* out, size_t* sizeOut) {
    if (id == nullptr) {
        return CL_INVALID_PLATFORM;
    }
    const auto found = id->texts.find(param);
    if (found == id->texts.end() || (out == nullptr && id->refuseLength.count(param) != 0) ||
        (out != nullptr && id->refuseFill.count(param) != 0)) {
        return CL_INVALID_VALUE;
    }
    return answer(found->second, size, out, sizeOut);
}

// The requested device type is ignored, so every device of the platform is listed. A refusing
// platform fails before writing a count.
cl_int clGetDeviceIDs(cl_platform_id id, cl_device_type, cl_uint count, cl_device_id* ids,
                      cl_uint* countOut) {
    if (id == nullptr || id->refuseDevices) {
        return CL_DEVICE_NOT_FOUND;
    }
    if (countOut != nullptr) {
        *countOut = static_cast<cl_uint>(id->devices.size());
    }
    for (cl_uint i = 0; ids != nullptr && i < count && i < id->devices.size(); ++i) {
        ids[i] = &id->devices[i];
    }
    return CL_SUCCESS;
}

#ifndef FAKE_CL_NO_DEVICE_INFO
// Leaving this function out of the build with FAKE_CL_NO_DEVICE_INFO gives a library without this
// symbol.
cl_int clGetDeviceInfo(cl_device_id id, cl_device_info param, size_t size, void* out, size_t* sizeOut) {
    if (id == nullptr) {
        return CL_INVALID_DEVICE;
    }
    const auto found = id->params.find(param);
    if (found == id->params.end()) {
        return CL_INVALID_VALUE;
    }
    return answer(found->second, size, out, sizeOut);
}
#endif

}  // extern "C"
