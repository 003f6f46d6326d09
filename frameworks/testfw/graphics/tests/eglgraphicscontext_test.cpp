/*
 * Exercises EGLGraphicsContext on a live X display, and its pure helpers on made-up EGL versions
 * and extension strings. The live tests build pbuffer or window contexts of OpenGL ES or desktop
 * OpenGL. They compare the reported version and flags with the current context's version text,
 * render one pixel through clearAndReadPixel, and check the log gathered by LogCapture. Several
 * tests cover the shared default display: concurrent set-up, destruction while other contexts
 * live, and termination by other code. The attribute builders and configuration choosers are also
 * checked directly.
 */
#include "eglgraphicscontext.h"

#include <epoxy/gl.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "displaytest.h"
#include "egldefaultdisplay.h"
#include "require.h"

namespace {

// The version of the current context, read from its version text.
std::pair<int, int> versionOfCurrentContext() {
    // An ES version text starts "OpenGL ES" and then major.minor, so two words are skipped and the
    // dot lands in point. For example "OpenGL ES 3.2 …" gives {3, 2}, and a text that does not
    // parse leaves {0, 0}.
    std::istringstream is(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    std::string api, variant;
    int major = 0, minor = 0;
    char point = 0;
    is >> api >> variant >> major >> point >> minor;
    return {major, minor};
}

TEST(EGLGraphicsContext, PbufferContextOfTheRequestedEsVersion) {
    REQUIRE_DISPLAY();
    struct Case {
        int major;
        int minor;
    };
    // The display offers EGL_KHR_create_context_no_error, which this driver
    // refuses for OpenGL ES 1 contexts, so 1.x is not asked for here.
    for (const Case& c : {Case{3, 0}, Case{3, 2}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "request " << c.major << "." << c.minor);
        LogCapture log;
        // Exact matching sends the request to the best-match chooser: 8-8-8 colour, no alpha,
        // 24-bit depth, no stencil and single sampling.
        EGLGraphicsContext context(GraphicsConfig{8, 8, 8, 0, 24, 0, 0, true});
        EXPECT_FALSE(context.isValid());
        // Before set-up the context reports no version, which reads as -1.
        EXPECT_EQ(-1, context.majorVersion());
        ASSERT_TRUE(context.setVersion(c.major, c.minor));
        ASSERT_TRUE(context.initWithPbuffer(1, 1)) << log.text();

        EXPECT_TRUE(context.isValid());
        // Type 2 is the OpenGL ES code of tfw::ApiDefinition.
        EXPECT_EQ(2, context.type());
        const std::pair<int, int> actual = versionOfCurrentContext();
        EXPECT_EQ(actual.first, context.majorVersion());
        EXPECT_EQ(actual.second, context.minorVersion());
        // The driver may give a newer version than the one asked for, and matchesRequestedVersion
        // must accept the version it gave.
        EXPECT_TRUE(context.matchesRequestedVersion(actual.first, actual.second));
        // An ES context reports none of the five flag bits, 1 through 16.
        for (int flag : {1, 2, 4, 8, 16}) {
            EXPECT_FALSE(context.hasFlag(flag));
        }
        EXPECT_EQ(std::string("OpenGL ES "),
                  std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 10));

        // Clearing to green reads back 0, 255, 0 with alpha 255, since each 1.0 channel becomes
        // 255 in the byte readback.
        EXPECT_EQ((Pixel{0, 255, 0, 255}), clearAndReadPixel(0, 1, 0));
        EXPECT_TRUE(context.swapBuffers());
        // Releasing the context and taking it again on the same thread must both succeed.
        EXPECT_TRUE(context.detachThread());
        EXPECT_TRUE(context.makeCurrent());

        // Set-up logs the display handle, the EGL version, the configuration table header and the
        // selection line. Any ERROR line fails the case.
        EXPECT_NE(std::string::npos, log.text().find("[INFO ]: Display is 0x")) << log.text();
        EXPECT_NE(std::string::npos, log.text().find("EGL version: 1.5")) << log.text();
        EXPECT_NE(std::string::npos,
                  log.text().find(
                      "[INFO ]: ID Surface Native Buffer  R  G  B  A  Depth Stencil SampleBuf Samples"));
        EXPECT_NE(std::string::npos, log.text().find("[INFO ]: Selected EGL cofiguration\n"));
        EXPECT_EQ(std::string::npos, log.text().find("[ERROR]")) << log.text();

        // After destroy, the version queries fall back to -1, and making the context current or
        // swapping fails.
        context.destroy();
        EXPECT_FALSE(context.isValid());
        EXPECT_EQ(-1, context.majorVersion());
        EXPECT_EQ(-1, context.minorVersion());
        EXPECT_FALSE(context.makeCurrent());
        EXPECT_FALSE(context.swapBuffers());
    }
}

// The leading "major.minor" of a desktop OpenGL version text.
std::pair<int, int> versionOfCurrentDesktopContext() {
    // A desktop version text starts with the number itself, so "4.6.0 …" gives {4, 6}.
    std::istringstream is(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    int major = 0, minor = 0;
    char point = 0;
    is >> major >> point >> minor;
    return {major, minor};
}

TEST(EGLGraphicsContext, DesktopPbufferContextOfTheRequestedVersionAndProfile) {
    REQUIRE_DISPLAY();
    using F = GraphicsContext::Flag;
    struct Case {
        int major, minor, flags;
        int expectedFlags;
        int absentFlags;
    };
    // Each case gives the request, the flags it must report and the flags it must not report. The
    // last case asks for no version and no profile, and checks only the defaults.
    const Case cases[] = {
        {3, 3, F::FLAG_CORE_PROFILE, F::FLAG_CORE_PROFILE, F::FLAG_COMPATIBILITY_PROFILE | F::FLAG_DEBUG},
        {4, 3, F::FLAG_CORE_PROFILE | F::FLAG_DEBUG, F::FLAG_CORE_PROFILE | F::FLAG_DEBUG,
         F::FLAG_COMPATIBILITY_PROFILE},
        {2, 1, F::FLAG_COMPATIBILITY_PROFILE, F::FLAG_COMPATIBILITY_PROFILE, F::FLAG_CORE_PROFILE},
        {-1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.major << "." << c.minor << " flags " << c.flags);
        LogCapture log;
        EGLGraphicsContext context(GraphicsConfig{8, 8, 8, -1, 24, 8, -1, false});
        context.setVersion(c.major, c.minor);
        context.setDesktopGL(c.flags);
        ASSERT_TRUE(context.initWithPbuffer(32, 16)) << log.text();
        EXPECT_EQ(std::string::npos, log.text().find("[ERROR]")) << log.text();

        EXPECT_EQ(1, context.type());
        const std::pair<int, int> actual = versionOfCurrentDesktopContext();
        EXPECT_EQ(actual.first, context.majorVersion());
        EXPECT_EQ(actual.second, context.minorVersion());
        // Versions compare as major*10+minor, so 4.6 meets a 4.3 request because 46 >= 43. The
        // -1.-1 case gives -11, which any version meets.
        EXPECT_GE(actual.first * 10 + actual.second, c.major * 10 + c.minor);
        // When a case expects no flags, the second clause carries the check, since hasFlag(0) is
        // not expected to be true.
        EXPECT_TRUE(context.hasFlag(c.expectedFlags) || c.expectedFlags == 0);
        EXPECT_FALSE(context.hasFlag(c.absentFlags));
        // A context without a requested profile still reports the one it has.
        EXPECT_TRUE(context.hasFlag(F::FLAG_CORE_PROFILE | F::FLAG_COMPATIBILITY_PROFILE));

        GLint depth = 0, stencil = 0, viewport[4] = {};
        // The viewport is expected to cover the whole 32 by 16 pbuffer right after set-up.
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(32, viewport[2]);
        EXPECT_EQ(16, viewport[3]);
        // GL_DEPTH_BITS and GL_STENCIL_BITS are queries the core profile dropped, so they are only
        // read in a compatibility context.
        if (context.hasFlag(F::FLAG_COMPATIBILITY_PROFILE)) {
            glGetIntegerv(GL_DEPTH_BITS, &depth);
            glGetIntegerv(GL_STENCIL_BITS, &stencil);
            EXPECT_GE(depth, 24);
            EXPECT_GE(stencil, 8);
        }
        EXPECT_EQ((Pixel{255, 0, 255, 255}), clearAndReadPixel(1, 0, 1));
        EXPECT_TRUE(context.swapBuffers());

        context.destroy();
        EXPECT_FALSE(context.isValid());
        // After destroy, no flag of any kind is reported.
        EXPECT_FALSE(context.hasFlag(c.expectedFlags | c.absentFlags | F::FLAG_CORE_PROFILE |
                                     F::FLAG_COMPATIBILITY_PROFILE));
    }
}

// The way a test runs: the context is made and released on one thread,
// rendered into on a worker, and destroyed where it was made.
TEST(EGLGraphicsContext, DesktopContextMadeOnOneThreadRendersOnAnother) {
    REQUIRE_DISPLAY();
    LogCapture log;
    EGLGraphicsContext context(GraphicsConfig{8, 8, 8, -1, 16, -1, -1, false});
    context.setVersion(3, 3);
    context.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    ASSERT_TRUE(context.initWithPbuffer(8, 8)) << log.text();
    // Releasing on the thread that made the context is what lets the worker make it current.
    ASSERT_TRUE(context.detachThread());

    bool madeCurrent = false, detached = false;
    Pixel pixel{};
    std::string version;
    // The worker writes the locals by reference, and they are read only after join.
    std::thread worker([&] {
        madeCurrent = context.makeCurrent();
        if (madeCurrent) {
            version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            pixel = clearAndReadPixel(0, 1, 1);
            context.swapBuffers();
        }
        detached = context.detachThread();
    });
    worker.join();
    EXPECT_TRUE(madeCurrent);
    EXPECT_TRUE(detached);
    EXPECT_EQ((Pixel{0, 255, 255, 255}), pixel);
    // The version text must begin with the reported major version followed by a dot.
    EXPECT_EQ(0u, version.find(std::to_string(context.majorVersion()) + "."));
    EXPECT_NE(std::string::npos, version.find("Core Profile")) << version;

    // Back on the thread that made it, an OpenGL ES context can follow.
    EXPECT_TRUE(context.makeCurrent());
    // The desktop context is destroyed while current on this thread, and the ES context set up
    // next must then report type 2 and an ES version text.
    context.destroy();
    EGLGraphicsContext es;
    es.setVersion(3, 0);
    ASSERT_TRUE(es.initWithPbuffer(1, 1)) << log.text();
    EXPECT_EQ(2, es.type());
    EXPECT_EQ(std::string("OpenGL ES "),
              std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 10));
}

// Whether the process's default EGL display is initialised.
bool defaultDisplayInitialised() {
    // eglQueryString of EGL_VERSION returns null on a display that is not initialised. eglGetError
    // then clears the error that leaves behind, so later checks start clean.
    const bool initialised = eglQueryString(eglGetDisplay(EGL_DEFAULT_DISPLAY), EGL_VERSION) != nullptr;
    eglGetError();
    return initialised;
}

// Contexts come and go while others live, on several threads, as the probe,
// the user interface and the worker make them: none may take the display
// from the others.
TEST(EGLGraphicsContext, ContextsShareOneDisplayThatOutlivesEach) {
    REQUIRE_DISPLAY();
    LogCapture log;
    EGLGraphicsContext desktop(GraphicsConfig{8, 8, 8, -1, 16, -1, -1, false});
    desktop.setVersion(3, 3);
    desktop.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    EGLGraphicsContext es;
    es.setVersion(3, 0);
    // Both ask for the display at once; the first to get it initialises it.
    bool desktopMade = false, esMade = false;
    // desktop is set up on the other thread while es is set up on this one, so both reach the
    // shared display at the same time.
    std::thread other([&] {
        desktopMade = desktop.initWithPbuffer(4, 4);
        // desktop is released on the thread that made it, so this thread can make it current
        // later.
        desktop.detachThread();
    });
    esMade = es.initWithPbuffer(4, 4);
    other.join();
    ASSERT_TRUE(desktopMade) << log.text();
    ASSERT_TRUE(esMade) << log.text();

    // Destroying the current one leaves the other usable, here and elsewhere.
    es.destroy();
    // The display stays initialised after es is destroyed, because desktop still needs it.
    EXPECT_TRUE(defaultDisplayInitialised());
    ASSERT_TRUE(desktop.makeCurrent());
    EXPECT_EQ((Pixel{255, 255, 0, 255}), clearAndReadPixel(1, 1, 0));
    ASSERT_TRUE(desktop.detachThread());

    // Many short-lived contexts in a row, as a test session makes them: the
    // first one lives through them all.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(testing::Message() << "context " << i);
        EGLGraphicsContext next;
        next.setVersion(2, 0);
        ASSERT_TRUE(next.initWithPbuffer(1, 1)) << log.text();
        // initWithPbuffer leaves next current, so the clear goes to next and not to desktop.
        EXPECT_EQ((Pixel{0, 0, 255, 255}), clearAndReadPixel(0, 0, 1));
    }
    ASSERT_TRUE(desktop.makeCurrent());
    // A clear to red on desktop after the loop shows that it survived all forty.
    EXPECT_EQ((Pixel{255, 0, 0, 255}), clearAndReadPixel(1, 0, 0));
    EXPECT_EQ(std::string::npos, log.text().find("[ERROR]")) << log.text();
    EXPECT_TRUE(defaultDisplayInitialised());
}

