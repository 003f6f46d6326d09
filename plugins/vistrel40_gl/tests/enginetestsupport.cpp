/*
 * Builds the pieces an engine test needs and runs a test the way a session would. A test's
 * descriptor comes from the embedded JSON config, and a TestSurface supplies a pbuffer EGL context
 * that is not current on any thread. runEngine loads and runs the test through a TestRunner on its
 * own worker thread, and can fire a timed cancel from a second thread during the load or the run.
 * It records timestamps in an EngineOutcome, which cancelLatencyMs turns into a delay. Afterwards,
 * contextLeftovers makes the same context current to probe for GL objects still alive, then
 * detaches it again.
 */
#include "enginetestsupport.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <epoxy/gl.h>

#include "embeddedfiles.h"
#include "error.h"
#include "testrunner.h"

// Finds "config/<testId>.json" among the embedded resources and parses it, with JSON errors
// thrown; an id with no resource throws runtime_error naming it.
tfw::Descriptor embeddedDescriptor(const std::string& testId) {
    const void* text = findEmbeddedResource(("config/" + testId + ".json").c_str(), nullptr);
    if (!text) {
        throw std::runtime_error("no embedded descriptor " + testId);
    }
    qel::JsonValue json;
    json.parse(static_cast<const char*>(text), qel::throwOnError);
    tfw::Descriptor descriptor;
    descriptor.fromJson(json);
    return descriptor;
}

TestSurface::TestSurface(int width, int height, Api api) : width_(width), height_(height) {
    context_.setConfig(GraphicsConfig{8, 8, 8, -1, 24, -1, -1, false});
    if (api == Desktop) {
        context_.setVersion(3, 3);
        context_.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    } else if (api == Compatibility) {
        context_.setVersion(2, 1);
        context_.setDesktopGL(GraphicsContext::FLAG_COMPATIBILITY_PROFILE);
    } else {
        // The Es case sets only a version and no desktop flag, which gives an OpenGL ES 3.2
        // context.
        context_.setVersion(3, 2);
    }
    // When init fails, valid_ stays false and runEngine and contextLeftovers refuse the surface.
    valid_ = context_.initWithPbuffer(width, height);
    if (valid_) {
        // Detaching leaves the context current nowhere, so runEngine's worker thread can take it.
        context_.detachThread();
    }
}

// The descriptor is a by-value copy, so resizing its env to the surface leaves the caller's
// descriptor untouched.
EngineOutcome runEngine(TestSurface& surface, tfw::Descriptor descriptor, CancelPlan cancel) {
    if (!surface.valid()) {
        throw std::runtime_error("no OpenGL context");
    }
    descriptor.env.width = surface.width();
    descriptor.env.height = surface.height();
    EngineOutcome outcome;
    TestRunner runner;
    std::thread canceller;
    // The timer thread copies the plan but holds runner and outcome by reference; both joins
    // happen before they leave scope. If the phase ends before `after` elapses, the join waits out
    // the sleep. For example, a 10 ms load with after=50 ms gives a cancel latency of about -40
    // ms.
    auto cancelLater = [&] {
        canceller = std::thread([&runner, &outcome, cancel] {
            std::this_thread::sleep_for(cancel.after);
            outcome.cancelledAt = std::chrono::steady_clock::now();
            runner.cancel();
        });
    };
    std::thread worker([&] {
        if (cancel.phase == CancelPlan::WhileLoading) {
            cancelLater();
        }
        runner.loadTest(VISTREL40_PLUGIN_DIR, descriptor, &surface.context());
        outcome.loadEnd = std::chrono::steady_clock::now();
        // Checks the worker thread's EGL state after the load; the run's check is ORed in, so
        // either phase leaving a context current sets the flag.
        outcome.leftCurrent = eglGetCurrentContext() != EGL_NO_CONTEXT;
        if (canceller.joinable()) {
            canceller.join();
        }
        const tfw::ResultGroup loaded = runner.getResult();
        // When the load produces no result or a non-OK first result, the run is skipped, ran stays
        // false, and the group holds the load's result.
        if (loaded.results.empty() || loaded.results[0].status != tfw::Result::OK) {
            return;
        }
        outcome.ran = true;
        if (cancel.phase == CancelPlan::WhileRunning) {
            cancelLater();
        }
        const auto start = std::chrono::steady_clock::now();
        runner.run();
        outcome.runEnd = std::chrono::steady_clock::now();
        outcome.runSeconds = std::chrono::duration<double>(outcome.runEnd - start).count();
        outcome.leftCurrent = outcome.leftCurrent || eglGetCurrentContext() != EGL_NO_CONTEXT;
        if (canceller.joinable()) {
            canceller.join();
        }
    });
    // Joining first means getResult reads the final result, after every cancel thread has also
    // been joined.
    worker.join();
    outcome.group = runner.getResult();
    return outcome;
}

// The figure is positive when the cancel came before the chosen phase ended.
double cancelLatencyMs(const EngineOutcome& outcome, CancelPlan::Phase phase) {
    const auto end = phase == CancelPlan::WhileLoading ? outcome.loadEnd : outcome.runEnd;
    return std::chrono::duration<double, std::milli>(end - outcome.cancelledAt).count();
}

std::vector<std::string> contextLeftovers(TestSurface& surface) {
    std::vector<std::string> alive;
    if (!surface.context().makeCurrent()) {
        throw std::runtime_error("the context cannot be made current");
    }
    const struct {
        const char* kind;
        GLboolean (*is)(GLuint);
    } kinds[] = {{"buffer", glIsBuffer},
                 {"texture", glIsTexture},
                 {"vertex array", glIsVertexArray},
                 {"framebuffer", glIsFramebuffer},
                 {"renderbuffer", glIsRenderbuffer},
                 {"program", glIsProgram},
                 {"shader", glIsShader}};
    for (const auto& kind : kinds) {
        // Only names 1 to 1000 are probed, so objects with higher names are not reported.
        for (GLuint name = 1; name <= 1000; ++name) {
            if (kind.is(name)) {
                alive.push_back(std::string(kind.kind) + " " + std::to_string(name));
            }
        }
    }
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0) {
        alive.push_back("program in use");
    }
    // Leaves the context current nowhere again, as the constructor did.
    surface.context().detachThread();
    return alive;
}

// The third argument of setenv overwrites any existing value; the destructor unsets the variable
// rather than restoring the earlier value.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    unsetenv(name_.c_str());
}
