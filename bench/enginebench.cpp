/*
 * Runs an embedded test in one of two ways and wraps both as Google Benchmark cases: through the
 * test runner and its plug-in, or through a plain loop that drives the same workload directly. A
 * BenchSurface owns one desktop GL context, detached after creation. Each run makes that context
 * current on a worker thread of its own and joins the thread before returning, so runs follow one
 * another. runEngine turns the runner's first result into a BenchRun, while runReference times
 * frames itself and counts the last frame fractionally. The statistics helpers summarize the
 * scores and frame counts those runs produce.
 */
#include "enginebench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

#include "datagateway.h"
#include "eglgraphicscontext.h"
#include "glfwgraphicscontext.h"
#include "glfwgraphicswindow.h"
#include "glhelpers.h"
#include "heapsettings.h"
#include "testrunner.h"
#include "workload.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sizes the test to the surface and sets its play time. With Frames::Same, single_frame takes the
// test's start_animation_time (0 if absent), and max_rendered_frames is raised to 1 << 30
// (1,073,741,824) so that the play time, not a frame cap, ends the run.
tfw::Descriptor descriptorFor(const BenchSurface& surface, const std::string& testId, int playMs,
                              Frames frames = Frames::Animated) {
    DataGateway data;
    tfw::Descriptor descriptor = data.loadDescriptor(testId);
    descriptor.env.width = surface.width();
    descriptor.env.height = surface.height();
    descriptor.raw_config["play_time"] = playMs;
    if (frames == Frames::Same) {
        // A single frame drawn again until the play time ends.
        descriptor.raw_config["single_frame"] = descriptor.getRawNumber("start_animation_time", 0);
        descriptor.raw_config["max_rendered_frames"] = 1 << 30;
    }
    return descriptor;
}

// The workload behind an embedded test id, as the plug-in's factories make it.
std::unique_ptr<vistrel40::Workload> workloadFor(const std::string& testId) {
    // Drops a trailing "_off" so that both forms of an id reach the same factory. For
    // "gl_alu2_off" (11 characters), rfind gives 7 = 11 - 4, which leaves "gl_alu2". For
    // "gl_fernwood", rfind finds nothing and the whole id is kept.
    const std::string family =
        testId.substr(0, testId.rfind("_off") == testId.size() - 4 ? testId.size() - 4 : testId.size());
    // Each "2" family asks its factory for level 2, and the plain family asks for level 1.
    if (family == "gl_alu" || family == "gl_alu2") {
        return vistrel40::makeAluWorkload(family == "gl_alu2" ? 2 : 1);
    }
    if (family == "gl_fill" || family == "gl_fill2") {
        return vistrel40::makeFillWorkload(family == "gl_fill2" ? 2 : 1);
    }
    if (family == "gl_driver" || family == "gl_driver2") {
        return vistrel40::makeDriverWorkload(family == "gl_driver2" ? 2 : 1, 0);
    }
    if (family == "gl_fernwood") {
        return vistrel40::makeSceneWorkload(vistrel40::SceneTier::Fernwood);
    }
    // Any other family has no reference loop.
    throw std::runtime_error("no reference loop for " + testId);
}

// Elapsed time as a double, so sub-millisecond frame times keep their fraction.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// Defined here so that the header only forward-declares it.
struct BenchSurface::Window {
    GLFWGraphicsWindow window;
};

// With a window, the GL 4.3 core context is made from the window's handle. Otherwise an EGL
// pbuffer context of the given size is made, and a failed init throws. Both paths end detached, so
// a worker thread can make the context current.
BenchSurface::BenchSurface(int width, int height, bool window) : width_(width), height_(height) {
    if (window) {
        window_ = std::make_unique<Window>();
        window_->window.create(width, height, "engine benchmark", false,
                               {tfw::ApiDefinition(tfw::ApiDefinition::GL, 4, 3)}, "desktop_core", false);
        context_ = std::make_unique<GLFWGraphicsContext>(window_->window.handle(), false);
    } else {
        auto egl = std::make_unique<EGLGraphicsContext>();
        egl->setConfig(GraphicsConfig{8, 8, 8, -1, 24, -1, -1, false});
        egl->setVersion(4, 3);
        egl->setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
        if (!egl->initWithPbuffer(width, height)) {
            throw std::runtime_error("no OpenGL context");
        }
        context_ = std::move(egl);
    }
    context_->detachThread();
}

BenchSurface::~BenchSurface() {
    // The context goes first, before the window whose handle it was made from.
    context_.reset();
    if (window_) {
        window_->window.destroy();
    }
}

