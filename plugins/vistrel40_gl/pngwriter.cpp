/*
 * Encodes RGBA8 pixels as a minimal RGB PNG: rows are flipped to top-down, alpha is dropped, each
 * row gets filter byte 0, and the whole image is compressed with zlib. The result is then wrapped
 * in IHDR, IDAT and IEND chunks, each with its CRC, and written in one go. Bad sizes, a
 * compression error or a failed write all yield false.
 */
#include "pngwriter.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>

namespace vistrel40 {

namespace {

// Most significant byte first, as PNG requires: 1920 (0x780) becomes 00 00 07 80.
void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// The length counts only data, not the type; the CRC covers type and data but not the length. type
// must be exactly 4 characters.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // rgba may be longer than needed, and any extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        return false;
    }
    // Each row: filter byte 0, then RGB; PNG rows run top to bottom.
    std::string raw;
    // Each row is width * 3 + 1 bytes, so 321 for a width of 320.
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    // GL's last row is the picture's top, so reading from height - 1 down gives PNG order.
    for (int y = height - 1; y >= 0; --y) {
        raw.push_back('\0');
        const unsigned char* row = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            raw.append(reinterpret_cast<const char*>(row + x * 4), 3);
        }
    }
    // compressBound is the worst-case size; compress2 overwrites packedSize with the real length,
    // which the resize below then keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace

    std::string file("\x89PNG\r\n\x1a\n", 8);
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", std::string());
    // trunc replaces any existing file; the stream's state reports a failed open as well as a
    // failed write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace vistrel40
