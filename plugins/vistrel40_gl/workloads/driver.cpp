// Driver overhead: thousands of tiny draws per frame, each after a change of
// state (uniforms, textures, programs, blending; the second variant also
// switches vertex arrays and updates a buffer per draw), so the time goes
// into the API and the driver rather than into pixels.

#include "workload.h"

#include <cmath>

namespace vistrel40 {

namespace {

// Each draw is one instance of six vertices, and gl_VertexID picks the corner from kQuad, so no
// buffer holds positions. rect.xy is the cell's lower-left corner in clip space and rect.zw its
// size; placement.xy nudges the quad and placement.z becomes its depth.
const char* const kSpriteVertex = R"(
const vec2 kQuad[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
layout(location = 0) in vec4 placement;
uniform vec4 rect;
out vec2 texCoord;

void main() {
    vec2 corner = kQuad[gl_VertexID];
    texCoord = corner;
    gl_Position = vec4(rect.xy + placement.xy + corner * rect.zw, placement.z, 1.0);
}
)";

// SCALE is defined per program in load, as 1.0 or 2.0, so the second program repeats the texture
// twice across the quad under GL_REPEAT sampling.
const char* const kSpriteFragment = R"(
in vec2 texCoord;
uniform sampler2D image;
uniform vec4 tint;
layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = texture(image, texCoord * SCALE) * tint;
}
)";

// Draws cycle through these textures, switching every 4 draws.
const int kTextures = 4;
// Draws alternate between the programs, switching every 16 draws.
const int kPrograms = 2;
// Draws between two cancel checks: the calls cost the CPU, which a cancel
// must not wait for either.
const int kDrawsPerPiece = 250;

class DriverWorkload : public Workload {
public:
    // A drawCount of zero or less picks the default: 3000 draws from variant 2 on, 2000 before.
    // draws_ reads second_, which works only because second_ is declared first and so is
    // initialised first.
    DriverWorkload(int variant, int drawCount)
        : second_(variant >= 2), draws_(drawCount > 0 ? drawCount : (second_ ? 3000 : 2000)) {}

    std::string missingFeature(const GlInfo& gl) const override {
        return needsVersion(gl, 33, 30, "The draw-call test");
    }

    bool load(GlPool& pool, const GlInfo& gl, int, int, const std::atomic<bool>& cancelled,
              std::string& error) override {
        // A cancel stops before the next program is compiled.
        for (int i = 0; i < kPrograms && !cancelled; ++i) {
            // The two programs differ only in the SCALE define.
            const std::string header =
                glslHeader(gl, Glsl::V330) + "#define SCALE " + (i ? "2.0" : "1.0") + "\n";
            programs_[i] = pool.program(
                {{GL_VERTEX_SHADER, header + kSpriteVertex}, {GL_FRAGMENT_SHADER, header + kSpriteFragment}},
                error);
            if (!programs_[i]) {
                return false;
            }
            // Locations are cached per program; render looks up "image" again on each program
            // switch.
            rectLocations_[i] = uniform(programs_[i], "rect");
            tintLocations_[i] = uniform(programs_[i], "tint");
        }
        for (int i = 0; i < kTextures; ++i) {
            textures_[i] = pool.texture();
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            std::vector<unsigned char> pixels(16 * 16 * 4);
            for (int p = 0; p < 16 * 16; ++p) {
                // p % 16 is the column and p / 16 the row, so the texture is a checkerboard of
                // 4x4-texel squares; adding i flips the phase for odd textures. For example,
                // texture 1 has texel (0, 0) off.
                const bool on = ((p % 16) / 4 + (p / 16) / 4 + i) % 2 == 0;
                // With i at most 3 the channels stay in 0..255 (at most 180, at least 80, at most
                // 230), and alpha 200 keeps blended draws translucent.
                pixels[p * 4 + 0] = static_cast<unsigned char>(on ? 255 : 60 * i);
                pixels[p * 4 + 1] = static_cast<unsigned char>(on ? 200 - 40 * i : 90);
                pixels[p * 4 + 2] = static_cast<unsigned char>(on ? 80 + 50 * i : 160);
                pixels[p * 4 + 3] = 200;
            }
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // Applies to the texture bound just above, so it has to come after glBindTexture.
            setSampling(GL_NEAREST, GL_REPEAT);
        }
        // One vertex attribute that is the same for the whole draw: a
        // per-draw placement the second variant rewrites each time.
        for (int i = 0; i < 2; ++i) {
            // Two vertex arrays, each with its own 16-byte placement buffer; z is 0 for the first
            // and 0.1 for the second.
            vertexArrays_[i] = pool.vertexArray();
            buffers_[i] = pool.buffer();
            glBindVertexArray(vertexArrays_[i]);
            glBindBuffer(GL_ARRAY_BUFFER, buffers_[i]);
            const float placement[4] = {0.0f, 0.0f, i * 0.1f, 0.0f};
            glBufferData(GL_ARRAY_BUFFER, sizeof placement, placement, GL_DYNAMIC_DRAW);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
            // A divisor of 1 with single-instance draws makes all six vertices read the same
            // placement from the start of the buffer.
            glVertexAttribDivisor(0, 1);
            glEnableVertexAttribArray(0);
        }
        return true;
    }

