// Texture fill rate: full-screen layers, each sampling several textures that
// are compressed on the CPU into a block format the context offers (plain
// RGBA8 when it offers none), blended over one another.

#include "workload.h"

#include <algorithm>
#include <cmath>

namespace vistrel40 {

namespace {

// Width and height of level 0; the mip chain halves this down to 1, giving 10 levels.
const int kTextureSize = 512;
// Full-screen passes per frame, each blended over the previous one.
const int kLayers = 4;
// Format used for glCompressedTexImage2D; the blocks written by encodeBlock are 8 bytes each.
const GLenum kCompressedRgbDxt1 = 0x83F0;

// TEXTURES is 2 or 4. With 2, only the first two samplers are read and the sum is averaged over 2.
// Alpha 0.5 makes each layer blend with the ones beneath.
const char* const kFillFragment = R"(
in vec2 uv;
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform vec2 scale;
uniform vec2 scroll;
layout(location = 0) out vec4 fragColor;

void main() {
    vec2 p = uv * scale + scroll;
    vec3 c = texture(texture0, p).rgb + texture(texture1, p.yx * 1.25 + 0.1).rgb;
#if TEXTURES > 2
    c += texture(texture2, p * 0.8 + vec2(0.3, 0.7)).rgb + texture(texture3, -p.yx * 1.1).rgb;
#endif
    fragColor = vec4(c / float(TEXTURES), 0.5);
}
)";

// Plain ints so sums of four texels in downsample and the 565 maths cannot overflow a byte.
struct Rgb {
    int r, g, b;
};

// A colourful procedural picture, different per texture.
Rgb texel(int index, int x, int y, int size) {
    // u and v run from 0 towards 2π across the texture, so the pattern tiles seamlessly under
    // GL_REPEAT.
    const double u = 6.2831853 * x / size;
    const double v = 6.2831853 * y / size;
    const double wave = std::sin(u * (2 + index) + std::cos(v * 3)) * std::cos(v * (1 + index) - u);
    // A checkerboard of 32-texel squares, its phase shifted by the texture index.
    const bool tile = ((x / 32) + (y / 32) + index) % 2 == 0;
    auto channel = [&](double phase) {
        // The value stays between 0.5 and 254.5 (127.5 ± 110 ± 17), so the clamp only guards the
        // cast.
        return static_cast<int>(
            std::clamp(127.5 + 110 * std::sin(wave * 3 + phase) + (tile ? 17 : -17), 0.0, 255.0));
    };
    // Channel phases differ by about a third of a turn, so the three channels peak at different
    // places and the picture is coloured.
    return {channel(index), channel(2.1 + index), channel(4.2 + index)};
}

// Packs 5 bits of red, 6 of green and 5 of blue into 16 bits; for example (255, 128, 0) gives
// 31<<11 | 32<<5 | 0 = 64512.
int to565(Rgb c) {
    return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
}

// Expands each field back to 0..255 with truncation: green 32 becomes 32 * 255 / 63 = 129, so a
// round trip can shift a channel by a few steps.
Rgb from565(int c) {
    return {((c >> 11) & 31) * 255 / 31, ((c >> 5) & 63) * 255 / 63, (c & 31) * 255 / 31};
}

// One 4x4 block in the two-colour line format: the darkest and brightest
// texels span the line, every texel takes the nearest of four points on it.
void encodeBlock(const Rgb block[16], unsigned char out[8]) {
    // Weights 3:6:1 approximate perceived brightness; the texels with the smallest and largest
    // weighted sums become the line's ends.
    auto luma = [](Rgb c) { return c.r * 3 + c.g * 6 + c.b; };
    Rgb low = block[0], high = block[0];
    for (int i = 1; i < 16; ++i) {
        if (luma(block[i]) < luma(low))
            low = block[i];
        if (luma(block[i]) > luma(high))
            high = block[i];
    }
    int c0 = to565(high), c1 = to565(low);
    // The larger colour must come first, since this block format uses its four-point mode only
    // when the first colour is greater.
    if (c0 < c1)
        std::swap(c0, c1);
    unsigned int indices = 0;
    // When both ends pack to the same value, indices stay 0 and every texel takes that colour.
    if (c0 != c1) {
        const Rgb a = from565(c0), b = from565(c1);
        // Point 2 lies a third of the way from a to b and point 3 two thirds, matching the 2-bit
        // index values of the format.
        const Rgb points[4] = {a,
                               b,
                               {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3},
                               {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3}};
        for (int i = 0; i < 16; ++i) {
            // Squared RGB distance, starting above any possible value (3 * 255² is under 2^18).
            int best = 0, bestDistance = 1 << 30;
            for (int k = 0; k < 4; ++k) {
                const int dr = block[i].r - points[k].r, dg = block[i].g - points[k].g,
                          db = block[i].b - points[k].b;
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance)
                    bestDistance = distance, best = k;
            }
            // Texel i takes bits 2i and 2i+1, so texel 0 sits in the lowest bits of the first
            // index byte.
            indices |= static_cast<unsigned int>(best) << (2 * i);
        }
    }
    // Both colours are stored low byte first, followed by the 32 index bits, also low byte first:
    // 8 bytes per block.
    out[0] = c0 & 0xff, out[1] = c0 >> 8, out[2] = c1 & 0xff, out[3] = c1 >> 8;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = (indices >> (8 * i)) & 0xff;
}

