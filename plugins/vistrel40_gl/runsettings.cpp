/*
 * Reads the descriptor's raw settings into RunSettings, clamping negative or missing values to 0,
 * which most fields treat as off or unlimited, and then applies the environment's play-time cap.
 */
#include "runsettings.h"

#include <algorithm>
#include <cstdint>

#include "playtimecap.h"

namespace vistrel40 {

RunSettings RunSettings::fromDescriptor(const tfw::Descriptor& d) {
    RunSettings s;
    s.battery = d.getRawBool("battery", false);
    // loop_count counts only on battery runs and is at least 1: play_time 10000 with 3 loops gives
    // 30000 ms.
    const double loops = s.battery ? std::max(1.0, d.getRawNumber("loop_count", 1)) : 1.0;
    s.playTimeMs = std::max(0.0, d.getRawNumber("play_time", 10000)) * loops;
    int64_t cap = 0;
    // A cap can only shorten the play time, so 30000 with a cap of 150 gives 150. A false return
    // leaves the time uncapped, with s.problem passed in for the reason.
    if (tfw::readPlayTimeCap(cap, s.problem) && cap > 0) {
        s.playTimeMs = std::min(s.playTimeMs, static_cast<double>(cap));
    }
    // Only screenmode 1 means offscreen.
    s.offscreen = d.getRawNumber("screenmode", 0) == 1;
    s.offscreenWidth = static_cast<int>(d.getRawNumber("offscreen_width", 1920));
    s.offscreenHeight = static_cast<int>(d.getRawNumber("offscreen_height", 1080));
    s.frameStepMs = std::max(0.0, d.getRawNumber("frame_step_time", -1));
    s.maxRenderedFrames = std::max(0, static_cast<int>(d.getRawNumber("max_rendered_frames", -1)));
    s.fpsLimit = std::max(0.0, d.getRawNumber("fps_limit", -1));
    // Not clamped, because a negative value, -1 by default, means animate rather than render one
    // frame.
    s.singleFrameMs = d.getRawNumber("single_frame", -1);
    s.startAnimationMs = std::max(0.0, d.getRawNumber("start_animation_time", 0));
    s.endless = d.getRawBool("endless", false);
    s.batteryChargeDrop = std::max(0.0, d.getRawNumber("battery_charge_drop", -1));
    // Battery queries are at least 100 ms apart.
    s.batteryQueryMs = std::max(100.0, d.getRawNumber("query_interval_ms", 10000));
    s.quality = d.getRawBool("quality", false);
    s.forceHighp = d.getRawBool("force_highp", false);
    s.drawCount = std::max(0, static_cast<int>(d.getRawNumber("draw_count", 0)));
    return s;
}

}  // namespace vistrel40
