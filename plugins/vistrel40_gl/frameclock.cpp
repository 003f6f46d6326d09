#include "frameclock.h"

#include <algorithm>
#include <cmath>

namespace vistrel40 {

FrameClock::FrameClock(double playTimeMs, int maxFrames, double firstPlanMs)
    : playTimeMs_(playTimeMs), maxFrames_(maxFrames), planMs_(firstPlanMs), lastFrameMs_(firstPlanMs) {}

bool FrameClock::add(const std::vector<FrameEnd>& ends) {
    // A fence found signalled tells only that its frame ended at some time
    // since the frame before; taking the moment it was found would make
    // that frame as long as two and the next one found with it none. The
    // frames found so, with the next end of the same look, share the time
    // since the last end evenly: two frames in flight run one after the
    // other.
    size_t first = 0;
    if (!started_ && !ends.empty()) {
        startMs_ = ends[0].ms;
        started_ = true;
        first = 1;
    }
    for (size_t i = first; i < ends.size() && !over_; ++i) {
        if (ends[i].foundSignalled && i + 1 < ends.size()) {
            continue;
        }
        const double from = startMs_ + lastEndMs();
        const double to = std::max(ends[i].ms, from);
        const size_t count = i - first + 1;
        for (size_t k = 1; k <= count && !over_; ++k) {
            end(from + (to - from) * k / count);
        }
        first = i + 1;
    }
    return over_;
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
