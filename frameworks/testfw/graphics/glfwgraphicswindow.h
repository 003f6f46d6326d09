#pragma once

#include <string>
#include <vector>

#include "apidefinition.h"
#include "graphicsconfig.h"
#include "graphicswindow.h"

struct GLFWwindow;

// The GLFW error callback: logs "GLFW error: <code>: <description>" at ERROR.
void logGlfwError(int code, const char* description);

// A GLFW window with its GL context. GLFW is started on the first create and
// stays up until the process exits; all GLFW calls belong on one thread.
class GLFWGraphicsWindow : public GraphicsWindow {
public:
    GLFWGraphicsWindow();
    ~GLFWGraphicsWindow() override;
    GLFWGraphicsWindow(const GLFWGraphicsWindow&) = delete;
    GLFWGraphicsWindow& operator=(const GLFWGraphicsWindow&) = delete;

    void setConfig(const GraphicsConfig& config);
    const GraphicsConfig& config() const;

    // Opens the window and its context with the last version of the wanted
    // API in `versions`: desktop OpenGL when `api` contains "desktop" (core
    // profile for exactly "desktop_core"), OpenGL ES otherwise. A width or
    // height below 1 means full screen at the monitor's mode. Throws
    // qel::require_failed when GLFW cannot make the window. Call once per
    // object.
    void create(int width, int height, const std::string& title, bool fullscreen,
                const std::vector<tfw::ApiDefinition>& versions, const std::string& api, bool hidden);
    GLFWwindow* handle() const;

    int width() override;
    int height() override;
    bool shouldClose() override;
    void pollEvents() override;
    void requestClose() override;

    void destroy();

private:
    GLFWwindow* window_ = nullptr;
    GraphicsConfig config_;
};
