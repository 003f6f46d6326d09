/*
 * Builds a PNG in memory: a signature, then IHDR, one zlib-compressed IDAT and IEND chunks.
 * Picture::set fills the RGBA buffer that encodePng reads row by row.
 */
#include "pngwriter.h"

#include <zlib.h>

#include <stdexcept>

// Coordinates outside the picture are ignored.
void Picture::set(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    std::uint8_t* pixel = &pixels[(size_t(y) * width + x) * 4];
    pixel[0] = static_cast<std::uint8_t>(rgba >> 24);
    pixel[1] = static_cast<std::uint8_t>(rgba >> 16);
    pixel[2] = static_cast<std::uint8_t>(rgba >> 8);
    pixel[3] = static_cast<std::uint8_t>(rgba);
}

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

// A chunk is its length, then its type and data, then a CRC over the type and data only, not the
// length.
void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string encodePng(const Picture& picture) {
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header += '\x08';                // bit depth
    header += '\x06';                // colour type: RGBA
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace

    // Every scan line starts with filter type 0 (none).
    std::string raw;
    const size_t rowBytes = size_t(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        // Each row starts with a filter byte of 0, so a 2 × 1 picture gives 1 + 8 = 9 raw bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&picture.pixels[y * rowBytes]), rowBytes);
    }
    // compressBound gives the worst-case size, and resize then trims the output to what compress2
    // actually wrote.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress a picture");
    }
    packed.resize(packedSize);

    // The fixed eight-byte PNG signature; the length is given because the literal holds control
    // bytes.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", std::string());
    return png;
}
