#include "engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "error.h"
#include "frameclock.h"
#include "graphicscontext.h"
#include "heapsettings.h"
#include "linuxruntimeinfo.h"
#include "pngfile.h"

namespace vistrel40 {

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Off-screen runs show their picture this often, so that the screen proves
// the test is alive without the copy weighing on the score.
const double kOffscreenShowIntervalMs = 500;

// Frames per second over time: at most about a hundred points, each the
// rate over a run of consecutive frames, so slow frames never leave a window
// without a value.
tfw::Chart fpsChart(const std::vector<double>& frameEndsMs) {
    tfw::Chart chart;
    chart.chart_id = "fps";
    chart.domain_axis = "s";
    chart.sample_axis = "FPS";
    // The name is the axis title the user reads, so it carries the unit.
    chart.domain.name = "Time (s)";
    tfw::Samples fps;
    fps.name = "FPS";
    const size_t step = std::max<size_t>(1, frameEndsMs.size() / 100);
    double begin = 0;
    for (size_t last = step - 1; last < frameEndsMs.size(); last += step) {
        const double end = frameEndsMs[last];
        chart.domain.values.push_back(end / 1000);
        fps.values.push_back(step * 1000 / std::max(end - begin, 1e-3));
        begin = end;
    }
    chart.values.push_back(fps);
    return chart;
}

// OpenGL ES has time stamps only through an extension whose clock may jump
// unannounced; there the frame ends come from the fences.
bool hasTimestamps(const GlInfo& gl) {
    return gl.desktop && (gl.version >= 33 || gl.hasExtension("GL_ARB_timer_query"));
}

std::string apiName(bool desktop) {
    return desktop ? "OpenGL" : "OpenGL ES";
}

}  // namespace

std::string needsVersion(const GlInfo& gl, int desktopVersion, int esVersion, const char* feature) {
    if (gl.atLeast(desktopVersion, esVersion)) {
        return std::string();
    }
    const int needed = gl.desktop ? desktopVersion : esVersion;
    return std::string(feature) + " needs " + apiName(gl.desktop) + " " + std::to_string(needed / 10) + "." +
           std::to_string(needed % 10) + "; the context offers " + gl.describe();
}

std::string needsSimpleShading(const GlInfo& gl, const char* feature) {
    if (!gl.desktop || gl.version >= 33 || gl.version < 30) {
        return needsVersion(gl, 33, 30, feature);
    }
    const char* missing = !gl.hasExtension("GL_ARB_explicit_attrib_location")
                              ? "GL_ARB_explicit_attrib_location"
                          : gl.version < 32 && !gl.hasExtension("GL_ARB_sync") ? "GL_ARB_sync"
                                                                               : nullptr;
    return missing ? std::string(feature) + " needs " + missing + " on " + gl.describe() : std::string();
}

Engine::Engine(WorkloadFactory factory) : factory_(std::move(factory)) {}

void Engine::setGraphicsContext(GraphicsContext* context) {
    context_ = context;
}

void Engine::setDescriptor(const std::string& descriptorJson) {
    descriptorError_.clear();
    try {
        qel::JsonValue json;
        json.parse(descriptorJson.c_str(), qel::throwOnError);
        tfw::Descriptor read;
        read.fromJson(json);
        descriptor_ = read;
    } catch (const std::exception& e) {
        descriptorError_ = std::string("The descriptor cannot be read: ") + e.what();
    }
}

void Engine::cancel() {
    cancelled_ = true;
}

bool Engine::isCancelled() {
    return cancelled_;
}

bool Engine::failInit(tfw::Result::Status status, const std::string& error) {
    status_ = status;
    error_ = error;
    gate_.reset();
    pool_.releaseAll();
    workload_.reset();
    context_->detachThread();
    group_ = tfw::ResultGroup();
    group_.test_id = descriptor_.test_id;
    group_.addResult(baseResult());
    return false;
}

