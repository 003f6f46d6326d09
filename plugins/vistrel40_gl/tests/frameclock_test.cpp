#include <gtest/gtest.h>

#include <vector>

#include "frameclock.h"

namespace {

using vistrel40::FrameClock;
using vistrel40::FrameEnd;

// Each inner list is what one look at the fences found, in order.
using Looks = std::vector<std::vector<FrameEnd>>;

FrameClock run(const Looks& looks, double playTimeMs = FrameClock::kEndless, int maxFrames = 0) {
    FrameClock clock(playTimeMs, maxFrames, 100);
    for (const std::vector<FrameEnd>& ends : looks) {
        clock.add(ends);
    }
    clock.finish();
    return clock;
}

// A steady 38 ms a frame, seen in the ways two frames in flight let the
// gate see them: every frame time is the frame's own.
TEST(FrameClock, FramesSeenTogetherShareTheTimeSinceTheLastEnd) {
    struct Case {
        const char* name;
        Looks looks;
    };
    const Case cases[] = {
        {"each end seen while waiting", {{{0, false}}, {{38, false}}, {{76, false}}, {{114, false}}}},
        {"two fences found signalled at once", {{{0, false}}, {{38, false}}, {{112, true}, {114, true}}}},
        {"one found signalled, the next seen while waiting in the same look",
         {{{0, false}}, {{38, false}}, {{113, true}, {114, false}}}},
        {"one found late, the next found a moment later in the next look",
         {{{0, false}}, {{38, false}}, {{113, true}}, {{114, true}}}},
        {"three found at once", {{{0, false}}, {{113, true}, {113.5, true}, {114, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameClock clock = run(c.looks);
        ASSERT_EQ(3, clock.frames());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(38 * (i + 1), clock.frameEndsMs()[i], 1.1) << "frame " << i;
            EXPECT_NEAR(38, clock.frameTimesMs()[i], 1) << "frame " << i;
        }
    }
}

// A frame that was long while the gate waited for it stays long, and one
// found done right after it stays short: both ends are known.
TEST(FrameClock, EndsSeenWhileWaitingAreKeptAsTheyAre) {
    const FrameClock clock = run({{{0, false}}, {{38, false}}, {{120, false}, {121, true}}, {{159, false}}});
    EXPECT_EQ((std::vector<int>{38, 82, 1, 38}), clock.frameTimesMs());
}

// The frame that crosses the end of the play time counts for the share of
// its own duration that lies inside it.
TEST(FrameClock, CrossingFrameCountsForItsShareOfItsOwnDuration) {
    struct Case {
        const char* name;
        Looks looks;
    };
    // 30 ms frames over 100 ms of play: three whole frames and a third.
    const Case cases[] = {
        {"seen one by one", {{{0, false}}, {{30, false}}, {{60, false}}, {{90, false}}, {{120, false}}}},
        {"the last two found at once",
         {{{0, false}}, {{30, false}}, {{60, false}}, {{118, true}, {120, true}}}},
        {"ends past the crossing ignored",
         {{{0, false}}, {{30, false}}, {{60, false}}, {{90, false}, {120, false}, {150, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameClock clock = run(c.looks, 100);
        EXPECT_TRUE(clock.over());
        EXPECT_TRUE(clock.playTimeEnded());
        EXPECT_EQ(4, clock.frames());
        EXPECT_NEAR(3 + 1.0 / 3, clock.countedFrames(), 1e-9);
        EXPECT_DOUBLE_EQ(120, clock.lastEndMs());
    }
}

// The first end only starts the clock, even when found together with the
// next; a frame limit ends the run without cutting the last frame.
TEST(FrameClock, PrimingEndStartsTheClockAndTheFrameLimitEndsTheRun) {
    const FrameClock clock = run({{{500, true}, {520, true}}, {{540, false}}, {{560, false}}}, 1000, 2);
    EXPECT_DOUBLE_EQ(500, clock.startMs());
    EXPECT_TRUE(clock.over());
    EXPECT_FALSE(clock.playTimeEnded());
    EXPECT_EQ(2, clock.frames());
    EXPECT_DOUBLE_EQ(2, clock.countedFrames());
    EXPECT_EQ((std::vector<double>{20, 40}), clock.frameEndsMs());
}

}  // namespace