// Some other code of the process terminates the shared display: the next
// set-up says so instead of failing at an EGL call further on, and works
// again once the display is back.
TEST(EGLGraphicsContext, SetUpOnADisplayOtherCodeTerminatedSaysSo) {
    REQUIRE_DISPLAY();
    LogCapture log;
    EGLGraphicsContext first;
    first.setVersion(2, 0);
    ASSERT_TRUE(first.initWithPbuffer(1, 1)) << log.text();
    first.destroy();

    const EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // Restore initialises the display again on every way out of the test, failed assertions
    // included, so later tests find it usable.
    struct Restore {
        EGLDisplay display;
        ~Restore() { eglInitialize(display, nullptr, nullptr); }
    } restore{display};
    // Terminating the display directly stands for other code of the process doing it.
    ASSERT_EQ(EGL_TRUE, eglTerminate(display));

    // A fresh capture, so the expected text is exactly the one error line of this set-up.
    LogCapture failed;
    EGLGraphicsContext late;
    late.setVersion(2, 0);
    EXPECT_FALSE(late.initWithPbuffer(1, 1));
    EXPECT_EQ(
        "[ERROR]: The EGL display was terminated by other code of this process (EGL_NOT_INITIALIZED): "
        "no context can be made on it\n",
        failed.text());
    EXPECT_FALSE(late.isValid());
    EXPECT_FALSE(late.makeCurrent());

    // The display is initialised here directly; Restore initialises it once more at scope end.
    ASSERT_EQ(EGL_TRUE, eglInitialize(display, nullptr, nullptr));
    EGLGraphicsContext again;
    again.setVersion(2, 0);
    EXPECT_TRUE(again.initWithPbuffer(1, 1)) << log.text();
}

