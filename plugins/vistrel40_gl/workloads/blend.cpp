// Framebuffer traffic: layers of translucent user-interface panels (rounded
// windows with title bars, buttons and text-like stripes), each layer
// covering the whole screen, blended over one another.

#include "workload.h"

namespace vistrel40 {

namespace {

// 12 layers over a 4 by 3 grid give 144 panel instances per draw.
const int kLayers = 12;
const int kColumns = 4;
const int kRows = 3;

// With no vertex attributes, gl_VertexID picks a quad corner and gl_InstanceID picks the cell and
// layer. Instance 17 gives cell 5 and layer 1, so column 1, row 1, origin (-0.5, -0.333), and a
// depth of 1 - 1/64. Render turns depth testing off, so layers stack in instance order.
const char* const kPanelVertex = R"(
const vec2 kQuad[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
uniform float time;
out vec2 local;
flat out int panel;

void main() {
    int cell = gl_InstanceID % (COLUMNS * ROWS);
    int layer = gl_InstanceID / (COLUMNS * ROWS);
    vec2 corner = kQuad[gl_VertexID];
    vec2 cellSize = vec2(2.0 / float(COLUMNS), 2.0 / float(ROWS));
    vec2 origin = vec2(float(cell % COLUMNS), float(cell / COLUMNS)) * cellSize - 1.0;
    local = corner;
    panel = gl_InstanceID;
    gl_Position = vec4(origin + corner * cellSize, 1.0 - float(layer) / 64.0, 1.0);
}
)";

const char* const kPanelFragment = R"(
uniform float time;
in vec2 local;
flat in int panel;
layout(location = 0) out vec4 fragColor;

float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 d = abs(p) - halfSize + radius;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - radius;
}

void main() {
    float seed = float(panel) * 0.618;
    // Panels slide a little inside their cell, as windows being dragged.
    vec2 offset = 0.06 * vec2(sin(time * 0.001 + seed * 5.0), cos(time * 0.0013 + seed * 3.0));
    vec2 p = local - 0.5 - offset;
    float body = roundedBox(p, vec2(0.42, 0.40), 0.05);
    vec3 hue = 0.5 + 0.5 * cos(seed * 6.2831 + vec3(0.0, 2.1, 4.2));
    vec3 color = mix(hue * 0.35, hue * 0.8, local.y);
    float alpha = 0.35 * (1.0 - smoothstep(0.0, 0.01, body));
    if (p.y > 0.30) {
        color = hue;  // title bar
        alpha *= 1.6;
    }
    float line = step(0.5, fract(p.y * 30.0)) * step(abs(p.x + 0.05), 0.3) * step(p.y, 0.25) * step(-0.2, p.y);
    float text = step(0.45, fract(sin(floor(p.x * 40.0) * 12.9898 + floor(p.y * 30.0) * 78.233) * 43758.5));
    color = mix(color, vec3(0.95), line * text * 0.8);
    float button = roundedBox(p - vec2(0.28, -0.32), vec2(0.1, 0.04), 0.02);
    color = mix(color, vec3(0.2, 0.55, 0.95), 1.0 - smoothstep(0.0, 0.005, button));
    fragColor = vec4(color, alpha);
}
)";

class BlendWorkload : public Workload {
public:
    // Requires desktop 3.3 or ES 3.0.
    std::string missingFeature(const GlInfo& gl) const override {
        return needsVersion(gl, 33, 30, "The blended panels");
    }

    bool load(GlPool& pool, const GlInfo& gl, int, int, const std::atomic<bool>&,
              std::string& error) override {
        // COLUMNS and ROWS are taken from the C++ constants, so the shader's grid matches the
        // instance count drawn.
        const std::string header = glslHeader(gl, Glsl::V330) + "#define COLUMNS " +
                                   std::to_string(kColumns) + "\n#define ROWS " + std::to_string(kRows) +
                                   "\n";
        program_ = pool.program(
            {{GL_VERTEX_SHADER, header + kPanelVertex}, {GL_FRAGMENT_SHADER, header + kPanelFragment}},
            error);
        vertexArray_ = pool.vertexArray();
        return program_ != 0;
    }

    void render(double timeMs, int width, int height, FrameGate& gate) override {
        glClearColor(0.12f, 0.13f, 0.16f, 1.0f);
        // Clearing every frame means blending always starts from the same background.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Standard "over" blending: source alpha weights the new panel against what is already
        // drawn.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glUniform1f(uniform(program_, "time"), static_cast<float>(timeMs));
        glBindVertexArray(vertexArray_);
        // Each band gets a single instanced draw of all 144 panels, 6 vertices each.
        gate.inBands(width, height,
                     [] { glDrawArraysInstanced(GL_TRIANGLES, 0, 6, kLayers * kColumns * kRows); });
        // Turns blending off again so it does not stay enabled after the frame.
        glDisable(GL_BLEND);
    }

    // Every layer covers the frame once; blending reads and writes four
    // bytes per pixel.
    double score(const RunStats& stats, const std::atomic<bool>&) const override {
        // A measured time of zero or less returns 0 instead of dividing by zero.
        if (stats.measuredMs <= 0) {
            return 0;
        }
        // 8 bytes are one 4-byte read plus one 4-byte write per pixel per layer. At 1920x1080 and
        // 100 frames this is 8 * 12 * 2073600 * 100 = 19,906,560,000 bytes.
        const double bytes = 8.0 * kLayers * stats.width * stats.height * stats.countedFrames;
        // Converts to MB per second: the example above over 1000 ms gives 19906.56 MB/s.
        return bytes / 1e6 / (stats.measuredMs / 1000);
    }
    const char* unit() const override { return "MB/s"; }

private:
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
};

}  // namespace

std::unique_ptr<Workload> makeBlendWorkload() {
    return std::make_unique<BlendWorkload>();
}

}  // namespace vistrel40
