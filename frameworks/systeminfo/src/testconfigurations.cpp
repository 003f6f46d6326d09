/*
 * Builds the configurations that tests are matched against, from live OpenCL queries and from the
 * collected graphics sections. buildCLConfigurations loads OpenCL if needed and turns each device
 * of each platform into a candidate carrying name, vendor, kind, version and status rules. Per
 * platform, combinations are formed from the bare names before the singles are prefixed with their
 * vendor. All singles are then emitted before all combinations, each merged with the APIs and
 * features of the configuration from buildGPUConfiguration. The string helpers normalize driver
 * texts, so names that differ only in white space group together.
 */
#include "testconfigurations.h"

#include <algorithm>
#include <map>
#include <utility>

namespace sysinf {

namespace {

const char* const kWhiteSpace = " \t\r\n";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Affects ASCII letters only; every other byte passes through unchanged.
std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// A value that a failing query leaves at zero.
template <class T>
T deviceValue(cl_device_id device, cl_device_info param) {
    T value = 0;
    clew::clGetDeviceInfo(device, param, sizeof(value), &value, nullptr);
    return value;
}

bool hasHostUnifiedMemory(cl_device_id device) {
    return deviceValue<cl_bool>(device, CL_DEVICE_HOST_UNIFIED_MEMORY) != 0;
}

CLConfigurationCandidate makeCandidate(cl_device_id device) {
    CLConfigurationCandidate candidate;
    candidate.name = getCLDeviceString(device, CL_DEVICE_NAME);
    candidate.vendor = getCLDeviceString(device, CL_DEVICE_VENDOR);
    const std::string version = getCLDeviceString(device, CL_DEVICE_VERSION);
    candidate.kind = getCLDeviceKind(device);
    // A single holds its own device id; the combinations copy the first id of each member.
    candidate.deviceIds.push_back(device);
    candidate.hostUnifiedMemory = hasHostUnifiedMemory(device);
    // The version text is read once and feeds both the API version and the status rules.
    candidate.api.parseVersion(version);
    applyCLStatusRules(candidate, version);
    return candidate;
}

// Only a disabled member changes the combination, so the status of the last disabled member is the
// one kept.
void takeStatusOf(const CLConfigurationCandidate& member, CLConfigurationCandidate& combination) {
    if (!member.enabled) {
        combination.enabled = false;
        combination.status = member.status;
    }
}

// Several devices of the same name ("mGPU"), in name order.
void addIdenticalDeviceCombinations(const std::vector<CLConfigurationCandidate>& platform,
                                    std::vector<CLConfigurationCandidate>& combinations) {
    // std::map keeps the groups in name order, and each group keeps its members in device order.
    // The pointers refer into `platform`, which is not changed while they are used.
    std::map<std::string, std::vector<const CLConfigurationCandidate*>> groups;
    for (const CLConfigurationCandidate& candidate : platform) {
        groups[candidate.name].push_back(&candidate);
    }
    for (const auto& group : groups) {
        const std::vector<const CLConfigurationCandidate*>& members = group.second;
        if (members.size() < 2) {
            continue;
        }
        CLConfigurationCandidate combination;
        // Two devices named "X" from vendor "V" give "V: X (x2)"; the vendor text is taken from
        // the first member.
        combination.name =
            members.front()->vendor + ": " + group.first + " (x" + std::to_string(members.size()) + ")";
        combination.kind = "mGPU";
        // A combination spans several devices, so toConfiguration never gives it the
        // single_context feature.
        combination.singleContext = false;
        combination.api = members.front()->api;
        for (const CLConfigurationCandidate* member : members) {
            combination.deviceIds.push_back(member->deviceIds.front());
            takeStatusOf(*member, combination);
        }
        combinations.push_back(combination);
    }
}

// The devices that share memory with the host ("CPU-iGPU"). The last member
// decides whether the combination is enabled, while a reason given by an
// earlier member stays.
void addHostMemoryCombination(const std::vector<CLConfigurationCandidate>& platform,
                              std::vector<CLConfigurationCandidate>& combinations) {
    // Each matching member overwrites these fields, so vendor and api end up taken from the last
    // member.
    CLConfigurationCandidate combination;
    std::string names;
    size_t members = 0;
    for (const CLConfigurationCandidate& member : platform) {
        if (!member.hostUnifiedMemory) {
            continue;
        }
        // Members A, B and C give "A + B + C".
        names += (members++ == 0 ? "" : " + ") + member.name;
        combination.vendor = member.vendor;
        combination.api = member.api;
        combination.deviceIds.push_back(member.deviceIds.front());
        combination.kind = "CPU-iGPU";
        combination.singleContext = false;
        combination.enabled = member.enabled;
        takeStatusOf(member, combination);
    }
    // A lone shared-memory device forms no combination.
    if (members >= 2) {
        combination.name = combination.vendor + ": " + names;
        combinations.push_back(combination);
    }
}

}  // namespace

std::string trimChars(const std::string& text, const std::string& chars) {
    const size_t first = text.find_first_not_of(chars);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(chars);
    // "  a b  " trims to "a b"; an empty or all-blank text returns empty.
    return text.substr(first, last - first + 1);
}

std::string collapseChars(const std::string& text, const std::string& replacement, const std::string& chars) {
    std::string result = trimChars(text, chars);
    size_t at = result.find_first_of(chars);
    while (at != std::string::npos) {
        const size_t end = std::min(result.find_first_not_of(chars, at), result.size());
        result.replace(at, end - at, replacement);
        // The search resumes after the inserted replacement, so the replacement is not scanned
        // again; "a \t b" with " " becomes "a b".
        at = result.find_first_of(chars, at + replacement.size());
    }
    return result;
}

std::string getCLDeviceString(cl_device_id device, cl_device_info param) {
    size_t size = 0;
    // The first call asks only for the size and the second fills the buffer; a size of 0 skips the
    // second call.
    clew::clGetDeviceInfo(device, param, 0, nullptr, &size);
    std::string buffer(size, '\0');
    if (size > 0) {
        clew::clGetDeviceInfo(device, param, size, &buffer[0], nullptr);
    }
    // The driver's size includes the terminating NUL, which the substr cuts off along with
    // anything after it.
    return collapseChars(buffer.substr(0, buffer.find('\0')), " ", kWhiteSpace);
}

std::string getCLDeviceKind(cl_device_id device) {
    const cl_device_type type = deviceValue<cl_device_type>(device, CL_DEVICE_TYPE);
    // The bits are tested in this order, so a device reporting several type bits is named by the
    // first match: CPU, then GPU, then accelerator.
    if ((type & CL_DEVICE_TYPE_CPU) != 0) {
        return "CPU";
    }
    if ((type & CL_DEVICE_TYPE_GPU) != 0) {
        // A GPU that shares memory with the host counts as integrated.
        return hasHostUnifiedMemory(device) ? "iGPU" : "dGPU";
    }
    if ((type & CL_DEVICE_TYPE_ACCELERATOR) != 0) {
        return "ACC";
    }
    return std::string();
}

void applyCLStatusRules(CLConfigurationCandidate& candidate, const std::string& versionText) {
    const auto disable = [&candidate](const char* status) {
        candidate.enabled = false;
        candidate.status = status;
    };
    // Each rule overwrites the previous status, so a vendor containing "GenuineIntel" with an
    // "OpenCL 1.0" version ends with kStatusOcl10.
    if (contains(candidate.vendor, "GenuineIntel")) {
        disable(kStatusIntelOnAmd);
    }
    if (contains(versionText, "OpenCL 1.0")) {
        disable(kStatusOcl10);
    }
    // NVIDIA devices are exempt from the 1.1 rule; upper-casing lets a vendor such as "nVidia"
    // match too.
    if (!contains(upperCase(candidate.vendor), "NVIDIA") && contains(versionText, "OpenCL 1.1")) {
        disable(kStatusOclOldDriver);
    }
}

void addPlatformCandidates(std::vector<CLConfigurationCandidate> platform,
                           std::vector<CLConfigurationCandidate>& singles,
                           std::vector<CLConfigurationCandidate>& combinations) {
    // Combinations are formed only within one platform and need at least two of its devices.
    if (platform.size() >= 2) {
        addIdenticalDeviceCombinations(platform, combinations);
        addHostMemoryCombination(platform, combinations);
    }
    for (CLConfigurationCandidate& candidate : platform) {
        // The renaming comes after the combinations are built, because grouping and combination
        // names use the bare device name.
        candidate.name = candidate.vendor + ": " + candidate.name;
        singles.push_back(std::move(candidate));
    }
}

Configuration toConfiguration(const CLConfigurationCandidate& candidate, const Configuration& gpu) {
    // The candidate's OpenCL API is listed after the GPU's APIs.
    std::vector<tfw::ApiDefinition> apis = gpu.getApiDefinitions();
    apis.push_back(candidate.api);
    std::vector<std::string> features = gpu.getFeatures();
    if (candidate.singleContext) {
        features.push_back(kFeatureSingleContext);
    }
    Configuration configuration;
    configuration.setName(candidate.name);
    configuration.setType(candidate.kind);
    configuration.setApiDefinitions(apis);
    configuration.setFeatures(features);
    configuration.setEnabled(candidate.enabled);
    // The status key becomes the configuration's error text.
    configuration.setError(candidate.status);
    return configuration;
}

std::vector<Configuration> buildCLConfigurations(const SystemInfo& info) {
    std::vector<Configuration> configurations;
    // OpenCL is initialized only when not yet loaded; a failed init yields an empty list rather
    // than an error.
    if (!clew::isLoaded() && clew::init(nullptr, nullptr) != 0) {
        return configurations;
    }

    cl_uint platformCount = 0;
    // The count is asked for first and the ids second; a count of 0 leaves the platform list
    // empty.
    clew::clGetPlatformIDs(0, nullptr, &platformCount);
    std::vector<cl_platform_id> platforms(platformCount);
    if (platformCount > 0) {
        clew::clGetPlatformIDs(platformCount, platforms.data(), nullptr);
    }

    std::vector<CLConfigurationCandidate> singles;
    std::vector<CLConfigurationCandidate> combinations;
    for (cl_platform_id platform : platforms) {
        cl_uint deviceCount = 0;
        clew::clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &deviceCount);
        std::vector<cl_device_id> devices(deviceCount);
        if (deviceCount > 0) {
            clew::clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, deviceCount, devices.data(), nullptr);
        }
        std::vector<CLConfigurationCandidate> candidates;
        for (cl_device_id device : devices) {
            candidates.push_back(makeCandidate(device));
        }
        addPlatformCandidates(std::move(candidates), singles, combinations);
    }

    // Built once and shared by every OpenCL configuration.
    const Configuration gpu = buildGPUConfiguration(info);
    // All singles of every platform come before all combinations.
    for (const auto* list : {&singles, &combinations}) {
        for (const CLConfigurationCandidate& candidate : *list) {
            configurations.push_back(toConfiguration(candidate, gpu));
        }
    }
    return configurations;
}

