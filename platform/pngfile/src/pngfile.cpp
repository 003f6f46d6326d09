/*
 * Encodes a block of RGBA8 pixels as the bytes of an 8-bit PNG through libpng and, for write,
 * stores those bytes in a file. encode checks the picture, packs an RGB copy when alpha is to be
 * dropped, builds one row pointer per output row (in reverse for bottom-first input), then hands
 * everything to writeImage, whose libpng output callback appends to a std::string. write turns a
 * runtime_error from encode into false and otherwise reports whether the stream survived writing
 * and closing.
 */
#include "pngfile.h"

#include <png.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace pngfile {

namespace {

// libpng's output callback: the io pointer set by png_set_write_fn is the std::string being built,
// so each chunk libpng emits is appended in order.
void appendTo(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so a flush has nothing to push.
void flushNothing(png_structp) {}

// libpng reports errors by a long jump to here: no object with a destructor
// may live in this frame.
bool writeImage(png_structp png, png_infop info, std::string* out, png_bytepp rows, const Pixels& pixels) {
    // setjmp returns nonzero when libpng jumps back after an error; the caller then destroys the
    // structs and throws.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, appendTo, flushNothing);
    // Eight bits per channel, and the colour type follows keepAlpha, so the rows handed over must
    // hold 4 or 3 bytes per pixel to match.
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height),
                 8, pixels.keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Rendered frames are smooth enough for one predictor; trying them all
    // costs more than it saves.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encode(const Pixels& pixels) {
    // A null pixel pointer or a non-positive size is refused before libpng sees it.
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.rgba) {
        throw std::runtime_error("cannot encode an empty picture as PNG");
    }
    const size_t width = static_cast<size_t>(pixels.width);
    // Bytes per pixel in the rows given to libpng: the RGBA source as it is, or the packed RGB
    // copy.
    const size_t channels = pixels.keepAlpha ? 4 : 3;
    std::vector<std::uint8_t> rgb;
    if (!pixels.keepAlpha) {
        // Every pixel of the picture: a 3x2 picture gives 6 pixels, 24 source bytes and 18 RGB
        // bytes.
        const size_t count = width * pixels.height;
        rgb.resize(count * 3);
        for (size_t i = 0; i < count; ++i) {
            rgb[i * 3] = pixels.rgba[i * 4];
            rgb[i * 3 + 1] = pixels.rgba[i * 4 + 1];
            rgb[i * 3 + 2] = pixels.rgba[i * 4 + 2];
        }
    }
    const std::uint8_t* source = pixels.keepAlpha ? pixels.rgba : rgb.data();
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
    for (size_t y = 0; y < rows.size(); ++y) {
        // With height 2 and bottom-first input, output row 0 points at source row 1.
        const size_t row = pixels.bottomRowFirst ? rows.size() - 1 - y : y;
        // The rows only point into the source; png_write_image takes non-const row pointers, hence
        // the cast.
        rows[y] = const_cast<png_bytep>(source + row * width * channels);
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // No info struct is made when the write struct could not be made, and writeImage then never
    // runs.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::string bytes;
    const bool written = info && writeImage(png, info, &bytes, rows.data(), pixels);
    // Destroys whatever was created, on success and on failure alike.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) {
        throw std::runtime_error("cannot encode PNG");
    }
    return bytes;
}

bool write(const std::string& path, const Pixels& pixels) {
    std::string bytes;
    try {
        bytes = encode(pixels);
    } catch (const std::runtime_error&) {
        return false;
    }
    // trunc replaces any earlier file; a path whose folder is missing leaves the stream failed,
    // which the final check reports.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace pngfile
