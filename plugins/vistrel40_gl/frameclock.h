#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace vistrel40 {

// One frame's end as the frame gate learnt it.
struct FrameEnd {
    // Milliseconds on the gate's clock.
    double ms = 0;
    // The frame's fence was already signalled when the gate came to wait on
    // it, so the frame ended at `ms` or some time before.
    bool foundSignalled = false;
};

// Turns the frame ends of a run into frame times and the frames counted over
// the play time. The first end starts the clock: the frame before it primes
// the pipeline and is not measured.
class FrameClock {
public:
    static constexpr double kEndless = std::numeric_limits<double>::infinity();

    // `maxFrames` 0 means no limit; `firstPlanMs` plans the first measured
    // frame until one has been seen.
    FrameClock(double playTimeMs, int maxFrames, double firstPlanMs);

    // The ends one look at the fences found, in order; true once the run is
    // over, after which further ends are ignored. An end whose fence was
    // found signalled may be counted only with a later end.
    bool add(const std::vector<FrameEnd>& ends);
    // Counts the ends still waiting for a later one: no more will come.
    void finish();

    bool over() const { return over_; }
    bool started() const { return started_; }
    // The play time ended the run.
    bool playTimeEnded() const { return playTimeEnded_; }
    int frames() const { return static_cast<int>(frameEndsMs_.size()); }
    // As `frames`, but the frame that crossed the end of the play time
    // counts only for its share inside it.
    double countedFrames() const { return countedFrames_; }
    // The last frame's end since the clock started.
    double lastEndMs() const { return frameEndsMs_.empty() ? 0 : frameEndsMs_.back(); }
    // The clock's start on the gate's clock.
    double startMs() const { return startMs_; }
    // How long the next frame is expected to take.
    double planMs() const { return planMs_; }
    const std::vector<int>& frameTimesMs() const { return frameTimesMs_; }
    // End of each frame since the clock started.
    const std::vector<double>& frameEndsMs() const { return frameEndsMs_; }

private:
    // Counts the first `count` ends waiting in `seen_`.
    void settle(size_t count);
    void end(double ms);

    const double playTimeMs_;
    const int maxFrames_;
    bool started_ = false;
    bool over_ = false;
    bool playTimeEnded_ = false;
    double startMs_ = 0;
    double planMs_;
    double lastFrameMs_;
    double countedFrames_ = 0;
    std::vector<int> frameTimesMs_;
    std::vector<double> frameEndsMs_;
    // When the frames not yet counted were seen ended, in order.
    std::vector<double> seen_;
};

}  // namespace vistrel40