// No display is needed: the EGL version and the extension string passed in stand for the
// display's.
TEST(EGLGraphicsContext, DesktopContextAttributesFollowTheRequest) {
    using F = GraphicsContext::Flag;
    struct Case {
        const char* name;
        int eglMajor, eglMinor;
        const char* extensions;
        int major, minor, flags;
        std::vector<EGLint> expected;
    };
    // EGL 1.4 without create_context gets only the terminator. EGL 1.5, or the extension, adds the
    // version and the profile mask. Flags without a version give only EGL_CONTEXT_FLAGS_KHR with
    // the three bits OR-ed together.
    const Case cases[] = {
        {"no way to ask for a version", 1, 4, "EGL_KHR_image_base", 4, 3, F::FLAG_CORE_PROFILE, {EGL_NONE}},
        {"core",
         1,
         5,
         nullptr,
         4,
         3,
         F::FLAG_CORE_PROFILE,
         {EGL_CONTEXT_MAJOR_VERSION_KHR, 4, EGL_CONTEXT_MINOR_VERSION_KHR, 3,
          EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR, EGL_NONE}},
        {"compatibility through the extension",
         1,
         4,
         "EGL_KHR_create_context",
         2,
         1,
         F::FLAG_COMPATIBILITY_PROFILE,
         {EGL_CONTEXT_MAJOR_VERSION_KHR, 2, EGL_CONTEXT_MINOR_VERSION_KHR, 1,
          EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR, EGL_NONE}},
        {"context flags, no version",
         1,
         5,
         "EGL_KHR_create_context_no_error",
         -1,
         -1,
         F::FLAG_DEBUG | F::FLAG_FORWARD_COMPATIBLE | F::FLAG_ROBUST,
         {EGL_CONTEXT_FLAGS_KHR,
          EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR | EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE_BIT_KHR |
              EGL_CONTEXT_OPENGL_ROBUST_ACCESS_BIT_KHR,
          EGL_NONE}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, EGLGraphicsContext::desktopContextAttributes(
                                  c.eglMajor, c.eglMinor, c.extensions, c.major, c.minor, c.flags))
            << c.name;
    }
}

