// Runs on the stand-in OpenCL library with one platform of a GPU, an
// accelerator and a GPU that is also the default device, all sharing memory
// with the host: device kinds, driver texts cut at their NUL and trimmed,
// the "CPU-iGPU" combination of all three, and the gateway's report of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurationchecks.h"
#include "standin.h"
#include "systeminfogateway.h"
#include "testconfigurations.h"

namespace sysinf {
namespace {

TEST(TestConfigurationsOnStandIn, OneConfigurationPerDeviceThenTheHostMemoryCombination) {
    ASSERT_TRUE(gatewaytest::loadStandInOpenCL("devices"));
    const std::string apis = std::string(gatewaytest::graphicsApi()) + " [OpenCL 2.0]";
    EXPECT_EQ((std::vector<std::string>{
                  "Fake Vendor: Fake GPU | iGPU | enabled |  | " + apis + " | battery single_context",
                  "Fake Vendor: Acc | ACC | enabled |  | " + apis + " | battery single_context",
                  "Fake Vendor: Combined | iGPU | enabled |  | " + apis + " | battery single_context",
                  "Fake Vendor: Fake GPU + Acc + Combined | CPU-iGPU | enabled |  | " + apis + " | battery",
              }),
              gatewaytest::describe(buildCLConfigurations(gatewaytest::graphicsMachine())));
}

TEST(TestConfigurationsOnStandIn, GatewayReportsTheOpenCLConfigurationsOnly) {
    ASSERT_TRUE(gatewaytest::loadStandInOpenCL("devices"));
    const SystemInfoGateway gateway;
    const Properties store = gateway.getProperties();
    std::vector<std::string> entries;
    for (PropertyPrefixIterator it = store.iterate("api/cl/"); !it.atEnd(); it.next()) {
        entries.push_back(it.key() + "=" + it.value().text());
    }
    EXPECT_EQ((std::vector<std::string>{
                  "api/cl/configuration_count=4",
                  "api/cl/configurations/0/name=Fake Vendor: Fake GPU",
                  "api/cl/configurations/0/type=iGPU",
                  "api/cl/configurations/1/name=Fake Vendor: Acc",
                  "api/cl/configurations/1/type=ACC",
                  "api/cl/configurations/2/name=Fake Vendor: Combined",
                  "api/cl/configurations/2/type=iGPU",
                  "api/cl/configurations/3/name=Fake Vendor: Fake GPU + Acc + Combined",
                  "api/cl/configurations/3/type=CPU-iGPU",
              }),
              entries);

    const std::vector<Configuration> configurations = gateway.getConfigurations();
    ASSERT_EQ(5u, configurations.size());
    EXPECT_EQ(" | GPU | enabled |  | |", gatewaytest::describe(configurations.back()));
}

}  // namespace
}  // namespace sysinf
