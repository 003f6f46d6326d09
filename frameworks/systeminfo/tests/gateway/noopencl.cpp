// Runs where no usable OpenCL library can be found: the graphics
// configuration stands alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "configurationchecks.h"
#include "systeminfogateway.h"
#include "testconfigurations.h"

namespace sysinf {
namespace {

TEST(TestConfigurationsWithoutOpenCL, OnlyTheGraphicsConfiguration) {
    const char* searchPath = std::getenv("LD_LIBRARY_PATH");
    ASSERT_TRUE(searchPath != nullptr && *searchPath != '\0')
        << "run through ctest, which puts the unusable stand-ins first on LD_LIBRARY_PATH";
    // With no OpenCL configurations the gateway keeps only the graphics one.
    EXPECT_TRUE(buildCLConfigurations(gatewaytest::graphicsMachine()).empty());

    const SystemInfoGateway gateway;
    const std::vector<Configuration> configurations = gateway.getConfigurations();
    ASSERT_EQ(1u, configurations.size());
    EXPECT_EQ("GPU", configurations[0].getType());

    // The OpenCL part of the store still says so: a count of "0", an empty configuration list and
    // no driver path.
    const Properties store = gateway.getProperties();
    EXPECT_EQ("0", store.getString("api/cl/configuration_count", "?"));
    EXPECT_TRUE(store.iterate("api/cl/configurations").atEnd());
    EXPECT_FALSE(store.has("api/cl/driverPath"));
}

}  // namespace
}  // namespace sysinf