TEST(EGLGraphicsContext, DesktopRequestWithoutAMatchingConfigurationFails) {
    REQUIRE_DISPLAY();
    LogCapture log;
    // The request asks for 16 bits per colour channel, which the display is expected not to offer.
    EGLGraphicsContext context(GraphicsConfig{16, 16, 16, -1, 24, -1, -1, false});
    context.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    EXPECT_FALSE(context.initWithPbuffer(1, 1));
    EXPECT_NE(std::string::npos, log.text().find("[ERROR]: No suitable EGL configuration found!"))
        << log.text();
    EXPECT_FALSE(context.isValid());
    EXPECT_FALSE(context.makeCurrent());
}

TEST(EGLGraphicsContext, FailedSetUpNamesTheEglErrorAndLeavesNothingBehind) {
    REQUIRE_DISPLAY();
    LogCapture log;
    EGLGraphicsContext context;
    // There is no OpenGL ES 3.9.
    context.setVersion(3, 9);
    EXPECT_FALSE(context.initWithPbuffer(1, 1));
    EXPECT_NE(std::string::npos, log.text().find("[ERROR]: eglCreateContext() returned error EGL_BAD_MATCH"))
        << log.text();
    EXPECT_FALSE(context.isValid());
    EXPECT_FALSE(context.makeCurrent());
    EXPECT_FALSE(context.detachThread());
}