std::string Engine::incompatibility() const {
    const tfw::ApiDefinition::Type wanted = gl_.desktop ? tfw::ApiDefinition::GL : tfw::ApiDefinition::ES;
    const std::vector<tfw::ApiDefinition>& versions = descriptor_.env.graphics.versions;
    if (!versions.empty()) {
        const auto match = std::find_if(versions.begin(), versions.end(),
                                        [wanted](const tfw::ApiDefinition& v) { return v.type == wanted; });
        if (match == versions.end()) {
            return "The test does not run on " + apiName(gl_.desktop);
        }
        if (gl_.version < match->major * 10 + match->minor) {
            return "The test needs " + apiName(gl_.desktop) + " " + std::to_string(match->major) + "." +
                   std::to_string(match->minor) + "; the context offers " + gl_.describe();
        }
    }
    return workload_->missingFeature(gl_);
}

bool Engine::init() {
    const auto start = Clock::now();
    loaded_ = false;
    group_ = tfw::ResultGroup();
    if (!descriptorError_.empty() || !context_) {
        status_ = tfw::Result::FAILED;
        error_ = context_ ? descriptorError_ : "No graphics context was given";
        group_.test_id = descriptor_.test_id;
        group_.addResult(baseResult());
        return false;
    }
    if (!context_->makeCurrent()) {
        return failInit(tfw::Result::FAILED, "The graphics context cannot be made current");
    }
    keepFreedMemory();
    gl_ = GlInfo::ofCurrentContext();
    settings_ = RunSettings::fromDescriptor(descriptor_);
    if (!settings_.problem.empty()) {
        return failInit(tfw::Result::FAILED, settings_.problem);
    }
    workload_ = factory_(settings_);
    const std::string reason = incompatibility();
    if (!reason.empty()) {
        return failInit(tfw::Result::INCOMPATIBLE, reason);
    }

    // The default framebuffer's first viewport is the surface size.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    surfaceWidth_ = descriptor_.env.width > 0 ? descriptor_.env.width : viewport[2];
    surfaceHeight_ = descriptor_.env.height > 0 ? descriptor_.env.height : viewport[3];
    const int width = settings_.offscreen ? settings_.offscreenWidth : surfaceWidth_;
    const int height = settings_.offscreen ? settings_.offscreenHeight : surfaceHeight_;
    if (width <= 0 || height <= 0) {
        return failInit(tfw::Result::FAILED, "The render size " + std::to_string(width) + "x" +
                                                 std::to_string(height) + " is empty");
    }
    if (!target_.create(pool_, width, height)) {
        return failInit(tfw::Result::FAILED, "The render target of " + std::to_string(width) + "x" +
                                                 std::to_string(height) + " is incomplete");
    }
    if (cancelled_) {
        return failInit(tfw::Result::CANCELLED, std::string());
    }
    std::string error;
    if (!workload_->load(pool_, gl_, width, height, cancelled_, error)) {
        return failInit(tfw::Result::FAILED, error);
    }
    if (cancelled_) {
        return failInit(tfw::Result::CANCELLED, std::string());
    }
    // Drivers that build shader code on first use would charge it to the
    // first measured frame; one unmeasured frame makes the load pay for it.
    // Its length plans how the first measured frame is cut.
    const auto warmUpStart = Clock::now();
    gate_ = std::make_unique<FrameGate>(cancelled_, hasTimestamps(gl_));
    gate_->beginFrame(-1);
    target_.bind();
    workload_->render(settings_.startAnimationMs, width, height, *gate_);
    gate_->endFrame();
    gate_->finish();
    gate_->takeFinishedFrames();
    warmUpMs_ = millisecondsSince(warmUpStart);
    if (cancelled_) {
        return failInit(tfw::Result::CANCELLED, std::string());
    }
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return failInit(tfw::Result::FAILED, "Out of graphics memory while loading");
    }
    loadTimeMs_ = static_cast<int>(millisecondsSince(start));
    loaded_ = true;
    gate_->releaseIdleQueries();
    // Run may come on another thread.
    context_->detachThread();
    return true;
}

void Engine::present(bool everyFrame, Clock::time_point& lastShown) {
    if (!everyFrame && millisecondsSince(lastShown) < kOffscreenShowIntervalMs) {
        return;
    }
    lastShown = Clock::now();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, surfaceWidth_, surfaceHeight_,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    context_->swapBuffers();
}

