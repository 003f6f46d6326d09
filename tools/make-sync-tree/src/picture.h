#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture, rows top to bottom, four bytes a pixel.
struct Picture {
    Picture(int width, int height) : width(width), height(height), pixels(size_t(width) * height * 4, 0) {}

    void set(int x, int y, std::uint32_t rgba);
    // The bytes of a PNG file of the picture.
    std::string png() const;

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};