TEST(EGLGraphicsContext, WindowSurfaceWithEachChooser) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        bool exact;
        bool useDefaultConfig;
    };
    // The three cases are first fit, closest match (exact set) and the EGL default configuration.
    for (const Case& c :
         {Case{"first fit", false, false}, Case{"closest", true, false}, Case{"default", false, true}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        XWindow window;
        ASSERT_NE(0ul, window.window());
        GraphicsConfig request{8, 8, 8, -1, 24, -1, 0, c.exact};
        EGLGraphicsContext context(request);
        context.setVersion(3, 1);
        context.setUseDefaultConfig(c.useDefaultConfig);
        // initWithWindow takes the X window id that XWindow created.
        ASSERT_TRUE(context.initWithWindow(window.window())) << log.text();
        EXPECT_NE(std::string::npos, log.text().find("[INFO ]: Initializing context\n"));
        EXPECT_EQ(3, context.majorVersion());
        EXPECT_GE(context.minorVersion(), 1);
        EXPECT_EQ((Pixel{0, 0, 255, 255}), clearAndReadPixel(0, 0, 1));
        EXPECT_TRUE(context.swapBuffers());
        EXPECT_TRUE(context.detachThread());
        context.destroy();
        EXPECT_FALSE(context.isValid());
    }
}

// No REQUIRE_DISPLAY here: external mode wraps the given handle pointer, and its only log line is
// the initialising one.
TEST(EGLGraphicsContext, ExternalModeNeitherCallsEglNorReleases) {
    LogCapture log;
    int handle = 0;
    EGLGraphicsContext context;
    ASSERT_TRUE(context.initExternal(&handle));
    EXPECT_EQ("[INFO ]: Initializing context\n", log.text());
    EXPECT_TRUE(context.isValid());
    EXPECT_EQ(18, context.type());
    EXPECT_TRUE(context.makeCurrent());
    EXPECT_TRUE(context.detachThread());
    EXPECT_TRUE(context.swapBuffers());
    EXPECT_EQ(1, context.majorVersion());
    EXPECT_EQ(0, context.minorVersion());
    // destroy leaves an external context valid, since it has released nothing.
    context.destroy();
    EXPECT_TRUE(context.isValid());
}

TEST(EGLGraphicsContext, MatchesRequestedVersion) {
    struct Case {
        int requestMajor, requestMinor, major, minor;
        bool matches;
    };
    // Requests of 2 or 3 accept any version not below them: 3.0 takes 3.1, 2.0 takes 3.2 and 3.2
    // takes 4.0, but 3.1 refuses 3.0 and 3.0 refuses 2.9. A 1.x request takes only major 1 with at
    // least its minor: 1.0 takes 1.1 but refuses 2.0, and 1.1 refuses 1.0. A 2.0 request refuses
    // 1.1.
    const Case cases[] = {
        {3, 0, 3, 1, true},  {3, 1, 3, 0, false}, {3, 1, 3, 1, true}, {2, 0, 3, 2, true},
        {2, 0, 1, 1, false}, {1, 0, 2, 0, false}, {1, 0, 1, 1, true}, {1, 1, 1, 0, false},
        {3, 2, 4, 0, true},  {3, 0, 2, 9, false},
    };
    for (const Case& c : cases) {
        EGLGraphicsContext context;
        context.setVersion(c.requestMajor, c.requestMinor);
        EXPECT_EQ(c.matches, context.matchesRequestedVersion(c.major, c.minor))
            << c.requestMajor << "." << c.requestMinor << " vs " << c.major << "." << c.minor;
    }
}

