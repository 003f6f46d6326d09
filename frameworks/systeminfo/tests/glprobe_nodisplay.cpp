// Runs with DISPLAY empty: no window can open, so the section stays absent.

#include "glprobe.h"

#include <string>

#include <gtest/gtest.h>

#include "glprobesupport.h"

namespace sysinf {
namespace {

using glprobetest::LogCapture;

TEST(ProbeDesktopGLWithoutDisplay, LeavesTheSectionAbsentAndUnchanged) {
    ASSERT_FALSE(glprobetest::hasDisplay()) << "run through ctest, which clears DISPLAY";

    LogCapture log;
    SystemInfo info;
    collectGLInfo(info);

    EXPECT_FALSE(info.hasGl);
    const GLInfo defaults;
    EXPECT_EQ(defaults.version, info.gl.version);
    EXPECT_EQ(defaults.majorVersion, info.gl.majorVersion);
    EXPECT_EQ(defaults.minorVersion, info.gl.minorVersion);
    EXPECT_TRUE(info.gl.extensions.empty());
    EXPECT_TRUE(info.gl.limits.empty());
    EXPECT_EQ(-1, info.gl.maxViewportDims[0]);
    // Every attempt failed inside GLFW and was reported there.
    EXPECT_NE(0u, log.count("[ERROR]: GLFW error: ")) << log.text();
}

}  // namespace
}  // namespace sysinf
