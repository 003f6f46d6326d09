/*
 * Writes pixels into a Picture's RGBA buffer and hands that buffer to pngfile::encode for PNG
 * bytes.
 */
#include "picture.h"

#include "pngfile.h"

void Picture::set(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    std::uint8_t* pixel = &pixels[(size_t(y) * width + x) * 4];
    // Red comes from the top byte and alpha from the lowest.
    pixel[0] = static_cast<std::uint8_t>(rgba >> 24);
    pixel[1] = static_cast<std::uint8_t>(rgba >> 16);
    pixel[2] = static_cast<std::uint8_t>(rgba >> 8);
    pixel[3] = static_cast<std::uint8_t>(rgba);
}

std::string Picture::png() const {
    pngfile::Pixels view;
    view.width = width;
    view.height = height;
    view.rgba = pixels.data();
    return pngfile::encode(view);
}