// Halves an image with a 2x2 box filter and a truncating average; it is called only for even sizes
// of at least 2.
std::vector<Rgb> downsample(const std::vector<Rgb>& image, int size) {
    const int half = size / 2;
    std::vector<Rgb> out(static_cast<size_t>(half) * half);
    for (int y = 0; y < half; ++y) {
        for (int x = 0; x < half; ++x) {
            Rgb sum{0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // k walks the 2x2 square: k / 2 picks the row and k % 2 the column.
                const Rgb& c = image[(2 * y + k / 2) * size + 2 * x + k % 2];
                sum.r += c.r, sum.g += c.g, sum.b += c.b;
            }
            out[y * half + x] = {sum.r / 4, sum.g / 4, sum.b / 4};
        }
    }
    return out;
}

class FillWorkload : public Workload {
public:
    // Variant 2 and above samples four textures with trilinear filtering; earlier variants sample
    // two, taking the nearer mip level.
    explicit FillWorkload(int variant) : textures_(variant >= 2 ? 4 : 2), trilinear_(variant >= 2) {}

    std::string missingFeature(const GlInfo& gl) const override {
        return needsSimpleShading(gl, "The texture fill test");
    }

    bool load(GlPool& pool, const GlInfo& gl, int, int, const std::atomic<bool>& cancelled,
              std::string& error) override {
        const std::string header =
            glslHeader(gl, simpleDialect(gl)) + "#define TEXTURES " + std::to_string(textures_) + "\n";
        program_ = pool.program({{GL_VERTEX_SHADER, header + kFullscreenVertexShader},
                                 {GL_FRAGMENT_SHADER, header + kFillFragment}},
                                error);
        if (!program_) {
            return false;
        }
        // Either extension enables the compressed upload; without one, every level goes up as
        // RGBA8.
        const bool compressed = gl.hasExtension("GL_EXT_texture_compression_s3tc") ||
                                gl.hasExtension("GL_EXT_texture_compression_dxt1");
        // A cancel stops creating textures but still returns true, leaving the rest of names_ at
        // 0.
        for (int i = 0; i < textures_ && !cancelled; ++i) {
            names_[i] = pool.texture();
            glBindTexture(GL_TEXTURE_2D, names_[i]);
            upload(i, compressed);
            // Every level down to 1x1 is uploaded, so these mipmapped filters have a complete
            // chain.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        vertexArray_ = pool.vertexArray();
        return true;
    }

    void render(double timeMs, int width, int height, FrameGate& gate) override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        // Blending keeps every layer's fetches: an opaque layer would let a
        // driver drop the layers beneath it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        // All four units are always bound. With two textures, units 2 and 3 reuse textures 0 and 1
        // (i % textures_), and their sampler uniforms go unread by the shader.
        for (int i = 0; i < 4; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, names_[i % textures_]);
            glUniform1i(uniform(program_, ("texture" + std::to_string(i)).c_str()), i);
        }
        // About one texel per pixel, so every fetch touches the top level.
        glUniform2f(uniform(program_, "scale"), static_cast<float>(width) / kTextureSize,
                    static_cast<float>(height) / kTextureSize);
        // t grows by 0.1 per second, and each layer scrolls at its own rate: layer 0 only along x,
        // deeper layers faster and also along y.
        const float t = static_cast<float>(timeMs) * 0.0001f;
        for (int layer = 0; layer < kLayers; ++layer) {
            glUniform2f(uniform(program_, "scroll"), t * (1 + layer), -t * 0.5f * layer);
            // Each layer goes through the gate in bands; a false return skips the remaining
            // layers.
            if (!gate.inBands(width, height, [this] { drawFullscreenTriangle(vertexArray_); })) {
                break;
            }
        }
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
    }

    // Counts every layer fetching every texture at every pixel of every counted frame. For
    // example, 4 layers, 2 textures, 1920x1080 and 600 frames in 10000 ms give 9,953,280,000
    // texels, or 995.3 MTexel/s.
    double score(const RunStats& stats, const std::atomic<bool>&) const override {
        // No measured time means no rate, and dividing by zero is avoided.
        if (stats.measuredMs <= 0) {
            return 0;
        }
        const double texels =
            static_cast<double>(kLayers) * textures_ * stats.width * stats.height * stats.countedFrames;
        return texels / 1e6 / (stats.measuredMs / 1000);
    }
    const char* unit() const override { return "MTexel/s"; }

