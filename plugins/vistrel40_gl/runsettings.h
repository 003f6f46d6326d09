#pragma once

#include <string>

#include "descriptor.h"

namespace vistrel40 {

// The descriptor's run settings, with the play-time cap of the environment
// variable VISTREL_PLAY_MS already applied.
struct RunSettings {
    // Why the test cannot run with these settings (a cap that cannot be
    // read); empty when it can.
    std::string problem;
    // Play time in milliseconds; for battery runs the whole run (all loops).
    double playTimeMs = 0;
    bool offscreen = false;
    int offscreenWidth = 0;
    int offscreenHeight = 0;
    // Fixed animation step in milliseconds; 0 means follow the wall clock.
    double frameStepMs = 0;
    // 0 means no limit.
    int maxRenderedFrames = 0;
    double fpsLimit = 0;
    // Animation time of the one frame to render; negative means animate.
    double singleFrameMs = -1;
    double startAnimationMs = 0;
    bool endless = false;
    bool battery = false;
    // Battery runs end early once the level fell this far (percent); 0: never.
    double batteryChargeDrop = 0;
    double batteryQueryMs = 10000;
    bool quality = false;
    bool forceHighp = false;
    // Draw calls per frame of the driver tests; 0 means the test's own count.
    int drawCount = 0;

    static RunSettings fromDescriptor(const tfw::Descriptor& descriptor);
};

}  // namespace vistrel40
