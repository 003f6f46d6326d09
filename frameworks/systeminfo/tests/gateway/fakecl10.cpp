// Runs on the stand-in OpenCL library with one OpenCL 1.0 CPU device, which
// tests cannot use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurationchecks.h"
#include "standin.h"
#include "testconfigurations.h"

namespace sysinf {
namespace {

TEST(TestConfigurationsOnStandInCl10, TheDeviceIsListedButDisabled) {
    ASSERT_TRUE(gatewaytest::loadStandInOpenCL("cl10"));
    EXPECT_EQ((std::vector<std::string>{"Fake Vendor: Fake CPU | CPU | disabled | STATUS_OCL10 | " +
                                        std::string(gatewaytest::graphicsApi()) +
                                        " [OpenCL 1.0] | battery single_context"}),
              gatewaytest::describe(buildCLConfigurations(gatewaytest::graphicsMachine())));
}

}  // namespace
}  // namespace sysinf