    void render(double timeMs, int, int, FrameGate& gate) override {
        glClearColor(0.05f, 0.05f, 0.08f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const float t = static_cast<float>(timeMs) * 0.001f;
        const int columns = 64;
        // Rows are rounded up so every draw gets a cell: 2000 draws give 32 rows of 64, 3000 give
        // 47 rows (3008 cells).
        const int rows = (draws_ + columns - 1) / columns;
        const float w = 2.0f / columns;
        const float h = 2.0f / rows;
        for (int i = 0; i < draws_; ++i) {
            // Draws 0-15 use program 0, draws 16-31 program 1, and so on.
            const int program = (i / 16) % kPrograms;
            if (i % 16 == 0) {
                glUseProgram(programs_[program]);
                glUniform1i(uniform(programs_[program], "image"), 0);
            }
            if (i % 4 == 0) {
                glBindTexture(GL_TEXTURE_2D, textures_[(i / 4) % kTextures]);
            }
            // Blending is off for draws 0-7, on for 8-15, and so on.
            if (i % 8 == 0) {
                ((i / 8) % 2 ? glEnable : glDisable)(GL_BLEND);
            }
            // wobble lies in -0.25..0.25, so each quad is 0.5 to 1.0 of its cell wide.
            const float wobble = 0.25f * std::sin(t * 2 + i * 0.1f);
            const float x = -1.0f + (i % columns) * w;
            const float y = -1.0f + (i / columns) * h;
            glUniform4f(rectLocations_[program], x, y, w * (0.75f + wobble), h * 0.9f);
            glUniform4f(tintLocations_[program], 0.6f + 0.4f * std::sin(t + i), 0.8f,
                        0.6f + 0.4f * std::cos(t * 0.7f + i), 1.0f);
            if (second_) {
                // The vertex array alternates on every draw, and the 16-byte update goes to the
                // buffer that this array reads.
                glBindVertexArray(vertexArrays_[i % 2]);
                glBindBuffer(GL_ARRAY_BUFFER, buffers_[i % 2]);
                const float placement[4] = {0.0f, 0.01f * std::sin(t * 3 + i), (i % 2) * 0.1f, 0.0f};
                glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof placement, placement);
                ((i / 32) % 2 ? glEnable : glDisable)(GL_DEPTH_TEST);
            } else if (i == 0) {
                // The first variant binds one vertex array at draw 0, and it stays bound for the
                // whole frame.
                glBindVertexArray(vertexArrays_[0]);
                glDisable(GL_DEPTH_TEST);
            }
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
            // The gate is checked after draws 249, 499 and so on, 8 times for 2000 draws; a false
            // return leaves the frame partly drawn.
            if (i % kDrawsPerPiece == kDrawsPerPiece - 1 && !gate.next()) {
                break;
            }
        }
        // Blending and depth testing are left off whether the loop ended or broke early.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }

private:
    // True from variant 2 on: per-draw vertex array switches, buffer updates and depth-test
    // toggles.
    bool second_;
    int draws_;
    GLuint programs_[kPrograms] = {};
    int rectLocations_[kPrograms] = {};
    int tintLocations_[kPrograms] = {};
    GLuint textures_[kTextures] = {};
    GLuint vertexArrays_[2] = {};
    GLuint buffers_[2] = {};
};

}  // namespace

// The factory is the only way to build this workload, since the class lives in an anonymous
// namespace.
std::unique_ptr<Workload> makeDriverWorkload(int variant, int drawCount) {
    return std::make_unique<DriverWorkload>(variant, drawCount);
}

}  // namespace vistrel40
