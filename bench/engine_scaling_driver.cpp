// engine_scaling_driver [--play-ms N] [--repeat N]
//
// Shows that the engine plug-in's scores follow the work on this machine:
// the arithmetic and fill tests at half width and half height against full
// size, and the draw-call test at twice its draw count. Each case runs the
// off-screen variant of the embedded test through the service's test runner
// in a desktop OpenGL context, the given number of times, and keeps the best
// run, which is the one least disturbed by other work on a shared machine;
// the table goes to standard output. The fill tests' score is a rate
// ("MTexel/s") and stays level across sizes; their frame count is what
// follows the work.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datagateway.h"
#include "eglgraphicscontext.h"
#include "enginebench.h"

namespace {

struct Figure {
    double score = -1;
    std::string unit;
    int frames = 0;
    double fps = 0;
};

Figure runCase(GraphicsContext& context, const std::string& testId, int width, int height, int drawCount,
               int playMs) {
    DataGateway data;
    tfw::Descriptor descriptor = data.loadDescriptor(testId);
    descriptor.env.width = 320;
    descriptor.env.height = 180;
    descriptor.raw_config["offscreen_width"] = width;
    descriptor.raw_config["offscreen_height"] = height;
    descriptor.raw_config["play_time"] = playMs;
    if (drawCount > 0) {
        descriptor.raw_config["draw_count"] = drawCount;
    }
    const tfw::ResultGroup group = runThroughRunner(context, descriptor);
    Figure figure;
    if (!group.results.empty() && group.results[0].status == tfw::Result::OK) {
        const tfw::Result& result = group.results[0];
        figure.score = result.score;
        figure.unit = result.unit;
        figure.frames = result.gfx_result.frame_count;
        figure.fps = result.gfx_result.fps;
    }
    return figure;
}

Figure bestOf(int repeat, GraphicsContext& context, const std::string& testId, int width, int height,
              int drawCount, int playMs) {
    Figure best;
    for (int i = 0; i < repeat; ++i) {
        const Figure figure = runCase(context, testId, width, height, drawCount, playMs);
        if (figure.score > best.score) {
            best = figure;
        }
    }
    return best;
}

void report(const char* label, const Figure& figure) {
    std::printf("  %-28s score %10.1f %-9s frames %5d  fps %7.2f\n", label, figure.score, figure.unit.c_str(),
                figure.frames, figure.fps);
}

}  // namespace

int main(int argc, char** argv) {
    int playMs = 3000;
    int repeat = 3;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const int value = i + 1 < argc ? std::atoi(argv[i + 1]) : 0;
        if (value <= 0 || (option != "--play-ms" && option != "--repeat")) {
            std::fprintf(stderr, "usage: engine_scaling_driver [--play-ms N] [--repeat N]\n");
            return 2;
        }
        (option == "--play-ms" ? playMs : repeat) = value;
    }
    EGLGraphicsContext context;
    context.setConfig(GraphicsConfig{8, 8, 8, -1, 24, -1, -1, false});
    context.setVersion(4, 3);
    context.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    if (!context.initWithPbuffer(320, 180)) {
        std::fprintf(stderr, "engine_scaling_driver: no OpenGL context\n");
        return 1;
    }
    context.detachThread();

    for (const char* testId : {"gl_alu_off", "gl_alu2_off", "gl_fill_off", "gl_fill2_off"}) {
        const Figure full = bestOf(repeat, context, testId, 1920, 1080, 0, playMs);
        const Figure half = bestOf(repeat, context, testId, 960, 540, 0, playMs);
        std::printf("%s\n", testId);
        report("1920x1080", full);
        report("960x540", half);
        std::printf("  half/full: score x%.2f, frames x%.2f\n", half.score / full.score,
                    static_cast<double>(half.frames) / full.frames);
    }
    for (const char* testId : {"gl_driver_off", "gl_driver2_off"}) {
        const Figure base = bestOf(repeat, context, testId, 1920, 1080, 2000, playMs);
        const Figure doubled = bestOf(repeat, context, testId, 1920, 1080, 4000, playMs);
        std::printf("%s\n", testId);
        report("2000 draws", base);
        report("4000 draws", doubled);
        std::printf("  double/base: score x%.2f\n", doubled.score / base.score);
    }
    return 0;
}
