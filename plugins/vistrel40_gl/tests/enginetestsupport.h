#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "descriptor.h"
#include "eglgraphicscontext.h"
#include "resultgroup.h"

// The embedded descriptor of a test, as the program ships it.
tfw::Descriptor embeddedDescriptor(const std::string& testId);

// A desktop OpenGL 3.3 core context (a 2.1 compatibility one, which gives
// the highest version the driver offers there, or an OpenGL ES 3.2 one) on a
// pbuffer of the given size, not current on any thread, as a test session
// hands it to the runner.
class TestSurface {
public:
    enum Api { Desktop, Compatibility, Es };
    explicit TestSurface(int width = 320, int height = 180, Api api = Desktop);
    GraphicsContext& context() { return context_; }
    bool valid() const { return valid_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    EGLGraphicsContext context_;
    int width_;
    int height_;
    bool valid_ = false;
};

// A cancel from another thread, this long after the load or the run began.
struct CancelPlan {
    enum Phase { Never, WhileLoading, WhileRunning };
    Phase phase = Never;
    std::chrono::milliseconds after{0};
};

struct EngineOutcome {
    // The load left an OK result and the test ran.
    bool ran = false;
    tfw::ResultGroup group;
    // Wall-clock seconds that the run took, and when the load and the run
    // returned.
    double runSeconds = 0;
    std::chrono::steady_clock::time_point loadEnd;
    std::chrono::steady_clock::time_point runEnd;
    // When the planned cancel was issued; the epoch when it was not.
    std::chrono::steady_clock::time_point cancelledAt;
    // Some context was still current on the worker thread after the load or
    // the run.
    bool leftCurrent = false;
};

// Loads the descriptor's test from the built plug-in through the service's
// test runner and runs it, on a worker thread as a session does, with the
// descriptor's environment sized to the surface, cancelling it as planned.
EngineOutcome runEngine(TestSurface& surface, tfw::Descriptor descriptor, CancelPlan cancel = CancelPlan());

// Milliseconds from the cancel to the end of the phase it was issued in.
double cancelLatencyMs(const EngineOutcome& outcome, CancelPlan::Phase phase);

// The GL objects named 1 to 1000 still alive in the context, as "texture 3",
// and "program in use" when one is; makes the context current on the calling
// thread and detaches it again.
std::vector<std::string> contextLeftovers(TestSurface& surface);

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();

private:
    std::string name_;
};
