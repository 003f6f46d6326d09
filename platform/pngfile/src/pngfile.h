#pragma once

#include <cstdint>
#include <string>

namespace pngfile {

// Pixels to write: four bytes (RGBA8) a pixel, rows without padding.
struct Pixels {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;
    // Rows as OpenGL reads them, bottom row first; otherwise top row first.
    bool bottomRowFirst = false;
    // False drops the alpha channel: a rendered frame's alpha is whatever
    // blending left there, not transparency.
    bool keepAlpha = true;
};

// The bytes of an 8-bit PNG file of the pixels. Throws std::runtime_error
// for an empty picture or when the encoder fails.
std::string encode(const Pixels& pixels);

// Writes the PNG file; false when it cannot be encoded or written.
bool write(const std::string& path, const Pixels& pixels);

}  // namespace pngfile
