// Rendering quality: the fernwood glade drawn by the GPU at a fixed frame and
// compared with the same picture computed on the CPU.

#include "workload.h"

#include "fernwoodimage.h"

namespace vistrel40 {

namespace {

// Pictures that agree to the last bit have no finite PSNR; they get this.
const double kIdenticalDb = 100;

class QualityWorkload : public Workload {
public:
    explicit QualityWorkload(bool highp) : highp_(highp) {}

    std::string missingFeature(const GlInfo& gl) const override {
        return needsVersion(gl, 33, 30, "The quality test");
    }

    bool load(GlPool& pool, const GlInfo& gl, int, int, const std::atomic<bool>&,
              std::string& error) override {
        const std::string header =
            glslHeader(gl, Glsl::V330, highp_) + "#define CROWNS " + std::to_string(kFernwoodCrowns) + "\n";
        program_ = pool.program({{GL_VERTEX_SHADER, header + kFullscreenVertexShader},
                                 {GL_FRAGMENT_SHADER, header + kFernwoodImageFragment}},
                                error);
        vertexArray_ = pool.vertexArray();
        return program_ != 0;
    }

    void render(double timeMs, int width, int height, FrameGate& gate) override {
        const FernwoodCrowns crowns = fernwoodCrowns();
        renderedTimeMs_ = static_cast<float>(timeMs);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(program_);
        glUniform4fv(uniform(program_, "spheres"), kFernwoodCrowns, crowns.spheres);
        glUniform4fv(uniform(program_, "colors"), kFernwoodCrowns, crowns.colors);
        glUniform1f(uniform(program_, "time"), renderedTimeMs_);
        glUniform1f(uniform(program_, "aspect"), static_cast<float>(width) / height);
        gate.inBands(width, height, [this] { drawFullscreenTriangle(vertexArray_); });
    }

    // Millibels: a hundredth of a decibel.
    double score(const RunStats& stats, const std::atomic<bool>& cancelled) const override {
        const std::vector<unsigned char> reference =
            renderFernwoodImage(stats.width, stats.height, renderedTimeMs_, &cancelled);
        return 100 * psnrDb(stats.lastFrame, reference, kIdenticalDb);
    }
    const char* unit() const override { return "mB PSNR"; }
    bool wantsLastFrame() const override { return true; }

private:
    bool highp_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    float renderedTimeMs_ = 0;
};

}  // namespace

std::unique_ptr<Workload> makeQualityWorkload(bool highp) {
    return std::make_unique<QualityWorkload>(highp);
}

}  // namespace vistrel40