RunStats Engine::frameLoop(FrameLog& log) {
    RunStats stats;
    stats.width = target_.width;
    stats.height = target_.height;
    const bool single = settings_.singleFrameMs >= 0;
    int maxFrames = settings_.maxRenderedFrames;
    if (single && maxFrames == 0) {
        maxFrames = 1;
    }
    tfw::LinuxRuntimeInfo runtime;
    const double batteryStart = settings_.batteryChargeDrop > 0 ? runtime.getBatteryLevel() : -1;

    // The first copy to the window costs far more than the later ones (the
    // window system sets up the surface): the warm-up frame pays for it
    // before the clock starts.
    Clock::time_point lastShown;
    present(true, lastShown);
    glFinish();

    // The gate of the warm-up frame, which knows how that frame could be cut.
    FrameGate& gate = *gate_;
    // The first frame issued primes the pipeline and is not measured: the
    // clock starts when it ends, with the first measured frame already
    // issued behind it. A frame issued into an idle pipeline would take the
    // time to issue it on top of its own, a loss of about a frame per run.
    const auto animationStart = Clock::now();
    const double loopStartMs = gate.nowMs();
    FrameClock clock(settings_.endless ? FrameClock::kEndless : settings_.playTimeMs, maxFrames, warmUpMs_);
    double lastBatteryQuery = 0;
    // Measured frames issued; the priming frame comes first and shows the
    // first measured frame's picture.
    int submitted = -1;
    while (!cancelled_ && !clock.over() && (maxFrames == 0 || submitted < maxFrames)) {
        const auto frameStart = Clock::now();
        double time = settings_.startAnimationMs + millisecondsSince(animationStart);
        if (single) {
            time = settings_.singleFrameMs;
        } else if (settings_.frameStepMs > 0) {
            time = settings_.startAnimationMs + std::max(0, submitted) * settings_.frameStepMs;
        }
        gate.beginFrame(clock.planMs());
        target_.bind();
        workload_->render(time, target_.width, target_.height, gate);
        if (cancelled_) {
            // A frame cut short is no frame.
            break;
        }
        present(!settings_.offscreen, lastShown);
        gate.endFrame();
        ++submitted;
        if (clock.add(gate.takeFinishedFrames())) {
            break;
        }
        if (batteryStart >= 0 && clock.lastEndMs() - lastBatteryQuery >= settings_.batteryQueryMs) {
            lastBatteryQuery = clock.lastEndMs();
            if (batteryStart - runtime.getBatteryLevel() >= settings_.batteryChargeDrop) {
                break;
            }
        }
        if (settings_.fpsLimit > 0) {
            const auto due =
                frameStart + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(1000 / settings_.fpsLimit));
            // Short naps, so that a cancel is seen within a frame at any limit.
            while (!cancelled_ && Clock::now() < due) {
                std::this_thread::sleep_for(
                    std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(20)));
            }
        }
    }
    // Waiting for the GPU makes the last frames finished frames; one issued
    // after the play time ended is not counted.
    gate.finish();
    if (!cancelled_) {
        clock.add(gate.takeFinishedFrames());
        clock.finish();
    }
    stats.frames = clock.frames();
    stats.countedFrames = clock.countedFrames();
    stats.measuredMs = clock.playTimeEnded() ? settings_.playTimeMs
                       : clock.frames() > 0
                           ? clock.lastEndMs()
                           : gate.nowMs() - (clock.started() ? clock.startMs() : loopStartMs);
    log.frameTimesMs = clock.frameTimesMs();
    log.frameEndsMs = clock.frameEndsMs();
    return stats;
}

