#pragma once

// The device configurations that tests are judged against: one per OpenCL
// device, combinations of OpenCL devices that can work together, and the
// graphics processor with the graphics APIs the machine offers.

#include <string>
#include <vector>

#include "apidefinition.h"
#include "clew.h"
#include "configuration.h"
#include "systeminfo.h"

namespace sysinf {

// Why an OpenCL configuration cannot be used; dictionary keys of the UI.
constexpr char kStatusIntelOnAmd[] = "STATUS_INTEL_ON_AMD";
constexpr char kStatusOcl10[] = "STATUS_OCL10";
constexpr char kStatusOclOldDriver[] = "STATUS_OCL_OLDDRIVER";

// Features a configuration can offer beside its APIs.
constexpr char kFeatureBattery[] = "battery";
constexpr char kFeatureSingleContext[] = "single_context";

// One OpenCL configuration while the list is being built.
struct CLConfigurationCandidate {
    std::string name;
    std::string vendor;
    // "CPU", "iGPU", "dGPU", "ACC", "mGPU", "CPU-iGPU", or empty.
    std::string kind;
    tfw::ApiDefinition api{tfw::ApiDefinition::CL, -1, -1};
    bool singleContext = true;
    bool enabled = true;
    std::string status;
    std::vector<cl_device_id> deviceIds;
    // Whether the device shares its memory with the host; such devices of a
    // platform together make one "CPU-iGPU" combination.
    bool hostUnifiedMemory = false;
};

// `text` without the leading and trailing characters that are in `chars`.
std::string trimChars(const std::string& text, const std::string& chars);

// trimChars, then every inner run of characters in `chars` replaced by
// `replacement`.
std::string collapseChars(const std::string& text, const std::string& replacement, const std::string& chars);

// A device text up to its first NUL, trimmed and with inner white space
// collapsed to single blanks; empty when the driver does not answer.
std::string getCLDeviceString(cl_device_id device, cl_device_info param);

// "CPU", "iGPU", "dGPU", "ACC", or empty for a device of no known type.
std::string getCLDeviceKind(cl_device_id device);

// Disables the candidate for drivers and devices that tests cannot use; of
// several reasons the last rule's key is kept.
void applyCLStatusRules(CLConfigurationCandidate& candidate, const std::string& versionText);

// Takes the candidates of one platform, in device order and named by their
// bare device names: adds their combinations to `combinations`, then appends
// them to `singles` named vendor + ": " + name.
void addPlatformCandidates(std::vector<CLConfigurationCandidate> platform,
                           std::vector<CLConfigurationCandidate>& singles,
                           std::vector<CLConfigurationCandidate>& combinations);

// The candidate as a configuration offering the graphics configuration's
// APIs and features as well.
Configuration toConfiguration(const CLConfigurationCandidate& candidate, const Configuration& gpu);

// Enumerates OpenCL afresh: every device of every platform, then the
// combinations; empty when there is no OpenCL library.
std::vector<Configuration> buildCLConfigurations(const SystemInfo& info);

// The graphics processor: type "GPU", one API per present graphics section,
// named after the last of them.
Configuration buildGPUConfiguration(const SystemInfo& info);

}  // namespace sysinf