// The worker loads the test on the given context and runs it only when the load's first result is
// OK. Otherwise getResult returns the load's failure. The join comes before getResult, so the
// runner has finished and the lambda's references have not outlived the call.
tfw::ResultGroup runThroughRunner(GraphicsContext& context, const tfw::Descriptor& descriptor) {
    // Another build's plug-in may be measured against this one's reference.
    const char* pluginDir = std::getenv("ENGINE_BENCH_PLUGIN_DIR");
    TestRunner runner;
    std::thread worker([&] {
        // An unset or empty variable falls back to this build's plug-in directory.
        runner.loadTest(pluginDir && *pluginDir ? pluginDir : VISTREL40_PLUGIN_DIR, descriptor, &context);
        const tfw::ResultGroup loaded = runner.getResult();
        if (!loaded.results.empty() && loaded.results[0].status == tfw::Result::OK) {
            runner.run();
        }
    });
    worker.join();
    return runner.getResult();
}

BenchRun runEngine(BenchSurface& surface, const std::string& testId, int playMs, Frames frames) {
    const tfw::ResultGroup group =
        runThroughRunner(surface.context(), descriptorFor(surface, testId, playMs, frames));
    BenchRun run;
    // An empty or failed result leaves ok false and every number zero.
    if (group.results.empty() || group.results[0].status != tfw::Result::OK) {
        return run;
    }
    const tfw::Result& result = group.results[0];
    run.ok = true;
    run.score = result.score;
    run.unit = result.unit;
    run.measuredMs = result.measured_time;
    // The reported rate is the frames over the measured time.
    run.frames = result.gfx_result.fps * result.measured_time / 1000;
    return run;
}

BenchRun runReference(BenchSurface& surface, const std::string& testId, int playMs) {
    const tfw::Descriptor descriptor = descriptorFor(surface, testId, playMs);
    const vistrel40::RunSettings settings = vistrel40::RunSettings::fromDescriptor(descriptor);
    // An off-screen test renders at its own off-screen size rather than the surface's.
    const int width = settings.offscreen ? settings.offscreenWidth : surface.width();
    const int height = settings.offscreen ? settings.offscreenHeight : surface.height();
    BenchRun run;
    std::thread worker([&] {
        GraphicsContext& context = surface.context();
        // If the context cannot be made current, run stays not ok.
        if (!context.makeCurrent()) {
            return;
        }
        // The engine's own heap settings, so that the reference pays what it pays.
        vistrel40::keepFreedMemory();
        const vistrel40::GlInfo gl = vistrel40::GlInfo::ofCurrentContext();
        vistrel40::GlPool pool;
        vistrel40::RenderTarget target;
        std::unique_ptr<vistrel40::Workload> workload = workloadFor(testId);
        // Nothing sets this flag, so loading and the gate run to completion.
        const std::atomic<bool> cancelled{false};
        std::string error;
        if (target.create(pool, width, height) && workload->load(pool, gl, width, height, cancelled, error)) {
            // A gate told that frames are short never cuts one.
            vistrel40::FrameGate whole(cancelled);
            auto frame = [&](double timeMs) {
                whole.beginFrame(0);
                target.bind();
                workload->render(timeMs, width, height, whole);
                glFinish();
            };
            // Drawn before the start is taken, so its cost stays out of the count.
            frame(settings.startAnimationMs);
            const auto start = Clock::now();
            double lastEnd = 0;
            while (true) {
                // The animation time advances with wall time from the test's start time.
                frame(settings.startAnimationMs + millisecondsSince(start));
                const double end = millisecondsSince(start);
                if (end >= playMs) {
                    // Only the crossing frame's share inside the play time counts. With playMs
                    // 2000, lastEnd 1990 and end 2010, it adds (2000 - 1990) / (2010 - 1990) =
                    // 0.5. If the first timed frame already crosses, lastEnd is 0 and the share is
                    // playMs / end.
                    run.frames += (playMs - lastEnd) / (end - lastEnd);
                    break;
                }
                run.frames += 1;
                lastEnd = end;
            }
            run.ok = true;
            run.measuredMs = playMs;
            run.score = run.frames;
            run.unit = "Frames";
        }
        // Runs whether or not loading succeeded, so the pool is emptied and the context is free
        // for the next run's thread.
        pool.releaseAll();
        context.detachThread();
    });
    worker.join();
    return run;
}

