#pragma once

// What the engine benchmarks share: a run of an embedded test through the
// service's test runner and the plug-in, and the plain reference loop that
// draws the same test with the plug-in's own shaders and calls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "descriptor.h"
#include "graphicscontext.h"
#include "resultgroup.h"

// One run: the score with its unit, the frames over the measured time and
// what one frame cost.
struct BenchRun {
    bool ok = false;
    double score = 0;
    std::string unit;
    // Frames counted over the measured time (fractional for a run that the
    // play time ended).
    double frames = 0;
    double measuredMs = 0;
    double msPerFrame() const { return frames > 0 ? measuredMs / frames : 0; }
};

// A desktop OpenGL 4.3 core context, detached from the calling thread: on
// a pbuffer of the given size, or in a window of that size when `window` is
// true (which needs an X display).
class BenchSurface {
public:
    BenchSurface(int width, int height, bool window);
    ~BenchSurface();
    GraphicsContext& context() { return *context_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Window;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GraphicsContext> context_;
    int width_;
    int height_;
};

// Loads and runs the descriptor's test through the test runner on a worker
// thread, as a session does, with the plug-in of this build or the one in
// the directory ENGINE_BENCH_PLUGIN_DIR names; the runner's result.
tfw::ResultGroup runThroughRunner(GraphicsContext& context, const tfw::Descriptor& descriptor);

// How the frames of a run differ: as the test animates them, or every frame
// the first one again (the same work every frame, as a harness check needs
// where the scene's cost changes along its animation).
enum class Frames { Animated, Same };

// The embedded test through the test runner and the plug-in (this build's,
// or the one in the directory ENGINE_BENCH_PLUGIN_DIR names), with its own
// render size, for `playMs` of play.
BenchRun runEngine(BenchSurface& surface, const std::string& testId, int playMs,
                   Frames frames = Frames::Animated);

// The plain loop for the same test and render size: one unmeasured frame,
// then frames drawn whole (each pass in one call) with one finish each, for
// `playMs`; the frame that crosses the play time counts for its share
// inside it, as the engine counts. The score counts frames.
BenchRun runReference(BenchSurface& surface, const std::string& testId, int playMs);

// Registers the Google Benchmark cases "engine/<test id>" and
// "reference/<test id>" for each test: one run an iteration, timed by its
// milliseconds per frame, with its score as a counter; `seen` is told of
// every run.
using RunObserver = std::function<void(const std::string& testId, bool engine, const BenchRun& run)>;
void registerEngineAndReference(BenchSurface& surface, const std::vector<std::string>& testIds, int playMs,
                                RunObserver seen);

// Mean, and standard deviation over mean in percent.
double mean(const std::vector<double>& values);
double coefficientOfVariation(const std::vector<double>& values);
double median(std::vector<double> values);

// Frames counted at each play time (seconds), several runs each: prints the
// medians, the line through the origin fitted to them with each point's
// deviation from it and the runs' coefficient of variation (a point cannot
// sit closer to the line than its runs' spread allows, over the square root
// of their number), and the free line fitted to them with a 90 % bootstrap
// interval of its intercept (the runs of every play time drawn again with
// replacement). A fixed loss per run shows as an intercept below zero.
void printPlayTimeFit(const std::string& testId, const std::vector<double>& playSeconds,
                      const std::vector<std::vector<double>>& frames);