TEST(EGLGraphicsContext, ContextAttributesFollowTheDisplay) {
    struct Case {
        const char* name;
        int eglMajor, eglMinor;
        const char* extensions;
        std::vector<EGLint> expected;
        bool noErrorLogged;
    };
    // EGL 1.4 without create_context uses EGL_CONTEXT_CLIENT_VERSION, which carries only the
    // major. EGL 1.5 or the create_context extension sends both major and minor. The no_error
    // extension also adds EGL_CONTEXT_OPENGL_NO_ERROR_KHR set to 1 and logs that it is enabled.
    const Case cases[] = {
        {"EGL 1.4", 1, 4, "EGL_KHR_image_base", {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE}, false},
        {"EGL 1.4, no extensions", 1, 4, nullptr, {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE}, false},
        {"EGL 1.5",
         1,
         5,
         "",
         {EGL_CONTEXT_MAJOR_VERSION_KHR, 3, EGL_CONTEXT_MINOR_VERSION_KHR, 1, EGL_NONE},
         false},
        {"EGL 1.4 with create_context",
         1,
         4,
         "EGL_KHR_image_base EGL_KHR_create_context",
         {EGL_CONTEXT_MAJOR_VERSION_KHR, 3, EGL_CONTEXT_MINOR_VERSION_KHR, 1, EGL_NONE},
         false},
        // The longer name holds the shorter one.
        {"EGL 1.4 with no_error",
         1,
         4,
         "EGL_KHR_create_context_no_error",
         {EGL_CONTEXT_MAJOR_VERSION_KHR, 3, EGL_CONTEXT_MINOR_VERSION_KHR, 1, EGL_CONTEXT_OPENGL_NO_ERROR_KHR,
          1, EGL_NONE},
         true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.expected,
                  EGLGraphicsContext::contextAttributes(c.eglMajor, c.eglMinor, c.extensions, 3, 1))
            << c.name;
        // Only the no_error case may log anything at all.
        EXPECT_EQ(c.noErrorLogged ? "[INFO ]: EGL_KHR_create_context_no_error: ENABLED\n" : "", log.text())
            << c.name;
    }
}

// The shared EGL display of the X server, for the choosers.
class EglDisplay : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        EGLint major = 0, minor = 0;
        display_ = EGLDefaultDisplay::acquire(major, minor);
        // The tests fail rather than skip when an X display exists but no EGL display can be had.
        ASSERT_NE(EGL_NO_DISPLAY, display_);
    }
    EGLint attribute(EGLConfig config, EGLint name) {
        // The value stays -1 when the query fails, so a missing attribute fails the comparisons
        // that use it.
        EGLint value = -1;
        eglGetConfigAttrib(display_, config, name, &value);
        return value;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
};

