// Runs on the stand-in OpenCL library with a device that refuses every
// query: it still becomes a configuration, of no known type and version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurationchecks.h"
#include "standin.h"
#include "testconfigurations.h"

namespace sysinf {
namespace {

TEST(TestConfigurationsOnStandInOddTexts, ASilentDeviceGivesEmptyTextsAndNoVersion) {
    ASSERT_TRUE(gatewaytest::loadStandInOpenCL("odd-texts"));
    EXPECT_EQ((std::vector<std::string>{":  |  | enabled |  | " + std::string(gatewaytest::graphicsApi()) +
                                        " [OpenCL -1.-1] | battery single_context"}),
              gatewaytest::describe(buildCLConfigurations(gatewaytest::graphicsMachine())));
}

}  // namespace
}  // namespace sysinf
