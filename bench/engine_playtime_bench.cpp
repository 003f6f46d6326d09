// engine_playtime_bench [--runs N]
//
// Whether the engine's frame count follows the play time: the onscreen
// fernwood and heavier arithmetic tests in a 1920x1080 window (the copy to
// the window is part of every frame) over 1, 3 and 10 seconds of play. A
// fixed cost per run (a slow first frame) shows as a line that misses the
// origin. Every frame is the test's first frame again: the fernwood camera
// path is cheaper to draw in its later seconds, which would bend the line by
// what is drawn rather than by the harness. Prints the median frames of each
// play time, the line through the origin fitted to them with each point's
// deviation from it and the runs' coefficient of variation (a point cannot
// sit closer to the line than its runs' spread allows, over the square root
// of their number), and the free line's intercept. Needs an X display
// (xvfb-run).
#include <cmath>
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
    const std::vector<int> playSeconds = {1, 3, 10};
    BenchSurface surface(1920, 1080, true);
    std::printf("frames over the play time (median of %d runs, every frame the first one), fitted through the "
                "origin\n",
                runs);
    for (const char* test : {"gl_fernwood", "gl_alu2"}) {
        std::vector<std::vector<double>> frames(playSeconds.size());
        // Round by round, so that a slow spell of the machine spreads over
        // every play time, each round starting one play time further on, so
        // that no play time always follows the same one.
        for (int run = 0; run < runs; ++run) {
            for (size_t k = 0; k < playSeconds.size(); ++k) {
                const size_t i = (k + run) % playSeconds.size();
                const BenchRun result = runEngine(surface, test, playSeconds[i] * 1000, Frames::Same);
                frames[i].push_back(result.ok ? result.score : 0);
            }
        }
        double st = 0, tt = 0, sumT = 0, sumF = 0;
        std::vector<double> medians;
        for (size_t i = 0; i < playSeconds.size(); ++i) {
            medians.push_back(median(frames[i]));
            st += playSeconds[i] * medians[i];
            tt += playSeconds[i] * playSeconds[i];
            sumT += playSeconds[i];
            sumF += medians[i];
        }
        const double slope = st / tt;
        const double n = static_cast<double>(playSeconds.size());
        const double freeSlope = (n * st - sumT * sumF) / (n * tt - sumT * sumT);
        const double intercept = (sumF - freeSlope * sumT) / n;
        std::printf("%s: frames = %.2f per second; free line %.2f + %.2f per second\n", test, slope,
                    intercept, freeSlope);
        double worst = 0;
        for (size_t i = 0; i < playSeconds.size(); ++i) {
            const double deviation = 100 * (medians[i] / (slope * playSeconds[i]) - 1);
            worst = std::max(worst, std::fabs(deviation));
            std::printf("  %2d s: %8.2f frames, %+6.2f %% from the line (runs vary %.2f %%)\n", playSeconds[i],
                        medians[i], deviation, coefficientOfVariation(frames[i]));
        }
        std::printf("  largest deviation %.2f %%\n", worst);
    }
    return 0;
}
