// engine_playtime_bench [--runs N]
//
// Whether the engine's frame count follows the play time: the onscreen
// fernwood and heavier arithmetic tests in a 1920x1080 window (the copy to
// the window is part of every frame) over 1, 3 and 10 seconds of play. A
// fixed cost per run (a slow first frame) shows as a line that misses the
// origin. Every frame is the test's first frame again: the fernwood camera
// path is cheaper to draw in its later seconds, which would bend the line by
// what is drawn rather than by the harness. Prints the fit of
// `printPlayTimeFit`. Needs an X display (xvfb-run).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "enginebench.h"

int main(int argc, char** argv) {
    int runs = 15;
    if (argc == 3 && std::string(argv[1]) == "--runs") {
        runs = std::atoi(argv[2]);
    }
    if (runs <= 0) {
        std::fprintf(stderr, "usage: engine_playtime_bench [--runs N]\n");
        return 2;
    }
    const std::vector<double> playSeconds = {1, 3, 10};
    BenchSurface surface(1920, 1080, true);
    std::printf("frames over the play time (median of %d runs, every frame the first one)\n", runs);
    for (const char* test : {"gl_fernwood", "gl_alu2"}) {
        std::vector<std::vector<double>> frames(playSeconds.size());
        // Round by round, so that a slow spell of the machine spreads over
        // every play time, each round starting one play time further on, so
        // that no play time always follows the same one.
        for (int run = 0; run < runs; ++run) {
            for (size_t k = 0; k < playSeconds.size(); ++k) {
                const size_t i = (k + run) % playSeconds.size();
                const BenchRun result =
                    runEngine(surface, test, static_cast<int>(playSeconds[i] * 1000), Frames::Same);
                frames[i].push_back(result.ok ? result.score : 0);
            }
        }
        printPlayTimeFit(test, playSeconds, frames);
    }
    return 0;
}
