/*
 * Wraps the context of one GLFW window as a GraphicsContext. The constructor reads the client API,
 * version, profile, debug and robustness attributes from the window once and keeps them in fields,
 * so type, majorVersion, minorVersion and hasFlag answer without calling GLFW again. makeCurrent,
 * detachThread and swapBuffers pass straight to GLFW on the calling thread. The destructor
 * destroys the window only when ownership was handed over.
 */
#include "glfwgraphicscontext.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "require.h"

GLFWGraphicsContext::GLFWGraphicsContext(GLFWwindow* window, bool ownsWindow)
    : window_(window), ownsWindow_(ownsWindow) {
    QEL_REQUIRE(window);

    // Any client API other than OpenGL ES is reported as type 1.
    type_ = glfwGetWindowAttrib(window_, GLFW_CLIENT_API) == GLFW_OPENGL_ES_API ? 2 : 1;
    major_ = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MAJOR);
    minor_ = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MINOR);
    if (type_ == 1) {
        // Profile bits are set only for type 1, so OpenGL ES contexts never carry them.
        if (glfwGetWindowAttrib(window_, GLFW_OPENGL_PROFILE) == GLFW_OPENGL_CORE_PROFILE) {
            flags_ |= FLAG_CORE_PROFILE;
            if (glfwGetWindowAttrib(window_, GLFW_OPENGL_FORWARD_COMPAT) == GLFW_TRUE) {
                flags_ |= FLAG_FORWARD_COMPATIBLE;
            }
        } else {
            // Contexts below 3.2 have no profile and behave as compatibility ones.
            flags_ |= FLAG_COMPATIBILITY_PROFILE;
        }
    }
    if (glfwGetWindowAttrib(window_, GLFW_OPENGL_DEBUG_CONTEXT) == GLFW_TRUE) {
        flags_ |= FLAG_DEBUG;
    }
    // Any robustness strategy other than none sets FLAG_ROBUST.
    if (glfwGetWindowAttrib(window_, GLFW_CONTEXT_ROBUSTNESS) != GLFW_NO_ROBUSTNESS) {
        flags_ |= FLAG_ROBUST;
    }
}

GLFWGraphicsContext::~GLFWGraphicsContext() {
    if (ownsWindow_) {
        glfwDestroyWindow(window_);
    }
    window_ = nullptr;
}

GLFWwindow* GLFWGraphicsContext::window() const {
    return window_;
}

bool GLFWGraphicsContext::isValid() {
    return window_ != nullptr;
}

bool GLFWGraphicsContext::makeCurrent() {
    glfwMakeContextCurrent(window_);
    // glfwMakeContextCurrent returns nothing, so success is checked by reading back the current
    // context.
    return glfwGetCurrentContext() == window_;
}

bool GLFWGraphicsContext::detachThread() {
    // Releases whatever context is current on this thread, whether or not it belongs to this
    // object.
    glfwMakeContextCurrent(nullptr);
    return true;
}

bool GLFWGraphicsContext::swapBuffers() {
    glfwSwapBuffers(window_);
    return true;
}

int GLFWGraphicsContext::type() {
    return type_;
}

int GLFWGraphicsContext::majorVersion() {
    return major_;
}

int GLFWGraphicsContext::minorVersion() {
    return minor_;
}

bool GLFWGraphicsContext::hasFlag(int flag) {
    return (flags_ & flag) != 0;
}