void Engine::run() {
    const auto start = Clock::now();
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    if (!context_->makeCurrent()) {
        status_ = tfw::Result::FAILED;
        error_ = "The graphics context cannot be made current";
        finishResults(RunStats(), 0, FrameLog(), -1, -1);
        return;
    }
    tfw::LinuxRuntimeInfo runtime;
    const double batteryStart = settings_.battery ? runtime.getBatteryLevel() : -1;
    FrameLog log;
    RunStats stats = frameLoop(log);
    const double batteryEnd = settings_.battery ? runtime.getBatteryLevel() : -1;

    const char* screenshot = std::getenv("VISTREL_SCREENSHOT");
    if (!cancelled_ && stats.frames > 0 && (workload_->wantsLastFrame() || (screenshot && *screenshot))) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
        stats.lastFrame = readPixels(target_.width, target_.height);
        if (screenshot && *screenshot) {
            pngfile::Pixels pixels;
            pixels.width = target_.width;
            pixels.height = target_.height;
            pixels.rgba = stats.lastFrame.data();
            pixels.bottomRowFirst = true;
            pixels.keepAlpha = false;
            pngfile::write(screenshot, pixels);
        }
    }
    elapsedTimeMs_ = static_cast<int>(millisecondsSince(start));
    // Scoring may take long on the CPU, and a cancel can still end it.
    const double score = cancelled_ ? 0 : workload_->score(stats, cancelled_);
    status_ = cancelled_ ? tfw::Result::CANCELLED : tfw::Result::OK;
    error_.clear();
    finishResults(stats, score, log, batteryStart, batteryEnd);

    gate_.reset();
    pool_.releaseAll();
    workload_.reset();
    context_->detachThread();
}

tfw::Result Engine::baseResult() const {
    tfw::Result result;
    result.test_id = descriptor_.test_id;
    result.result_id = descriptor_.test_id;
    result.status = status_;
    result.error_string = error_;
    result.load_time = loadTimeMs_;
    result.elapsed_time = elapsedTimeMs_;
    result.desc = descriptor_;
    return result;
}

void Engine::finishResults(const RunStats& stats, double score, const FrameLog& log, double batteryStart,
                           double batteryEnd) {
    group_ = tfw::ResultGroup();
    group_.test_id = descriptor_.test_id;
    tfw::Result result = baseResult();
    result.measured_time = static_cast<int>(stats.measuredMs);
    if (workload_) {
        result.unit = workload_->unit();
    }
    if (status_ == tfw::Result::OK) {
        result.score = score;
    }
    tfw::GfxResult& gfx = result.gfx_result;
    gfx.frame_count = stats.frames;
    gfx.fps = stats.measuredMs > 0 ? stats.countedFrames * 1000 / stats.measuredMs : 0;
    gfx.vendor = gl_.vendor;
    gfx.renderer = gl_.renderer;
    gfx.graphics_version = gl_.versionText;
    gfx.surface_width = stats.width;
    gfx.surface_height = stats.height;
    gfx.frametimes = log.frameTimesMs;

    if (!settings_.battery) {
        group_.addResult(result);
    } else {
        tfw::Result performance = result;
        performance.result_id = descriptor_.test_id + "_performance";
        performance.unit = "Frame";
        group_.addResult(performance);

        tfw::Result lifetime = result;
        lifetime.result_id = descriptor_.test_id + "_lifetime";
        lifetime.unit = "min";
        lifetime.score = -1;
        if (status_ == tfw::Result::OK) {
            const double drop = batteryStart - batteryEnd;
            if (batteryStart < 0 || batteryEnd < 0) {
                lifetime.status = tfw::Result::INCOMPATIBLE;
                lifetime.error_string = "No battery: the lifetime cannot be estimated";
            } else if (drop <= 0) {
                lifetime.status = tfw::Result::INCOMPATIBLE;
                lifetime.error_string =
                    "The battery level did not fall during the run: run on battery power for longer";
            } else {
                // The level fell linearly while the scene looped: the whole
                // charge would last this long.
                lifetime.score = stats.measuredMs / 60000 * batteryStart / drop;
            }
        }
        group_.addResult(lifetime);
    }
    if (stats.frames > 0) {
        group_.addChart(fpsChart(log.frameEndsMs));
    }
}

std::string Engine::getResult() {
    if (group_.results.empty()) {
        status_ = tfw::Result::FAILED;
        error_ = "The test has not run";
        group_.test_id = descriptor_.test_id;
        group_.addResult(baseResult());
    }
    return group_.toJson().toString();
}

}  // namespace vistrel40
