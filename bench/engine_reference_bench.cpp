// xvfb-run engine_reference_bench [--play-ms N] [--repetitions N]
//
// What the engine's harness costs: the engine's milliseconds per frame over
// those of a plain loop with the plug-in's own shaders and calls (one pass
// per frame, one finish), for the arithmetic, fill and draw-call tests at
// 1920x1080 off screen, at 1, 4 and 8 llvmpipe threads. llvmpipe reads its
// thread count once per process, so each count runs in a child process
// (this program again, with LP_NUM_THREADS set) whose Google Benchmark
// cases interleave the engine's and the reference's runs at random; the
// table of medians goes to standard output.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "enginebench.h"
#include "error.h"
#include "json/jsonvalue.h"

namespace {

const char* const kTests[] = {"gl_alu2_off", "gl_fill2_off", "gl_driver2_off"};
const int kThreadCounts[] = {1, 4, 8};
const char* const kChildVariable = "ENGINE_REFERENCE_BENCH_CHILD";

int playMs = 3000;

int runChild(int argc, char** argv) {
    BenchSurface surface(320, 180, false);
    registerEngineAndReference(surface, std::vector<std::string>(std::begin(kTests), std::end(kTests)),
                               playMs, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Median milliseconds per frame of each case ("engine/<test id>" or
// "reference/<test id>") from the runs in the child's JSON report.
std::map<std::string, double> readMedians(const std::string& path) {
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qel::JsonValue report;
    report.parse(text.c_str(), qel::throwOnError);
    const qel::JsonValue& runs = static_cast<const qel::JsonValue&>(report)["benchmarks"];
    std::map<std::string, std::vector<double>> times;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (std::string(runs[i]["run_type"].string("")) == "iteration" &&
            !runs[i]["error_occurred"].boolean(false)) {
            const std::string name = runs[i]["run_name"].string("");
            times[name.substr(0, name.find('/', name.find('/') + 1))].push_back(
                runs[i]["real_time"].number(0));
        }
    }
    std::map<std::string, double> medians;
    for (const auto& entry : times) {
        medians[entry.first] = median(entry.second);
    }
    return medians;
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--play-ms") {
            playMs = std::atoi(argv[i + 1]);
        } else if (option == "--repetitions") {
            repetitions = std::atoi(argv[i + 1]);
        }
    }
    if (std::getenv(kChildVariable)) {
        try {
            return runChild(argc, argv);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "engine_reference_bench: %s (an X display is needed: xvfb-run)\n", e.what());
            return 1;
        }
    }
    if (playMs <= 0 || repetitions <= 0) {
        std::fprintf(stderr, "usage: engine_reference_bench [--play-ms N] [--repetitions N]\n");
        return 2;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        return 1;
    }
    std::map<int, std::map<std::string, double>> medians;
    for (const int threads : kThreadCounts) {
        char report[] = "/tmp/engine_reference_bench_XXXXXX";
        const int fd = mkstemp(report);
        if (fd < 0) {
            return 1;
        }
        close(fd);
        const std::string command = std::string(kChildVariable) +
                                    "=1 LP_NUM_THREADS=" + std::to_string(threads) + " '" + self +
                                    "' --play-ms " + std::to_string(playMs) +
                                    " --benchmark_repetitions=" + std::to_string(repetitions) +
                                    " --benchmark_enable_random_interleaving=true" + " --benchmark_out='" +
                                    report + "' --benchmark_out_format=json >&2";
        std::fprintf(stderr, "LP_NUM_THREADS=%d\n", threads);
        const int status = std::system(command.c_str());
        medians[threads] = status == 0 ? readMedians(report) : std::map<std::string, double>();
        std::remove(report);
    }

    std::printf("engine ms per frame over the reference loop's (medians of %d runs of %d ms)\n", repetitions,
                playMs);
    std::printf("%-16s", "test");
    for (const int threads : kThreadCounts) {
        std::printf(" | %2d thread%s: engine  reference  ratio", threads, threads == 1 ? " " : "s");
    }
    std::printf("\n");
    for (const char* test : kTests) {
        std::printf("%-16s", test);
        for (const int threads : kThreadCounts) {
            const double engine = medians[threads]["engine/" + std::string(test)];
            const double reference = medians[threads]["reference/" + std::string(test)];
            std::printf(" |            %7.1f  %9.1f  %5.3f", engine, reference,
                        reference > 0 ? engine / reference : 0.0);
        }
        std::printf("\n");
    }
    return 0;
}
