// What the writer encodes, read back through libpng's own decoder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "pngfile.h"

namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    // RGBA, top row first.
    std::vector<std::uint8_t> rgba;
    bool hasAlpha = false;
};

// Decodes through libpng's simplified API, asking for RGBA whatever the file holds, so a file
// written without alpha reads back with an opaque alpha byte.
Decoded decode(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        throw std::runtime_error(image.message);
    }
    Decoded decoded;
    // Read before format is overwritten, because setting PNG_FORMAT_RGBA is what asks for the
    // converted output.
    decoded.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    // The size follows the format just set: 3x2 pixels at 4 bytes gives 24 bytes.
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng use packed rows, top row first.
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        throw std::runtime_error(image.message);
    }
    return decoded;
}

// A 3x2 picture whose every byte differs, alpha included.
std::vector<std::uint8_t> picture() {
    std::vector<std::uint8_t> rgba(3 * 2 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        // Bytes run 10, 19, 28 and so on up to 10 + 23 * 9 = 217, so no byte repeats and none
        // wraps past 255.
        rgba[i] = static_cast<std::uint8_t>(10 + i * 9);
    }
    return rgba;
}

TEST(PngFile, DecodesToThePixelsInTheirRowOrder) {
    const std::vector<std::uint8_t> rgba = picture();
    struct Case {
        bool bottomRowFirst;
        bool keepAlpha;
    };
    // Every combination of row order and alpha.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "bottom first " << c.bottomRowFirst << ", alpha " << c.keepAlpha);
        pngfile::Pixels pixels;
        pixels.width = 3;
        pixels.height = 2;
        pixels.rgba = rgba.data();
        pixels.bottomRowFirst = c.bottomRowFirst;
        pixels.keepAlpha = c.keepAlpha;
        const Decoded decoded = decode(pngfile::encode(pixels));
        ASSERT_EQ(3, decoded.width);
        ASSERT_EQ(2, decoded.height);
        EXPECT_EQ(c.keepAlpha, decoded.hasAlpha);
        for (int y = 0; y < 2; ++y) {
            // Decoded rows are top first, so for bottom-first input decoded row 0 came from source
            // row 1.
            const int sourceRow = c.bottomRowFirst ? 1 - y : y;
            for (int x = 0; x < 3; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    const std::uint8_t want =
                        channel == 3 && !c.keepAlpha ? 255 : rgba[(sourceRow * 3 + x) * 4 + channel];
                    EXPECT_EQ(want, decoded.rgba[(y * 3 + x) * 4 + channel])
                        << "pixel " << x << "," << y << " channel " << channel;
                }
            }
        }
    }
}

TEST(PngFile, EmptyPicturesAndUnwritablePathsFail) {
    pngfile::Pixels empty;
    EXPECT_THROW(pngfile::encode(empty), std::runtime_error);
    // write reports the encode failure as false rather than throwing.
    EXPECT_FALSE(pngfile::write(testing::TempDir() + "empty.png", empty));

    const std::vector<std::uint8_t> rgba = picture();
    pngfile::Pixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    pixels.rgba = rgba.data();
    // A file in a missing folder cannot be opened, so write returns false.
    EXPECT_FALSE(pngfile::write(testing::TempDir() + "no such folder/picture.png", pixels));

    const std::string path = testing::TempDir() + "pngfile_test.png";
    ASSERT_TRUE(pngfile::write(path, pixels));
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // The file on disk holds exactly what encode returns, which also shows that encoding the same
    // pixels twice gives the same bytes.
    EXPECT_EQ(pngfile::encode(pixels), written);
}

}  // namespace
