#include "framegate.h"

#include <algorithm>
#include <cmath>

namespace vistrel40 {

namespace {

// Whole 64-pixel tile rows per band, the unit that tiled rasterizers work in.
const int kTileRows = 64;
// Bands of about this many pixels when nothing is known of the frame, so
// that a smaller frame is cut into fewer pieces.
const int kFinestBandPixels = 1 << 18;

// A fence is waited for in slices this long, at most this many.
const GLuint64 kWaitSliceNs = 20000000;
const int kWaitSlices = 3000;

int roundUpToTiles(int rows) {
    return std::max(kTileRows, (rows + kTileRows - 1) / kTileRows * kTileRows);
}

}  // namespace

FrameGate::FrameGate(const std::atomic<bool>& cancelled, bool gpuTimestamps)
    : cancelled_(cancelled), gpuTimestamps_(gpuTimestamps) {
    if (gpuTimestamps_) {
        glGetInteger64v(GL_TIMESTAMP, &gpuOrigin_);
    }
    origin_ = Clock::now();
}

FrameGate::~FrameGate() {
    for (const Fence& fence : fences_) {
        glDeleteSync(fence.sync);
        if (fence.timestamp) {
            freeQueries_.push_back(fence.timestamp);
        }
    }
    releaseIdleQueries();
}

void FrameGate::releaseIdleQueries() {
    if (!freeQueries_.empty()) {
        glDeleteQueries(static_cast<GLsizei>(freeQueries_.size()), freeQueries_.data());
        freeQueries_.clear();
    }
}

void FrameGate::beginFrame(double lastFrameMs) {
    if (points_ > 0) {
        lastPoints_ = points_;
    }
    points_ = 0;
    uncutMs_ = 0;
    if (lastFrameMs < 0) {
        mode_ = Cut::Finest;
    } else if (lastFrameMs <= kCancelBudgetMs) {
        mode_ = Cut::Whole;
    } else {
        mode_ = Cut::Budget;
        pointMs_ = lastFrameMs / std::max(1, lastPoints_);
    }
}

void FrameGate::cut(bool endsFrame) {
    if (!issued_ && !fences_.empty()) {
        // Nothing since the last fence: that one ends the frame as well.
        fences_.back().endsFrame = fences_.back().endsFrame || endsFrame;
    } else {
        GLuint timestamp = 0;
        if (endsFrame && gpuTimestamps_) {
            if (freeQueries_.empty()) {
                freeQueries_.push_back(0);
                glGenQueries(1, &freeQueries_.back());
            }
            timestamp = freeQueries_.back();
            freeQueries_.pop_back();
            glQueryCounter(timestamp, GL_TIMESTAMP);
        }
        fences_.push_back({glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), endsFrame, timestamp});
        glFlush();
    }
    issued_ = false;
    uncutMs_ = 0;
    waitUntilQueued(1);
}

void FrameGate::waitUntilQueued(size_t queued) {
    while (fences_.size() > queued) {
        const Fence fence = fences_.front();
        fences_.pop_front();
        // Short waits, so that a cancel ends the wait, and a bounded number:
        // a lost context must not hang the run.
        const GLenum first = glClientWaitSync(fence.sync, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitSliceNs);
        GLenum status = first;
        for (int i = 1; i < kWaitSlices && status == GL_TIMEOUT_EXPIRED && !cancelled_; ++i) {
            status = glClientWaitSync(fence.sync, 0, kWaitSliceNs);
        }
        glDeleteSync(fence.sync);
        if (fence.endsFrame) {
            finished_.push_back(frameEnd(fence, first == GL_ALREADY_SIGNALED));
        }
    }
}

FrameEnd FrameGate::frameEnd(const Fence& fence, bool foundSignalled) {
    FrameEnd end{nowMs(), foundSignalled};
    if (fence.timestamp) {
        // The fence came after the query: its result is there unless the
        // wait gave up.
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(fence.timestamp, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available) {
            GLuint64 stamp = 0;
            glGetQueryObjectui64v(fence.timestamp, GL_QUERY_RESULT, &stamp);
            end = {(static_cast<GLint64>(stamp) - gpuOrigin_) / 1e6, false};
        }
        freeQueries_.push_back(fence.timestamp);
    }
    return end;
}

bool FrameGate::next() {
    ++points_;
    issued_ = true;
    if (mode_ == Cut::Finest) {
        cut(false);
    } else if (mode_ == Cut::Budget) {
        // Cut before the work that would carry the piece past the budget.
        uncutMs_ += pointMs_;
        if (uncutMs_ + pointMs_ > kCancelBudgetMs) {
            cut(false);
        }
    }
    return !cancelled_;
}

bool FrameGate::inBands(int width, int height, const std::function<void()>& draw) {
    ++points_;
    issued_ = true;
    if (mode_ == Cut::Whole) {
        draw();
        return !cancelled_;
    }
    const int rows = mode_ == Cut::Finest
                         ? roundUpToTiles(kFinestBandPixels / std::max(width, 1) / kTileRows * kTileRows)
                         : roundUpToTiles(static_cast<int>(
                               std::ceil(height / std::max(1.0, std::ceil(pointMs_ / kCancelBudgetMs)))));
    const double bandMs = pointMs_ * rows / std::max(height, 1);
    glEnable(GL_SCISSOR_TEST);
    bool going = true;
    for (int y = 0; y < height && going; y += rows) {
        glScissor(0, y, width, std::min(rows, height - y));
        draw();
        issued_ = true;
        if (mode_ == Cut::Finest) {
            cut(false);
        } else {
            uncutMs_ += bandMs;
            const double following = y + rows < height ? bandMs : pointMs_;
            if (uncutMs_ + following > kCancelBudgetMs) {
                cut(false);
            }
        }
        going = !cancelled_;
    }
    glDisable(GL_SCISSOR_TEST);
    return going;
}

void FrameGate::endFrame() {
    // The frame loop may have drawn since the last cut (the copy to the
    // window), unseen by the gate.
    issued_ = true;
    cut(true);
    // A frame already done (a window system that waits for the frame when
    // it shows it) is seen ended now rather than when the next one is cut.
    while (!fences_.empty() && glClientWaitSync(fences_.front().sync, 0, 0) != GL_TIMEOUT_EXPIRED) {
        waitUntilQueued(fences_.size() - 1);
    }
}

void FrameGate::finish() {
    waitUntilQueued(0);
    glFinish();
}

std::vector<FrameEnd> FrameGate::takeFinishedFrames() {
    std::vector<FrameEnd> taken;
    taken.swap(finished_);
    return taken;
}

double FrameGate::nowMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - origin_).count();
}

}  // namespace vistrel40
