// Runs with MESA_GL_VERSION_OVERRIDE=3.0: the driver refuses every context
// above 3.0, so the probe walks down to the 3.0 attempt.

#include "glprobe.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "glprobesupport.h"

namespace sysinf {
namespace {

using glprobetest::LogCapture;

TEST(ProbeDesktopGLRefusingAboveThreeZero, SettlesOnThreeZeroWithItsRows) {
    REQUIRE_DISPLAY();
    const char* override = std::getenv("MESA_GL_VERSION_OVERRIDE");
    ASSERT_NE(nullptr, override) << "run through ctest, which sets the override";
    ASSERT_STREQ("3.0", override);

    LogCapture log;
    GLInfo gl;
    bool present = false;
    probeDesktopGL(gl, present);

    ASSERT_TRUE(present);
    // 4.4, 4.3, 4.2, 4.1, 4.0, 3.3, 3.2 and 3.1 refused, each reported once by GLFW.
    EXPECT_EQ(8u, log.count("[ERROR]: GLFW error: ")) << log.text();
    EXPECT_EQ(8u, log.count("[ERROR]")) << log.text();
    EXPECT_EQ(0u, gl.version.find("3.0"));
    EXPECT_EQ(3, gl.majorVersion);
    EXPECT_EQ(0, gl.minorVersion);

    // Only the rows 1.0 to 3.0 ran.
    EXPECT_EQ(45u, gl.limits.size());
    EXPECT_EQ("GL_MAX_TEXTURE_SIZE", gl.limits.front().first);
    EXPECT_EQ("GL_MAX_SAMPLES", gl.limits.back().first);
    glprobetest::expectConsistentLimits(gl);
    EXPECT_FALSE(gl.shaderCompiler);
    EXPECT_TRUE(gl.programBinaryFormats.empty());
    EXPECT_EQ(-1, gl.maxComputeWorkGroupCount[0]);

    // A 3.0 context lists its extensions one index at a time; the list ends sorted.
    EXPECT_GT(gl.extensions.size(), 50u);
    EXPECT_TRUE(std::is_sorted(gl.extensions.begin(), gl.extensions.end()));
}

}  // namespace
}  // namespace sysinf
