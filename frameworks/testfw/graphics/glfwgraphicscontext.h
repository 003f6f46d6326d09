#pragma once

#include "graphicscontext.h"

struct GLFWwindow;

// The GL context of a GLFW window. The API, version and flags are read once,
// when the object is made.
class GLFWGraphicsContext : public GraphicsContext {
public:
    // With ownsWindow false the window outlives this object.
    GLFWGraphicsContext(GLFWwindow* window, bool ownsWindow);
    ~GLFWGraphicsContext() override;
    GLFWGraphicsContext(const GLFWGraphicsContext&) = delete;
    GLFWGraphicsContext& operator=(const GLFWGraphicsContext&) = delete;

    GLFWwindow* window() const;

    bool isValid() override;
    bool makeCurrent() override;
    bool detachThread() override;
    bool swapBuffers() override;
    int type() override;
    int majorVersion() override;
    int minorVersion() override;
    // True when any bit of `flag` is set.
    bool hasFlag(int flag) override;

private:
    GLFWwindow* window_;
    int type_ = 0;
    int major_ = 0;
    int minor_ = 0;
    int flags_ = 0;
    bool ownsWindow_;
};
