#pragma once

#include <atomic>
#include <vector>

namespace vistrel40 {

// The fernwood glade as an analytic picture: tree crowns as spheres over a
// rolling meadow under a sun, seen from a camera circling with time. The GPU
// evaluates it per pixel in kFernwoodImageFragment, the CPU in
// renderFernwoodImage, with the same single-precision formulas, so the two
// pictures differ only by rounding.
const int kFernwoodCrowns = 24;

// Crown centres and radii (x, y, z, r), then colours (r, g, b, unused).
struct FernwoodCrowns {
    float spheres[kFernwoodCrowns * 4];
    float colors[kFernwoodCrowns * 4];
};

FernwoodCrowns fernwoodCrowns();

extern const char* const kFernwoodImageFragment;

// RGBA8, bottom row first like a GL read-back; a partly drawn picture once
// `cancelled` turns true.
std::vector<unsigned char> renderFernwoodImage(int width, int height, float timeMs,
                                               const std::atomic<bool>* cancelled = nullptr);

// Peak signal-to-noise ratio of two RGBA8 pictures over their colour
// channels, in decibels; `identicalDb` when they are equal.
double psnrDb(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, double identicalDb);

}  // namespace vistrel40