Configuration buildGPUConfiguration(const SystemInfo& info) {
    std::vector<tfw::ApiDefinition> apis;
    std::string name;
    // With both GLES and GL present, the GL renderer names the configuration.
    if (info.hasGles) {
        apis.emplace_back(tfw::ApiDefinition::ES, info.gles.majorVersion, info.gles.minorVersion,
                          info.gles.extensions);
        name = info.gles.renderer;
    }
    if (info.hasGl) {
        apis.emplace_back(tfw::ApiDefinition::GL, info.gl.majorVersion, info.gl.minorVersion,
                          info.gl.extensions);
        name = info.gl.renderer;
    }
    if (info.hasMetal) {
        apis.emplace_back(tfw::ApiDefinition::METAL, -1, -1);
        // Metal and CUDA get fixed version texts, not values from the record.
        apis.back().parseVersion("1.0");
        name = info.metal.deviceName;
    }
    if (info.hasCuda) {
        apis.emplace_back(tfw::ApiDefinition::CUDA, -1, -1);
        apis.back().parseVersion("9.9");
        // A CUDA section without devices keeps the name from the earlier sections.
        if (!info.cuda.devices.empty()) {
            name = info.cuda.devices.front().name;
        }
    }
    std::vector<std::string> features;
    // The battery feature appears when the record lists at least one battery.
    if (!info.battery.empty()) {
        features.push_back(kFeatureBattery);
    }

    Configuration configuration;
    configuration.setName(name);
    configuration.setType("GPU");
    configuration.setApiDefinitions(apis);
    configuration.setFeatures(features);
    return configuration;
}

}  // namespace sysinf
