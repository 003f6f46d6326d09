// xvfb-run engine_variation_bench [--play-ms N] [--runs N]
//
// How much the engine's scores vary from run to run against the plain
// reference loop with the same shaders and calls: each of three tests (the
// heavier arithmetic test, the fernwood scene and the heavier draw-call test,
// all off screen at 1920x1080) the given number of times, engine and
// reference interleaved at random by Google Benchmark. The table of each
// score's coefficient of variation goes to standard output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "enginebench.h"

namespace {

const char* const kTests[] = {"gl_alu2_off", "gl_fernwood_off", "gl_driver2_off"};

int playMs = 2000;
std::map<std::string, std::vector<double>> scores;

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--play-ms" || option == "--runs") && i + 1 < argc) {
            (option == "--runs" ? runs : playMs) = std::atoi(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::unique_ptr<BenchSurface> made;
    try {
        made = std::make_unique<BenchSurface>(320, 180, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine_variation_bench: %s (an X display is needed: xvfb-run)\n", e.what());
        return 1;
    }
    BenchSurface& surface = *made;
    registerEngineAndReference(surface, std::vector<std::string>(std::begin(kTests), std::end(kTests)),
                               playMs, [](const std::string& testId, bool engine, const BenchRun& run) {
                                   scores[(engine ? "engine " : "reference ") + testId].push_back(run.score);
                               });
    char repetitions[64];
    std::snprintf(repetitions, sizeof repetitions, "--benchmark_repetitions=%d", runs);
    rest.insert(rest.begin() + 1, repetitions);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    rest.insert(rest.begin() + 1, interleave);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nscore variation over %d runs of %d ms (coefficient of variation)\n", runs, playMs);
    std::printf("%-18s %12s %12s %10s %12s\n", "test", "engine mean", "engine cv", "ref mean",
                "reference cv");
    for (const char* test : kTests) {
        const std::vector<double>& engine = scores[std::string("engine ") + test];
        const std::vector<double>& reference = scores[std::string("reference ") + test];
        std::printf("%-18s %12.2f %11.2f%% %10.2f %11.2f%%\n", test, mean(engine),
                    coefficientOfVariation(engine), mean(reference), coefficientOfVariation(reference));
    }
    return 0;
}
