#pragma once

#include <memory>
#include <string>

#include "descriptor.h"
#include "glfwgraphicscontext.h"
#include "glfwgraphicswindow.h"
#include "resultgroup.h"
#include "testengine.h"

// The embedded descriptor of a test, as the program ships it.
tfw::Descriptor embeddedDescriptor(const std::string& testId);

// A hidden desktop OpenGL window whose context the engines render into.
class TestWindow {
public:
    TestWindow(int width = 320, int height = 180);
    GraphicsContext& context() { return *context_; }

private:
    GLFWGraphicsWindow window_;
    std::unique_ptr<GLFWGraphicsContext> context_;
};

struct EngineOutcome {
    bool loaded = false;
    tfw::ResultGroup group;
    // Wall-clock seconds that run took.
    double runSeconds = 0;
};

// Creates the engine of the descriptor's factory from the built plug-in and
// takes it through the runner's call order; `duringRun`, when given, runs on
// another thread while the engine runs. `descriptorText`, when not empty,
// replaces the descriptor's JSON text.
EngineOutcome runEngine(GraphicsContext& context, const tfw::Descriptor& descriptor,
                        void (*duringRun)(tfw::TestEngine&) = nullptr, bool cancelBeforeInit = false,
                        const std::string& descriptorText = std::string());

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();

private:
    std::string name_;
};
