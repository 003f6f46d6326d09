#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture, rows top to bottom, four bytes a pixel.
struct Picture {
    Picture(int width, int height) : width(width), height(height), pixels(size_t(width) * height * 4, 0) {}

    void set(int x, int y, std::uint32_t rgba);

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// The picture as the bytes of a PNG file (8-bit RGBA, no interlace).
std::string encodePng(const Picture& picture);