TEST_F(EglDisplay, ChoosersPickConfigurationsThatMeetTheRequest) {
    // The request is 8-8-8 colour, no alpha requirement, 24-bit depth, no stencil, single
    // sampling, and first fit.
    const GraphicsConfig request{8, 8, 8, -1, 24, 0, 0, false};
    EGLConfig first = EGLGraphicsContext::chooseConfig(display_, request);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(attribute(first, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT);
    EXPECT_TRUE(attribute(first, EGL_RENDERABLE_TYPE) & EGL_OPENGL_ES2_BIT);
    EXPECT_GE(attribute(first, EGL_RED_SIZE), 8);
    EXPECT_GE(attribute(first, EGL_DEPTH_SIZE), 24);
    // First fit is expected to prefer a configuration without alpha.
    EXPECT_EQ(0, attribute(first, EGL_ALPHA_SIZE));

    EGLConfig best = EGLGraphicsContext::chooseBestMatchingConfig(display_, request);
    ASSERT_NE(nullptr, best);
    // Best match is expected to land on the exact sizes asked for, with no excess depth or
    // stencil.
    EXPECT_EQ(8, attribute(best, EGL_RED_SIZE));
    EXPECT_EQ(24, attribute(best, EGL_DEPTH_SIZE));
    EXPECT_EQ(0, attribute(best, EGL_STENCIL_SIZE));
    EXPECT_EQ(0, attribute(best, EGL_SAMPLE_BUFFERS));

    // A request for 4 samples must come back with exactly 4 from both choosers.
    const GraphicsConfig multisampled{8, 8, 8, -1, 24, -1, 4, true};
    for (EGLConfig config : {EGLGraphicsContext::chooseConfig(display_, multisampled),
                             EGLGraphicsContext::chooseBestMatchingConfig(display_, multisampled)}) {
        ASSERT_NE(nullptr, config);
        EXPECT_EQ(1, attribute(config, EGL_SAMPLE_BUFFERS));
        EXPECT_EQ(4, attribute(config, EGL_SAMPLES));
    }

    // The raw attribute list goes straight to eglChooseConfig.
    const EGLint pbuffer[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig chosen = EGLGraphicsContext::chooseConfigWithAttributes(display_, pbuffer);
    ASSERT_NE(nullptr, chosen);
    EXPECT_TRUE(attribute(chosen, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT);
}

TEST_F(EglDisplay, ChoosersLogWhenNothingFits) {
    LogCapture log;
    const GraphicsConfig impossible{16, 16, 16, -1, 24, -1, -1, false};
    EXPECT_EQ(nullptr, EGLGraphicsContext::chooseConfig(display_, impossible));
    EXPECT_EQ(nullptr, EGLGraphicsContext::chooseBestMatchingConfig(display_, impossible));
    // eglChooseConfig rejects this attribute name with EGL_BAD_ATTRIBUTE, as the expected log
    // shows.
    const EGLint bad[] = {0x7FFF, 1, EGL_NONE};
    EXPECT_EQ(nullptr, EGLGraphicsContext::chooseConfigWithAttributes(display_, bad));
    // Each failing chooser logs exactly one error line, in call order.
    EXPECT_EQ(
        "[ERROR]: EGLGraphicsContext::chooseConfig failed to select matching config\n"
        "[ERROR]: EGLGraphicsContext::chooseBestMatchingConfig failed to select matching config\n"
        "[ERROR]: eglChooseConfig returned error EGL_BAD_ATTRIBUTE\n",
        log.text());
}

TEST_F(EglDisplay, DumpConfigsLogsAHeaderAndOneRowPerConfiguration) {
    const std::vector<EGLConfig> configs = EGLGraphicsContext::getConfigs(display_);
    ASSERT_FALSE(configs.empty());
    LogCapture log;
    EGLGraphicsContext::dumpConfigs(display_);
    std::istringstream lines(log.text());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ("[INFO ]: ID Surface Native Buffer  R  G  B  A  Depth Stencil SampleBuf Samples", line);
    // Every line after the header is one configuration row, so the row count must equal the number
    // getConfigs returns.
    size_t rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
    }
    EXPECT_EQ(configs.size(), rows);

    LogCapture one;
    EGLGraphicsContext::dumpConfig(display_, configs[0], false);
    char expected[256];
    // The expected row is rebuilt from eglGetConfigAttrib values with the same field widths as the
    // columns of the header.
    snprintf(expected, sizeof expected, "[INFO ]: %2d %7d %6d %6d %2d %2d %2d %2d %6d %7d %9d %7d\n",
             attribute(configs[0], EGL_CONFIG_ID), attribute(configs[0], EGL_SURFACE_TYPE),
             attribute(configs[0], EGL_NATIVE_RENDERABLE), attribute(configs[0], EGL_BUFFER_SIZE),
             attribute(configs[0], EGL_RED_SIZE), attribute(configs[0], EGL_GREEN_SIZE),
             attribute(configs[0], EGL_BLUE_SIZE), attribute(configs[0], EGL_ALPHA_SIZE),
             attribute(configs[0], EGL_DEPTH_SIZE), attribute(configs[0], EGL_STENCIL_SIZE),
             attribute(configs[0], EGL_SAMPLE_BUFFERS), attribute(configs[0], EGL_SAMPLES));
    EXPECT_EQ(expected, one.text());
}

}  // namespace