void registerEngineAndReference(BenchSurface& surface, const std::vector<std::string>& testIds, int playMs,
                                RunObserver seen) {
    // The lambda copies testId, engine, playMs and seen because it outlives this loop. surface is
    // held by reference and must outlive RunSpecifiedBenchmarks.
    for (const std::string& testId : testIds) {
        for (const bool engine : {true, false}) {
            auto measure = [&surface, testId, engine, playMs, seen](benchmark::State& state) {
                for (auto _ : state) {
                    const BenchRun run =
                        engine ? runEngine(surface, testId, playMs) : runReference(surface, testId, playMs);
                    if (!run.ok) {
                        // A failed run marks the case as errored, and no time or counter is
                        // recorded for it.
                        state.SkipWithError("the run failed");
                        break;
                    }
                    // Manual time in seconds per frame: for example, 2000 ms over 119 frames gives
                    // 0.0168 s. With Iterations(1), each repetition is exactly one run.
                    state.SetIterationTime(run.msPerFrame() / 1000);
                    state.counters["score"] = run.score;
                    if (seen) {
                        seen(testId, engine, run);
                    }
                }
            };
            benchmark::RegisterBenchmark(((engine ? "engine/" : "reference/") + testId).c_str(), measure)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

double mean(const std::vector<double>& values) {
    // An empty list gives 0 rather than dividing by zero.
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// Sample standard deviation (n - 1) over the mean, in percent. For {9, 10, 11}: mean 10, squares
// 2, sqrt(2 / 2) = 1, giving 10 %. Fewer than two values, or a zero mean, give 0.
double coefficientOfVariation(const std::vector<double>& values) {
    const double m = mean(values);
    if (values.size() < 2 || m == 0) {
        return 0;
    }
    double squares = 0;
    for (double v : values) {
        squares += (v - m) * (v - m);
    }
    return 100 * std::sqrt(squares / (values.size() - 1)) / m;
}

// Taken by value, so the sort leaves the caller's vector as it was. An even count averages the two
// middle values: {1, 2, 3, 4} gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

struct Line {
    double intercept;
    double slope;
};

// Ordinary least squares. For x {1, 2, 3} and y {2, 4, 6}: sums 6, 12, 14 and 28, so the slope is
// (84 - 72) / (42 - 36) = 2 and the intercept (12 - 2 · 6) / 3 = 0.
Line freeLine(const std::vector<double>& x, const std::vector<double>& y) {
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        sumX += x[i];
        sumY += y[i];
        sumXX += x[i] * x[i];
        sumXY += x[i] * y[i];
    }
    const double slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    return {(sumY - slope * sumX) / n, slope};
}

std::vector<double> medians(const std::vector<std::vector<double>>& runs) {
    std::vector<double> result;
    for (const std::vector<double>& r : runs) {
        result.push_back(median(r));
    }
    return result;
}

// The 5th and 95th percentiles of the free line's intercept.
std::pair<double, double> interceptInterval(const std::vector<double>& x,
                                            const std::vector<std::vector<double>>& runs) {
    // The fixed seed makes the interval the same on every call with the same data. Each of the
    // 4000 draws resamples every play time's runs with replacement, keeping their count.
    std::mt19937 random(1);
    std::vector<double> intercepts;
    for (int draw = 0; draw < 4000; ++draw) {
        std::vector<std::vector<double>> again;
        for (const std::vector<double>& r : runs) {
            std::uniform_int_distribution<size_t> pick(0, r.size() - 1);
            std::vector<double> drawn;
            for (size_t i = 0; i < r.size(); ++i) {
                drawn.push_back(r[pick(random)]);
            }
            again.push_back(drawn);
        }
        intercepts.push_back(freeLine(x, medians(again)).intercept);
    }
    std::sort(intercepts.begin(), intercepts.end());
    // Of the 4000 sorted intercepts, index 200 and index 3800 serve as the 5th and 95th
    // percentiles.
    return {intercepts[intercepts.size() / 20], intercepts[intercepts.size() * 19 / 20]};
}

}  // namespace

void printPlayTimeFit(const std::string& testId, const std::vector<double>& playSeconds,
                      const std::vector<std::vector<double>>& frames) {
    const std::vector<double> middle = medians(frames);
    double st = 0, tt = 0;
    for (size_t i = 0; i < playSeconds.size(); ++i) {
        st += playSeconds[i] * middle[i];
        tt += playSeconds[i] * playSeconds[i];
    }
    // The least-squares slope through the origin, Σtm / Σt². For t {1, 2} and medians {60, 120}:
    // 300 / 5 = 60 frames per second.
    const double slope = st / tt;
    const Line line = freeLine(playSeconds, middle);
    const auto interval = interceptInterval(playSeconds, frames);
    std::printf(
        "%s: %.2f frames per second through the origin; free line %+.2f + %.2f per second, intercept "
        "90 %% interval %+.2f ... %+.2f\n",
        testId.c_str(), slope, line.intercept, line.slope, interval.first, interval.second);
    double worst = 0;
    for (size_t i = 0; i < playSeconds.size(); ++i) {
        // Percent by which a median departs from that line. For 61 frames at 1 s with a slope of
        // 60, this gives +1.67 %. worst keeps the largest magnitude.
        const double deviation = 100 * (middle[i] / (slope * playSeconds[i]) - 1);
        worst = std::max(worst, std::fabs(deviation));
        std::printf("  %4.0f s: %8.2f frames (median of %zu), %+6.2f %% from the line, runs vary %.2f %%\n",
                    playSeconds[i], middle[i], frames[i].size(), deviation,
                    coefficientOfVariation(frames[i]));
    }
    std::printf("  largest deviation %.2f %%\n", worst);
}
