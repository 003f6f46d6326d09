/*
 * Checks the loader's reset calls. Entry points that were never used stay on the loader's resolver
 * stubs. A used entry point keeps its first provider across a change of context until a reset, and
 * a reset puts it back on its stub so the next call resolves for the context current then. The
 * provider is read with libraryOfFunction on the dispatch pointer: any file name other than the
 * loader's means the pointer now points into a driver library. Tests that need GL skip without an
 * X display.
 */
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <string>

#include <gtest/gtest.h>

#include "displaytest.h"
#include "eglgraphicscontext.h"
#include "glfwgraphicscontext.h"
#include "glfwgraphicswindow.h"
#include "glloader.h"

// Last: through the X11 headers it defines macros such as None and Bool.
#include <epoxy/glx.h>

namespace {

// The file name libraryOf reports for a pointer that still lies in the loader, i.e. one not
// resolved yet.
const std::string kLoader = "libepoxy.so.0";

TEST(DispatchReset, BeforeAnyUseChangesNothing) {
    const auto clear = epoxy_glClear;
    const auto getDisplay = epoxy_eglGetDisplay;
    const auto currentContext = epoxy_glXGetCurrentContext;
    // Unused entry points still hold the loader's resolver stubs.
    EXPECT_EQ(kLoader, libraryOfFunction(clear));
    EXPECT_EQ(kLoader, libraryOfFunction(getDisplay));
    EXPECT_EQ(kLoader, libraryOfFunction(currentContext));
    epoxy_reset_gl_dispatch();
    epoxy_reset_egl_dispatch();
    epoxy_reset_glx_dispatch();
    // Resetting sets that were never resolved must leave the very same stub pointers in place.
    EXPECT_EQ(clear, epoxy_glClear);
    EXPECT_EQ(getDisplay, epoxy_eglGetDisplay);
    EXPECT_EQ(currentContext, epoxy_glXGetCurrentContext);
}

// glGetString, resolved under a desktop GLX context, keeps pointing into the
// desktop library under a later OpenGL ES context until the dispatch is reset.
TEST(DispatchReset, UsedEntryPointResolvesAfreshUnderTheNextContext) {
    REQUIRE_DISPLAY();
    const auto stub = epoxy_glGetString;
    std::string desktopLibrary;
    {
        GLFWGraphicsWindow window;
        window.create(32, 32, "probe", false, {tfw::ApiDefinition(tfw::ApiDefinition::GL, 4, 4)}, "desktop",
                      true);
        GLFWGraphicsContext context(window.handle(), false);
        ASSERT_TRUE(context.makeCurrent());
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_NE(std::string::npos, version.find("Compatibility Profile")) << version;
        // The pointer is read after the first call, when it holds whatever that call resolved it
        // to.
        desktopLibrary = libraryOfFunction(epoxy_glGetString);
        EXPECT_NE(kLoader, desktopLibrary);
        // The desktop context is released from this thread before the window and context leave
        // scope and the ES context is made.
        context.detachThread();
    }

    EGLGraphicsContext es;
    es.setVersion(3, 0);
    ASSERT_TRUE(es.initWithPbuffer(1, 1));
    // Without a reset the entry point stays bound to the old provider.
    EXPECT_EQ(desktopLibrary, libraryOfFunction(epoxy_glGetString));

    epoxy_reset_gl_dispatch();
    // The reset restores exactly the stub seen before any use, not some new pointer.
    EXPECT_EQ(stub, epoxy_glGetString);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(0u, version.find("OpenGL ES 3.")) << version;
    const std::string esLibrary = libraryOfFunction(epoxy_glGetString);
    EXPECT_NE(kLoader, esLibrary);
    EXPECT_NE(desktopLibrary, esLibrary);
    // Clearing to (1, 1, 0) reads back 255, 255, 0 with alpha 255, which shows the re-resolved
    // entry points drive the ES context.
    EXPECT_EQ((Pixel{255, 255, 0, 255}), clearAndReadPixel(1, 1, 0));
}

TEST(DispatchReset, EglAndGlxSetsResolveAgainAndLibrariesStayLoaded) {
    REQUIRE_DISPLAY();
    const bool eglBefore = epoxy_is_egl_available();
    const bool glBefore = epoxy_is_gl_available();

    GLFWGraphicsWindow window;
    window.create(32, 32, "glx", false, {tfw::ApiDefinition(tfw::ApiDefinition::GL, 3, 3)}, "desktop_core",
                  true);
    GLFWGraphicsContext context(window.handle(), false);
    ASSERT_TRUE(context.makeCurrent());
    const GLXContext current = glXGetCurrentContext();
    ASSERT_NE(nullptr, current);
    EXPECT_NE(kLoader, libraryOfFunction(epoxy_glXGetCurrentContext));
    epoxy_reset_glx_dispatch();
    // After the reset the pointer is the stub again, yet the next call resolves afresh and returns
    // the same current context.
    EXPECT_EQ(kLoader, libraryOfFunction(epoxy_glXGetCurrentContext));
    EXPECT_EQ(current, glXGetCurrentContext());
    context.detachThread();

    EGLGraphicsContext es;
    es.setVersion(2, 0);
    ASSERT_TRUE(es.initWithPbuffer(1, 1));
    EXPECT_NE(kLoader, libraryOfFunction(epoxy_eglMakeCurrent));
    epoxy_reset_egl_dispatch();
    EXPECT_EQ(kLoader, libraryOfFunction(epoxy_eglMakeCurrent));
    // Both calls go through the reset EGL set, so each of them resolves its entry point again
    // before it works.
    EXPECT_TRUE(es.detachThread());
    EXPECT_TRUE(es.makeCurrent());
    EXPECT_EQ((Pixel{255, 0, 255, 255}), clearAndReadPixel(1, 0, 1));

    epoxy_reset_gl_dispatch();
    epoxy_reset_egl_dispatch();
    epoxy_reset_glx_dispatch();
    // Resetting all three sets leaves the availability answers unchanged: the libraries stay
    // loaded.
    EXPECT_EQ(eglBefore, epoxy_is_egl_available());
    EXPECT_EQ(glBefore, epoxy_is_gl_available());
    // With an OpenGL ES context current the lookup goes to the ES library.
    EXPECT_TRUE(epoxy_is_gles2_available());
}

}  // namespace
