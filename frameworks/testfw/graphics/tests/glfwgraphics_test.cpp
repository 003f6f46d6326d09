/*
 * Exercises GLFWGraphicsWindow and GLFWGraphicsContext on a real display. A window is created from
 * an API name and a list of versions, and a context is wrapped around its handle, made current,
 * drawn into and detached. The tests check the version, profile flags and GL_VERSION text the
 * driver gave. Others cover full-screen sizing, close requests, refused versions with their logged
 * GLFW error, and whether a context owns or borrows its window.
 */
#include <epoxy/gl.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "displaytest.h"
#include "glfwgraphicscontext.h"
#include "glfwgraphicswindow.h"
#include "require.h"

namespace {

using tfw::ApiDefinition;

ApiDefinition gl(int major, int minor) {
    return ApiDefinition(ApiDefinition::GL, major, minor);
}

ApiDefinition es(int major, int minor) {
    return ApiDefinition(ApiDefinition::ES, major, minor);
}

struct Request {
    const char* name;
    std::string api;
    std::vector<ApiDefinition> versions;
    int type;
    int minMajor;
    int minMinor;
    bool core;
    bool compatibility;
    bool forwardCompatible;
    const char* versionTextHolds;
};

TEST(GLFWGraphicsWindow, OpensContextsOfTheRequestedApiVersionAndProfile) {
    REQUIRE_DISPLAY();
    const Request requests[] = {
        {"compatibility 4.4", "desktop", {gl(4, 4)}, 1, 4, 4, false, true, false, "Compatibility Profile"},
        {"core 3.3", "desktop_core", {gl(3, 3)}, 1, 3, 3, true, false, true, "Core Profile"},
        // No profile exists below 3.2, so none is asked for.
        {"core below 3.2", "desktop_core", {gl(3, 1)}, 1, 3, 1, false, true, false, ""},
        // Only the last desktop entry counts.
        {"last of several",
         "desktop_core",
         {gl(3, 1), es(3, 2), gl(3, 3)},
         1,
         3,
         3,
         true,
         false,
         true,
         "Core Profile"},
        {"last of several, below 3.2", "desktop_core", {gl(3, 3), gl(2, 1)}, 1, 2, 1, false, true, false, ""},
        // "desktop" inside a longer word is desktop, but not core.
        {"desktop in a word",
         "mydesktopapp",
         {gl(3, 3)},
         1,
         3,
         3,
         false,
         true,
         false,
         "Compatibility Profile"},
        {"OpenGL ES", "es", {es(2, 0), gl(4, 5), es(3, 1)}, 2, 3, 1, false, false, false, "OpenGL ES"},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        GLFWGraphicsWindow window;
        window.setConfig(GraphicsConfig{8, 8, 8, 0, 24, 0, 0, true});
        window.create(64, 48, "glfw test", false, r.versions, r.api, true);
        ASSERT_NE(nullptr, window.handle());
        EXPECT_EQ(64, window.width());
        EXPECT_EQ(48, window.height());

        GLFWGraphicsContext context(window.handle(), false);
        ASSERT_TRUE(context.makeCurrent());
        EXPECT_TRUE(context.isValid());
        EXPECT_EQ(r.type, context.type());
        // A newer version is accepted: with a minimum of 3.3, a 4.6 or 3.3 context passes and a
        // 3.2 context fails.
        EXPECT_TRUE(context.majorVersion() > r.minMajor ||
                    (context.majorVersion() == r.minMajor && context.minorVersion() >= r.minMinor))
            << context.majorVersion() << "." << context.minorVersion();
        EXPECT_EQ(r.core, context.hasFlag(GraphicsContext::FLAG_CORE_PROFILE));
        EXPECT_EQ(r.compatibility, context.hasFlag(GraphicsContext::FLAG_COMPATIBILITY_PROFILE));
        EXPECT_EQ(r.forwardCompatible, context.hasFlag(GraphicsContext::FLAG_FORWARD_COMPATIBLE));
        EXPECT_FALSE(context.hasFlag(GraphicsContext::FLAG_DEBUG));

        const std::string versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_NE(std::string::npos, versionText.find(r.versionTextHolds)) << versionText;
        // The pixel is read back through the context just made current, so the clear colour 1,0,0
        // must come back as opaque red.
        EXPECT_EQ((Pixel{255, 0, 0, 255}), clearAndReadPixel(1, 0, 0));
        EXPECT_TRUE(context.swapBuffers());
        EXPECT_TRUE(context.detachThread());
        // After detachThread, GLFW must report no current context on this thread.
        EXPECT_EQ(nullptr, glfwGetCurrentContext());
    }
}

TEST(GLFWGraphicsContext, HasFlagMatchesAnySharedBit) {
    REQUIRE_DISPLAY();
    GLFWGraphicsWindow window;
    window.create(16, 16, "flags", false, {gl(3, 3)}, "desktop_core", true);
    GLFWGraphicsContext context(window.handle(), false);
    // hasFlag passes when the argument shares any bit with the context's flags: 9 and 3 each
    // include a set bit, while 2 and 4 share none.
    EXPECT_TRUE(context.hasFlag(1));
    EXPECT_TRUE(context.hasFlag(8));
    EXPECT_TRUE(context.hasFlag(9));
    EXPECT_TRUE(context.hasFlag(3));
    EXPECT_FALSE(context.hasFlag(2));
    EXPECT_FALSE(context.hasFlag(4));
}

TEST(GLFWGraphicsWindow, VersionZeroIsRefusedWithGlfwsMessageLogged) {
    REQUIRE_DISPLAY();
    LogCapture log;
    GLFWGraphicsWindow window;
    // No desktop entry in the list: version 0.0 is asked for.
    try {
        window.create(64, 64, "refused", false, {es(3, 0)}, "desktop", true);
        FAIL() << "create should throw";
    } catch (const qel::require_failed& e) {
        // The message names the condition and the function that failed, so this checks that the
        // failure came from window creation.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("cond: (window_ != NULL) in create"))
            << e.what();
    }
    EXPECT_EQ(nullptr, window.handle());
    // The GLFW error reaches the log through the error callback while create runs, and LogCapture
    // records it.
    EXPECT_NE(std::string::npos, log.text().find("[ERROR]: GLFW error: 65540: Invalid OpenGL version 0.0\n"))
        << log.text();
}

TEST(GLFWGraphicsWindow, ZeroSizeMeansFullScreenAtTheMonitorMode) {
    REQUIRE_DISPLAY();
    GLFWGraphicsWindow window;
    // A zero width asks for full screen; the height of 300 is then ignored in favour of the
    // primary monitor's mode.
    window.create(0, 300, "full screen", false, {gl(3, 3)}, "desktop", true);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(nullptr, mode);
    EXPECT_NE(nullptr, glfwGetWindowMonitor(window.handle()));
    EXPECT_EQ(mode->width, window.width());
    EXPECT_EQ(mode->height, window.height());
}

TEST(GLFWGraphicsWindow, CloseRequestAndDestroy) {
    REQUIRE_DISPLAY();
    GLFWGraphicsWindow window;
    window.create(32, 32, "close", false, {gl(2, 1)}, "desktop", true);
    window.pollEvents();
    EXPECT_FALSE(window.shouldClose());
    window.requestClose();
    EXPECT_TRUE(window.shouldClose());
    window.destroy();
    EXPECT_EQ(nullptr, window.handle());
    // A second destroy on a window whose handle is already null is expected to return without
    // effect.
    window.destroy();
}

TEST(GLFWGraphicsContext, BorrowedWindowOutlivesTheContext) {
    REQUIRE_DISPLAY();
    GLFWGraphicsWindow window;
    window.create(32, 32, "borrowed", false, {gl(4, 4)}, "desktop", true);
    {
        // false makes the context borrow the window, so destroying it at the end of this block
        // must leave the window usable by a second context.
        GLFWGraphicsContext context(window.handle(), false);
        ASSERT_TRUE(context.makeCurrent());
        context.detachThread();
    }
    GLFWGraphicsContext again(window.handle(), false);
    ASSERT_TRUE(again.makeCurrent());
    EXPECT_EQ((Pixel{0, 0, 255, 255}), clearAndReadPixel(0, 0, 1));
    again.detachThread();
}

TEST(GLFWGraphicsContext, OwningContextTakesTheWindowAlong) {
    REQUIRE_DISPLAY();
    GLFWGraphicsWindow starter;
    // The starter window exists so that GLFW is initialised before glfwCreateWindow is called
    // directly below.
    starter.create(16, 16, "starts GLFW", false, {gl(2, 1)}, "desktop", true);
    // Window hints are global GLFW state, so they are reset before this direct create to avoid
    // inheriting any set by the starter's create.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* handle = glfwCreateWindow(32, 32, "owned", nullptr, nullptr);
    ASSERT_NE(nullptr, handle);
    // true hands the window to the context, so deleting the context must also release the current
    // context along with the window.
    auto* context = new GLFWGraphicsContext(handle, true);
    ASSERT_TRUE(context->makeCurrent());
    delete context;
    EXPECT_EQ(nullptr, glfwGetCurrentContext());
}

TEST(GLFWGraphicsContext, NullWindowIsRefused) {
    EXPECT_THROW(GLFWGraphicsContext(nullptr, false), qel::require_failed);
}

TEST(GLFWGraphicsWindow, ErrorCallbackLogsCodeAndDescription) {
    // No display is needed: logGlfwError only formats text, and a null description is logged as
    // empty text.
    LogCapture log;
    logGlfwError(65544, "X11: something");
    logGlfwError(5, nullptr);
    EXPECT_EQ("[ERROR]: GLFW error: 65544: X11: something\n\n[ERROR]: GLFW error: 5: \n\n", log.text());
}

}  // namespace
