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

int roundUpToTiles(int rows) {
    return std::max(kTileRows, (rows + kTileRows - 1) / kTileRows * kTileRows);
}

}  // namespace

FrameGate::~FrameGate() {
    for (const Fence& fence : fences_) {
        glDeleteSync(fence.sync);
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
        fences_.push_back({glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), endsFrame});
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
        // Bounded waits: a lost context must not hang the run.
        for (int i = 0; i < 60; ++i) {
            if (glClientWaitSync(fence.sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) != GL_TIMEOUT_EXPIRED) {
                break;
            }
        }
        glDeleteSync(fence.sync);
        if (fence.endsFrame) {
            finished_.push_back(Clock::now());
        }
    }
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

std::vector<FrameGate::Clock::time_point> FrameGate::takeFinishedFrames() {
    std::vector<Clock::time_point> taken;
    taken.swap(finished_);
    return taken;
}

}  // namespace vistrel40
