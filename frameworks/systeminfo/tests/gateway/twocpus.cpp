// Runs with the CPU driver showing two identical devices: besides one
// configuration per device, the pair makes an "mGPU" combination and, since
// both share memory with the host, a "CPU-iGPU" one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clinfocollector.h"
#include "configurationchecks.h"
#include "testconfigurations.h"

namespace sysinf {
namespace {

TEST(TestConfigurationsOnTwoCpuDevices, SinglesThenTheIdenticalPairThenTheHostMemoryPair) {
    SystemInfo collected;
    collectCLInfo(collected);
    ASSERT_TRUE(collected.hasCl) << "needs the machine's OpenCL library with its CPU driver";
    ASSERT_EQ(1u, collected.cl.platforms.size());
    const CLPlatformInfo& platform = collected.cl.platforms.front();
    ASSERT_EQ(2u, platform.devices.size()) << "POCL_DEVICES should ask for two devices";
    const std::string vendor = gatewaytest::squeezeBlanks(platform.devices[0].vendor);
    const std::string device = gatewaytest::squeezeBlanks(platform.devices[0].name);
    ASSERT_EQ(device, gatewaytest::squeezeBlanks(platform.devices[1].name));

    const std::vector<Configuration> configurations = buildCLConfigurations(gatewaytest::graphicsMachine());
    // Whether the driver is refused depends on the CPU maker only; all four
    // configurations agree.
    const bool intel = vendor.find("GenuineIntel") != std::string::npos;
    const std::string state = intel ? "disabled | STATUS_INTEL_ON_AMD" : "enabled | ";
    const std::string apis = std::string(gatewaytest::graphicsApi()) + " [OpenCL 3.0]";
    EXPECT_EQ(
        (std::vector<std::string>{
            vendor + ": " + device + " | CPU | " + state + " | " + apis + " | battery single_context",
            vendor + ": " + device + " | CPU | " + state + " | " + apis + " | battery single_context",
            vendor + ": " + device + " (x2) | mGPU | " + state + " | " + apis + " | battery",
            vendor + ": " + device + " + " + device + " | CPU-iGPU | " + state + " | " + apis + " | battery",
        }),
        gatewaytest::describe(configurations));
}

}  // namespace
}  // namespace sysinf
