// A stand-in CUDA driver library: the machines the tests run on have none.
// FAKE_CUDA_SCENARIO picks what the driver reports:
//   two (default)   two devices that answer every attribute
//   zero            no device
//   init-fails      cuInit refuses
//   reject-last     the last attribute of the report is refused
//   long-name       device names fill the whole buffer with no terminator
//   negative-count  a device count below zero
// Device handles differ from ordinals, attribute values are
// attribute * 10 + ordinal, and only the "_v2" memory query reports the
// real size, so the tests can tell which symbol and handle were used.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int handleBase = 100;
const int lastAttribute = 85;

std::string scenario() {
    const char* s = std::getenv("FAKE_CUDA_SCENARIO");
    return s != nullptr ? s : "two";
}

bool validHandle(int device) {
    return device >= handleBase && device < handleBase + 2;
}

}  // namespace

extern "C" {

int cuInit(unsigned int) {
    return scenario() == "init-fails" ? 100 : 0;
}

int cuDriverGetVersion(int* version) {
    *version = 7050;
    return 0;
}

int cuDeviceGetCount(int* count) {
    const std::string s = scenario();
    *count = s == "zero" ? 0 : s == "negative-count" ? -2 : 2;
    return 0;
}

int cuDeviceGet(int* device, int ordinal) {
    if (ordinal < 0 || ordinal > 1) {
        return 101;
    }
    *device = handleBase + ordinal;
    return 0;
}

int cuDeviceGetName(char* name, int length, int device) {
    if (!validHandle(device) || length <= 0) {
        return 101;
    }
    if (scenario() == "long-name") {
        std::memset(name, 'N', static_cast<size_t>(length));
        return 0;
    }
    const std::string text = "Fake CUDA Device " + std::to_string(device - handleBase);
    const size_t n = std::min(text.size(), static_cast<size_t>(length) - 1);
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return 0;
}

// The first form of the memory query, with a 32-bit size.
int cuDeviceTotalMem(unsigned int* bytes, int) {
    *bytes = 1;
    return 0;
}

int cuDeviceTotalMem_v2(size_t* bytes, int device) {
    if (!validHandle(device)) {
        return 101;
    }
    *bytes = (static_cast<size_t>(device - handleBase) + 1) * 4294967296ull;
    return 0;
}

int cuDeviceGetAttribute(int* value, int attribute, int device) {
    if (!validHandle(device) || attribute < 1 || attribute > lastAttribute) {
        return 1;
    }
    if (attribute == lastAttribute && scenario() == "reject-last") {
        return 1;
    }
    *value = attribute * 10 + (device - handleBase);
    return 0;
}

// Versioned forms of a name whose plain form comes with the stubs: lookup
// must take the newest.
int cuCtxCreate_v2() {
    return 902;
}
int cuCtxCreate_v3() {
    return 903;
}

}  // extern "C"
