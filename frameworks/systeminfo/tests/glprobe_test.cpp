/*
 * Checks the OpenGL, OpenGL ES and EGL probes on a live X display, and the bit-name formatter
 * without one. Tests that need a display skip through REQUIRE_DISPLAY. LogCapture records what
 * each probe logs, so counts of "[ERROR]" and "[INFO ]" lines show which versions were refused or
 * skipped. probeDesktopGL and probeGLES fill a GLInfo and set a presence flag, and the size of its
 * limits list shows which version rows ran. getEGLConfigAttrib and bitsToString are checked with a
 * table of cases each.
 */
#include "glprobe.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "eglnames.h"
#include "glprobesupport.h"

namespace sysinf {
namespace {

using glprobetest::LogCapture;

// On a driver that grants 4.4 the first attempt succeeds, so no GLFW error may be logged at all.
TEST(ProbeDesktopGL, OpensTheHighestVersionAtTheFirstAttempt) {
    REQUIRE_DISPLAY();
    LogCapture log;
    GLInfo gl;
    bool present = false;
    probeDesktopGL(gl, present);

    ASSERT_TRUE(present);
    // No refused version on the way, and every query of every row accepted.
    EXPECT_EQ(0u, log.count("GLFW error: ")) << log.text();
    EXPECT_EQ(0u, log.count("[ERROR]")) << log.text();
    EXPECT_NE("", gl.vendor);
    EXPECT_NE("", gl.renderer);
    // Version packed as major * 10 + minor: 4.5 gives 45 and passes, 3.3 gives 33 and fails.
    EXPECT_GE(gl.majorVersion * 10 + gl.minorVersion, 44);
    // llvmpipe answers a 4.4 compatibility request with a 4.5 context, yet the desktop table ends
    // at 4.4, so the 164 entries below still hold.
    if (gl.renderer.find("llvmpipe") != std::string::npos) {
        // Asked for 4.4 compatibility, given 4.5; the rows still stop at 4.4.
        EXPECT_EQ(0u, gl.version.find("4.5"));
        EXPECT_EQ(4, gl.majorVersion);
        EXPECT_EQ(5, gl.minorVersion);
    }
    // 164 is the whole desktop table with its repeated names; the last entry comes from the 4.4
    // row.
    EXPECT_EQ(164u, gl.limits.size());
    EXPECT_EQ("GL_MAX_VERTEX_ATTRIB_STRIDE", gl.limits.back().first);
    glprobetest::expectConsistentLimits(gl);
    EXPECT_TRUE(gl.shaderCompiler);

    EXPECT_GT(gl.extensions.size(), 100u);
    EXPECT_TRUE(std::is_sorted(gl.extensions.begin(), gl.extensions.end()));
    // binary_search is only correct because the list was checked to be sorted on the line before.
    EXPECT_TRUE(std::binary_search(gl.extensions.begin(), gl.extensions.end(), "GL_ARB_compatibility"));
}

// Needs no display: with present already true the probe must return at once, so the log stays
// empty and gl keeps its defaults.
TEST(ProbeDesktopGL, AlreadyPresentMakesNoWindow) {
    LogCapture log;
    GLInfo gl;
    bool present = true;
    probeDesktopGL(gl, present);
    EXPECT_TRUE(present);
    EXPECT_EQ("", log.text());
    EXPECT_EQ("", gl.version);
    EXPECT_TRUE(gl.limits.empty());
}

// os.name is set beforehand to show that collecting the OpenGL section leaves other sections
// untouched; collectGLESInfo run first is expected to leave hasGles unset here.
TEST(CollectGLInfo, FillsOnlyTheOpenGLSection) {
    REQUIRE_DISPLAY();
    SystemInfo info;
    info.os.name = "kept";
    collectGLESInfo(info);
    EXPECT_FALSE(info.hasGles);
    collectGLInfo(info);
    EXPECT_TRUE(info.hasGl);
    EXPECT_FALSE(info.hasGles);
    EXPECT_FALSE(info.hasEgl);
    EXPECT_NE("", info.gl.version);
    EXPECT_EQ("", info.gles.version);
    EXPECT_EQ("kept", info.os.name);
}

TEST(ProbeGLES, WalksDownFromThreeOneUnlessTheAndroidVersionForbids) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        const char* sdk;  // null: no recorded Android version
        std::vector<std::string> logged;
        std::size_t limits;
    };
    const Case cases[] = {
        {"no Android version",
         nullptr,
         {"androidVersonCode not found", "trying to create GLES context: 3.1",
          "collecting GLES info for context: 3.1"},
         43 + 29 + 16},
        {"Android 17",
         "17",
         {"androidVersonCode: 17", "Skipping GLES version(3.1) for Android Version Code 17",
          "Skipping GLES version(3.0) for Android Version Code 17", "trying to create GLES context: 2.0",
          "collecting GLES info for context: 2.0"},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemInfo info;
        if (c.sdk != nullptr) {
            // The probe reads the Android version from this key of os.extra; leaving it out gives
            // the "not found" case.
            info.os.extra["build_details/ZUTPD_OS_BUILD_VERSION.SDK"] = c.sdk;
        }
        LogCapture log;
        GLInfo gles;
        bool present = false;
        probeGLES(info, gles, present);
        ASSERT_TRUE(present) << log.text();
        for (const std::string& line : c.logged) {
            // Each expected line is matched with its "[INFO ]: " prefix and newline and must
            // appear exactly once, so a repeated attempt or an altered wording fails.
            EXPECT_EQ(1u, log.count("[INFO ]: " + line + "\n")) << line << "\n" << log.text();
        }
        EXPECT_EQ(1u, log.count("reported GLES version: "));
        // A 3.1 context adds the three GLES rows, 43 + 29 + 16 = 88 entries; a 2.0 context adds
        // only the 16 of its own row.
        EXPECT_EQ(c.limits, gles.limits.size());
        EXPECT_NE(std::string::npos, gles.version.find("OpenGL ES"));
        EXPECT_GE(gles.majorVersion, 2);
        EXPECT_TRUE(std::is_sorted(gles.extensions.begin(), gles.extensions.end()));
        EXPECT_GT(gles.maxViewportDims[0], 0);
    }
}

TEST(CollectEGLInfo, ListsTheDefaultDisplay) {
    REQUIRE_DISPLAY();
    EGLInfo egl;
    bool present = false;
    collectEGLInfo(egl, present);
    ASSERT_TRUE(present);
    EXPECT_NE("", egl.vendor);
    EXPECT_EQ(0u, egl.version.find("1."));
    EXPECT_TRUE(std::is_sorted(egl.clientApis.begin(), egl.clientApis.end()));
    EXPECT_TRUE(std::is_sorted(egl.extensions.begin(), egl.extensions.end()));
    EXPECT_TRUE(std::binary_search(egl.clientApis.begin(), egl.clientApis.end(), "OpenGL_ES"));
    ASSERT_FALSE(egl.configs.empty());
    for (const EGLConfigInfo& config : egl.configs) {
        EXPECT_GT(config.configId, 0);
        // The buffer holds at least the three colour channels; alpha and padding may make it
        // larger, never smaller.
        EXPECT_GE(config.bufferSize, config.redSize + config.greenSize + config.blueSize);
        EXPECT_EQ("EGL_RGB_BUFFER", config.colorBufferType);
        EXPECT_EQ(0u, config.surfaceType.find("EGL_"));
        EXPECT_NE(std::string::npos, config.renderableType.find("EGL_OPENGL_ES2_BIT"));
    }
}

// An attribute EGL does not know, 0x7fff, gives -1 instead of an exception, while EGL_NO_DISPLAY
// must throw with the EGL error named in the message.
TEST(GetEGLConfigAttrib, UnknownAttributeGivesMinusOneOtherFailuresThrow) {
    REQUIRE_DISPLAY();
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    ASSERT_EQ(EGL_TRUE, eglInitialize(display, nullptr, nullptr));
    EGLConfig config = nullptr;
    EGLint count = 0;
    ASSERT_EQ(EGL_TRUE, eglGetConfigs(display, &config, 1, &count));
    ASSERT_EQ(1, count);
    EXPECT_GT(getEGLConfigAttrib(display, config, EGL_CONFIG_ID), 0);
    EXPECT_EQ(-1, getEGLConfigAttrib(display, config, 0x7fff));
    eglTerminate(display);
    try {
        getEGLConfigAttrib(EGL_NO_DISPLAY, config, EGL_CONFIG_ID);
        // Reached only when getEGLConfigAttrib returns normally.
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("eglGetConfigAttrib generated: EGL_BAD_DISPLAY", error.what());
    }
}

// Set bits are named lowest first and joined by the separator; a bit with no name gives its
// decimal value and no bits give an empty string. 0x5 is 0x1 and 0x4; 1 << 33 sits at position 33,
// and 33 mod 32 = 1 names 0x2.
TEST(BitsToString, NamesTheSetBitsLowestFirst) {
    // Only the terminating entry, so every bit falls back to its number; 0x80000000 comes out as a
    // signed 32-bit value.
    const EnumEntry noNames[] = {{nullptr, 0}};
    struct Case {
        const EnumEntry* table;
        std::uint64_t bits;
        const char* separator;
        std::string text;
    };
    const Case cases[] = {
        {eglRenderableTypeNames, 0x5, "|", "EGL_OPENGL_ES_BIT|EGL_OPENGL_ES2_BIT"},
        {eglRenderableTypeNames, 0x48, "|", "EGL_OPENGL_BIT|EGL_OPENGL_ES3_BIT"},
        {eglRenderableTypeNames, 0x10, "|", "16"},
        {eglRenderableTypeNames, 0, "|", ""},
        {eglSurfaceTypeNames, 0x4 | 0x1, ", ", "EGL_PBUFFER_BIT, EGL_WINDOW_BIT"},
        // Bits above 31 name the value of their position modulo 32.
        {eglRenderableTypeNames, std::uint64_t{1} << 33, "|", "EGL_OPENVG_BIT"},
        {noNames, 0x80000000u, "|", "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, bitsToString(c.table, c.bits, c.separator));
    }
}

}  // namespace
}  // namespace sysinf
