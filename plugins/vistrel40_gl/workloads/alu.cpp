// Arithmetic throughput: one full-screen pass per frame of a fragment shader
// that iterates a chain of transcendental functions per pixel.

#include "workload.h"

namespace vistrel40 {

namespace {

// ITERATIONS and HEAVY come from the header that load prepends. p maps uv to aspect-corrected
// coordinates spanning 3 units vertically. In the light variant each term added to sum lies in
// 0..1, so the average stays in that range.
const char* const kAluFragment = R"(
in vec2 uv;
uniform float time;
uniform float aspect;
layout(location = 0) out vec4 fragColor;

void main() {
    vec2 p = (uv - 0.5) * vec2(aspect, 1.0) * 3.0;
    float t = time * 0.0005;
    vec2 z = p;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < ITERATIONS; ++i) {
        z = sin(z.yx * 1.7 + vec2(t, -t)) + p * 0.5;
        sum += 0.5 + 0.5 * cos(dot(z, z) + vec3(0.0, 2.1, 4.2));
#if HEAVY
        float a = t + float(i) * 0.37;
        z = mat2(cos(a), sin(a), -sin(a), cos(a)) * z;
        sum.b += fma(exp2(-abs(z.x * z.y)), 0.25, inversesqrt(1.0 + dot(z, z)) * 0.1);
#endif
    }
    fragColor = vec4(sum / float(ITERATIONS), 1.0);
}
)";

class AluWorkload : public Workload {
public:
    // Variant 2 or higher selects the heavy shader; anything lower selects the light one.
    explicit AluWorkload(int variant) : heavy_(variant >= 2) {}

    // The heavy shader needs desktop 4.0 or ES 3.2, while the light one runs anywhere
    // needsSimpleShading allows.
    std::string missingFeature(const GlInfo& gl) const override {
        return heavy_ ? needsVersion(gl, 40, 32, "The heavier arithmetic shader")
                      : needsSimpleShading(gl, "The arithmetic shader");
    }

    bool load(GlPool& pool, const GlInfo& gl, int, int, const std::atomic<bool>&,
              std::string& error) override {
        // Heavy uses the V400 dialect with 20 iterations, light uses the simple dialect with 16;
        // both shader stages get the same header.
        const std::string header = glslHeader(gl, heavy_ ? Glsl::V400 : simpleDialect(gl)) +
                                   (heavy_ ? "#define ITERATIONS 20\n#define HEAVY 1\n"
                                           : "#define ITERATIONS 16\n#define HEAVY 0\n");
        // On failure program_ is 0 and error holds the reason, which makes load return false.
        program_ = pool.program({{GL_VERTEX_SHADER, header + kFullscreenVertexShader},
                                 {GL_FRAGMENT_SHADER, header + kAluFragment}},
                                error);
        // The vertex array is made even when linking failed; only program_ decides what load
        // returns.
        vertexArray_ = pool.vertexArray();
        return program_ != 0;
    }

    void render(double timeMs, int width, int height, FrameGate& gate) override {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(program_);
        glUniform1f(uniform(program_, "time"), static_cast<float>(timeMs));
        glUniform1f(uniform(program_, "aspect"), static_cast<float>(width) / height);
        // The uniforms are set once, before the gate splits the full-screen triangle into bands.
        gate.inBands(width, height, [this] { drawFullscreenTriangle(vertexArray_); });
    }

private:
    bool heavy_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
};

}  // namespace

std::unique_ptr<Workload> makeAluWorkload(int variant) {
    return std::make_unique<AluWorkload>(variant);
}

}  // namespace vistrel40
