#include "frameclock.h"

#include <algorithm>
#include <cmath>

namespace vistrel40 {

FrameClock::FrameClock(double playTimeMs, int maxFrames, double firstPlanMs)
    : playTimeMs_(playTimeMs), maxFrames_(maxFrames), planMs_(firstPlanMs), lastFrameMs_(firstPlanMs) {}

bool FrameClock::add(const std::vector<FrameEnd>& ends) {
    for (size_t i = 0; i < ends.size() && !over_; ++i) {
        const FrameEnd& e = ends[i];
        if (!started_) {
            // Nothing before the first end to share time with.
            startMs_ = e.ms;
            started_ = true;
            continue;
        }
        seen_.push_back(e.ms);
        if (!e.foundSignalled) {
            settle(seen_.size());
        } else if (i == 0) {
            // Found at the start of a later look: the frames still waiting
            // ended before it, somewhere in the time since the last end.
            settle(seen_.size() - 1);
        }
    }
    return over_;
}

void FrameClock::finish() {
    settle(seen_.size());
}

void FrameClock::settle(size_t count) {
    if (count == 0) {
        return;
    }
    // A fence found signalled tells only that its frame ended at some time
    // since the frame before, and no later than it was found; taking the
    // moment it was found would make that frame as long as two and the next
    // one, found right after, none. Frames run one after the other, so
    // those found so share the time up to the next end seen evenly.
    const double from = startMs_ + lastEndMs();
    const double to = std::max(seen_.back(), from);
    for (size_t k = 0; k < count && !over_; ++k) {
        end(std::max(from, std::min(seen_[k], from + (to - from) * (k + 1) / seen_.size())));
    }
    seen_.erase(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(count));
    if (over_) {
        seen_.clear();
    }
}

void FrameClock::end(double ms) {
    const double end = ms - startMs_;
    const double lastEnd = lastEndMs();
    // The mean of the last two frames plans the next, so that one slow frame
    // does not make the next one cut.
    planMs_ = frameEndsMs_.empty() ? end - lastEnd : (lastFrameMs_ + end - lastEnd) / 2;
    lastFrameMs_ = end - lastEnd;
    countedFrames_ += 1;
    if (end >= playTimeMs_) {
        if (playTimeMs_ > 0) {
            countedFrames_ -= lastFrameMs_ > 0 ? (end - playTimeMs_) / lastFrameMs_ : 0;
            playTimeEnded_ = true;
        }
        over_ = true;
    }
    frameTimesMs_.push_back(static_cast<int>(std::lround(lastFrameMs_)));
    frameEndsMs_.push_back(end);
    if (maxFrames_ > 0 && frames() >= maxFrames_) {
        over_ = true;
    }
}

}  // namespace vistrel40
