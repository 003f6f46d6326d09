#pragma once

#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "frameclock.h"

namespace vistrel40 {

// Paces the GPU work of a run, frame by frame. A short frame goes to the GPU
// whole, with one fence at its end, while the next frame is issued: cutting
// it would add flushes and waits that change what is measured. A frame whose
// predecessor took longer than the cancel budget is cut into pieces of about
// that budget each, so that a cancel waits for a piece rather than for the
// whole frame. At most two pieces or frames are ever queued.
class FrameGate {
public:
    using Clock = std::chrono::steady_clock;

    // Frames that took longer than this are cut into pieces this long.
    static constexpr double kCancelBudgetMs = 50;

    // With `gpuTimestamps` (the context has timer queries) a frame's end is
    // the GPU's own time stamp at its end, otherwise when its fence is seen
    // signalled. Needs the context current.
    explicit FrameGate(const std::atomic<bool>& cancelled, bool gpuTimestamps = false);
    // Forgets what is still queued; the frame loop finishes first.
    ~FrameGate();
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    // Starts a frame planned from the last one's length in milliseconds; a
    // negative length (nothing known yet) cuts the frame as finely as the
    // workload allows.
    void beginFrame(double lastFrameMs);
    // A point where the frame may be cut; false once the run is cancelled,
    // when the frame should stop drawing.
    bool next();
    // Draws a full-screen pass, in horizontal bands of the viewport when the
    // frame is cut (scissored to each band: the pixels are those of one
    // pass). False once the run is cancelled.
    bool inBands(int width, int height, const std::function<void()>& draw);
    // Ends the frame with a fence and waits until at most that fence is
    // queued.
    void endFrame();
    // Waits until every frame is done.
    void finish();
    bool cancelled() const { return cancelled_; }

    // When each frame ended since the last call, in order. A frame ends when
    // its last fence signals.
    std::vector<FrameEnd> takeFinishedFrames();
    // Deletes the time stamp queries no frame in flight holds, while the
    // context is current: a gate that outlives its context's hand-back (a
    // test loaded, then skipped) must not call GL from its destructor.
    void releaseIdleQueries();
    // Now on the clock of the frame ends.
    double nowMs() const;

private:
    struct Fence {
        GLsync sync;
        bool endsFrame;
        // The time stamp query just before the fence of a frame's end; 0 when
        // there is none.
        GLuint timestamp;
    };
    enum class Cut { Whole, Budget, Finest };

    void cut(bool endsFrame);
    void waitUntilQueued(size_t queued);
    // Where the frame that the fence ends ended.
    FrameEnd frameEnd(const Fence& fence, bool foundSignalled);

    const std::atomic<bool>& cancelled_;
    std::deque<Fence> fences_;
    const bool gpuTimestamps_;
    // The same moment on the GPU's clock (nanoseconds) and on the CPU's.
    GLint64 gpuOrigin_ = 0;
    Clock::time_point origin_;
    std::vector<GLuint> freeQueries_;
    std::vector<FrameEnd> finished_;
    Cut mode_ = Cut::Finest;
    // The estimated GPU time of one cutting point (a `next` or a pass) of
    // this frame, and of the work issued since the last cut.
    double pointMs_ = 0;
    double uncutMs_ = 0;
    // GL work was issued since the last fence.
    bool issued_ = false;
    // Cutting points of this frame and the last, which share its length.
    int points_ = 0;
    int lastPoints_ = 0;
};

}  // namespace vistrel40
