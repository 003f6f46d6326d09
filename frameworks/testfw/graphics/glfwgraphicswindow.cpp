/*
 * Opens a GLFW window with its GL context for the test framework. GLFW starts through a
 * function-local static on the first create and is terminated when statics are destroyed at exit.
 * create turns the requested size, API string, version list and GraphicsConfig into window hints
 * and then makes the window. The remaining methods pass through to GLFW on the stored handle.
 * destroy, which the destructor also runs, can be called more than once.
 */
#include "glfwgraphicswindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "format.h"
#include "log.h"
#include "require.h"

namespace {

// GLFW lives from the first window to the end of the process.
class GlfwStartup {
public:
    GlfwStartup() {
        // A failed start-up shows up as a failed window creation later.
        glfwInit();
        glfwSetErrorCallback(logGlfwError);
        qel::log::write(qel::log::eInfo, "GLFW init");
    }
    ~GlfwStartup() { glfwTerminate(); }
};

void startGlfw() {
    static GlfwStartup startup;
}

// A negative config value means no preference and keeps GLFW's default for that hint; for example,
// depth -1 leaves GLFW's 24-bit default.
void hintIfSet(int hint, int value) {
    if (value >= 0) {
        glfwWindowHint(hint, value);
    }
}

}  // namespace

void logGlfwError(int code, const char* description) {
    qel::log::write(qel::log::eError, qel::format("GLFW error: %s: %s\n") % code % description);
}

GLFWGraphicsWindow::GLFWGraphicsWindow() = default;

GLFWGraphicsWindow::~GLFWGraphicsWindow() {
    destroy();
}

void GLFWGraphicsWindow::setConfig(const GraphicsConfig& config) {
    config_ = config;
}

const GraphicsConfig& GLFWGraphicsWindow::config() const {
    return config_;
}

void GLFWGraphicsWindow::create(int width, int height, const std::string& title, bool fullscreen,
                                const std::vector<tfw::ApiDefinition>& versions, const std::string& api,
                                bool hidden) {
    startGlfw();

    GLFWmonitor* monitor = nullptr;
    // This branch ignores `fullscreen`: a size below 1 always means full screen at the primary
    // monitor's current mode. For example, width 0 on a 1920x1080 mode gives a 1920x1080
    // full-screen window.
    if (width < 1 || height < 1) {
        monitor = glfwGetPrimaryMonitor();
        // Without a monitor the sizes stay invalid and GLFW refuses the window.
        const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        if (mode != nullptr) {
            width = mode->width;
            height = mode->height;
        }
    } else if (fullscreen) {
        monitor = glfwGetPrimaryMonitor();
    }

    // Any api string containing "desktop" picks desktop OpenGL, but only exactly "desktop_core"
    // picks the core profile.
    const bool desktop = api.find("desktop") != std::string::npos;
    const bool core = api == "desktop_core";
    const int wantedType = desktop ? tfw::ApiDefinition::GL : tfw::ApiDefinition::ES;
    int major = 0;
    int minor = 0;
    // The last entry of the wanted type wins, not the highest version. If no entry matches, the
    // version hints stay at 0.0.
    for (const tfw::ApiDefinition& version : versions) {
        if (version.type == wantedType) {
            major = version.major;
            minor = version.minor;
        }
    }

    // Window hints are global GLFW state, so without this reset the hints of an earlier create
    // would carry over.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, minor);
    hintIfSet(GLFW_RED_BITS, config_.red);
    hintIfSet(GLFW_GREEN_BITS, config_.green);
    hintIfSet(GLFW_BLUE_BITS, config_.blue);
    hintIfSet(GLFW_ALPHA_BITS, config_.alpha);
    hintIfSet(GLFW_DEPTH_BITS, config_.depth);
    hintIfSet(GLFW_STENCIL_BITS, config_.stencil);
    hintIfSet(GLFW_SAMPLES, config_.samples);
    if (hidden) {
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    }
    if (desktop) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        // Profiles exist from OpenGL 3.2 on.
        if (major > 3 || (major == 3 && minor >= 2)) {
            if (core) {
                glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
                glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
            } else {
                glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
            }
        }
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);

    // A non-null monitor makes GLFW create a full-screen window; no context is shared.
    window_ = glfwCreateWindow(width, height, title.c_str(), monitor, nullptr);
    QEL_REQUIRE(window_ != NULL);
}

GLFWwindow* GLFWGraphicsWindow::handle() const {
    return window_;
}

int GLFWGraphicsWindow::width() {
    int width = 0;
    // Reports framebuffer pixels, which can differ from the window's screen-coordinate size on
    // high-DPI displays.
    glfwGetFramebufferSize(window_, &width, nullptr);
    return width;
}

int GLFWGraphicsWindow::height() {
    int height = 0;
    glfwGetFramebufferSize(window_, nullptr, &height);
    return height;
}

bool GLFWGraphicsWindow::shouldClose() {
    return glfwWindowShouldClose(window_) != 0;
}

void GLFWGraphicsWindow::pollEvents() {
    glfwPollEvents();
}

void GLFWGraphicsWindow::requestClose() {
    glfwSetWindowShouldClose(window_, 1);
}

void GLFWGraphicsWindow::destroy() {
    // The null check makes a second destroy, such as the destructor after an explicit call, do
    // nothing.
    if (window_ != nullptr) {
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
}