private:
    // Builds the full-size picture on the CPU once, then uploads each level and box-filters the
    // picture down for the next one.
    void upload(int index, bool compressed) {
        std::vector<Rgb> image(static_cast<size_t>(kTextureSize) * kTextureSize);
        for (int y = 0; y < kTextureSize; ++y) {
            for (int x = 0; x < kTextureSize; ++x) {
                image[y * kTextureSize + x] = texel(index, x, y, kTextureSize);
            }
        }
        for (int level = 0, size = kTextureSize; size >= 1; ++level, size /= 2) {
            if (compressed) {
                // Levels below 4x4 still take one whole block, e.g. 2x2 and 1x1. The min() calls
                // below clamp to the last row and column, so such a block repeats edge texels.
                const int blocks = std::max(1, size / 4);
                // At level 0 this is 128 x 128 blocks of 8 bytes, 131072 bytes.
                std::vector<unsigned char> data(static_cast<size_t>(blocks) * blocks * 8);
                for (int by = 0; by < blocks; ++by) {
                    for (int bx = 0; bx < blocks; ++bx) {
                        Rgb block[16];
                        for (int i = 0; i < 16; ++i) {
                            block[i] = image[std::min(by * 4 + i / 4, size - 1) * size +
                                             std::min(bx * 4 + i % 4, size - 1)];
                        }
                        // Blocks are stored row by row, 8 bytes each, at offset (by * blocks + bx)
                        // * 8.
                        encodeBlock(block, &data[(by * blocks + bx) * 8]);
                    }
                }
                glCompressedTexImage2D(GL_TEXTURE_2D, level, kCompressedRgbDxt1, size, size, 0,
                                       static_cast<GLsizei>(data.size()), data.data());
            } else {
                std::vector<unsigned char> data(static_cast<size_t>(size) * size * 4);
                // image always holds size x size texels here, since it is halved after each level.
                for (size_t i = 0; i < image.size(); ++i) {
                    data[i * 4] = image[i].r, data[i * 4 + 1] = image[i].g, data[i * 4 + 2] = image[i].b;
                    data[i * 4 + 3] = 255;
                }
                // Rows are tightly packed RGBA bytes.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             data.data());
            }
            // After the 1x1 level there is nothing left to halve, and the loop ends once size
            // becomes 0.
            if (size > 1) {
                image = downsample(image, size);
            }
        }
    }

    int textures_;
    bool trilinear_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint names_[4] = {};
};

}  // namespace

std::unique_ptr<Workload> makeFillWorkload(int variant) {
    return std::make_unique<FillWorkload>(variant);
}

}  // namespace vistrel40
