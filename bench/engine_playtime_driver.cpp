// engine_playtime_driver [--runs N] [--plugins DIR]... [TEST_ID ...]
//
// Whether the frames of animated runs follow the play time, measured the way
// a user runs a test: each test (by default the onscreen gl_alu2 and
// gl_fernwood) runs through run-engine, a new process for every run, N times
// (default 8) at 1, 3 and 10 s of play. Runs go round by round, every test
// and play time once a round, each round starting one play time further on,
// so that a slow spell of the machine spreads over all of them.
//
// Prints for each test the fit of `printPlayTimeFit`, and how the frame
// times of its runs spread: the first frame against its run's median frame,
// the widest ratio of an entry to its run's median and how many runs stayed
// within a factor of 1.5. The load average before and after every round
// goes with the figures. Needs an X display (xvfb-run). `--plugins` picks
// another build's plug-in; given more than once, the plug-ins' runs are
// interleaved too.
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "enginebench.h"
#include "error.h"
#include "resultgroup.h"

namespace {

const std::vector<double> kPlaySeconds = {1, 3, 10};

struct Run {
    bool ok = false;
    double frames = 0;
    // The largest ratio between a frame time and the run's median frame
    // time, either way.
    double widestFrameRatio = 0;
    // The first measured frame's time over the run's median frame time: a
    // first frame that pays for more than itself is a loss every run makes,
    // whatever the load does to the rate.
    double firstFrameRatio = 0;
};

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void measureFrameTimes(const std::vector<int>& frameTimes, Run& run) {
    std::vector<double> times(frameTimes.begin(), frameTimes.end());
    const double middle = std::max(median(times), 1.0);
    run.widestFrameRatio = 1;
    for (double t : times) {
        run.widestFrameRatio = std::max({run.widestFrameRatio, t / middle, middle / std::max(t, 1.0)});
    }
    run.firstFrameRatio = times.empty() ? 0 : times.front() / middle;
}

Run runOnce(const std::string& runEngine, const std::string& plugins, const std::string& testId,
            double playSeconds) {
    std::vector<std::string> arguments = {testId, "--play-ms",
                                          std::to_string(static_cast<int>(playSeconds * 1000))};
    if (!plugins.empty()) {
        arguments.insert(arguments.end(), {"--plugins", plugins});
    }
    Poco::Pipe outPipe;
    Poco::Pipe errPipe;
    Poco::ProcessHandle process = Poco::Process::launch(runEngine, arguments, nullptr, &outPipe, &errPipe);
    // The log may outgrow a pipe's buffer before the result comes.
    std::string log;
    std::thread errDrain([&errPipe, &log] {
        Poco::PipeInputStream err(errPipe);
        Poco::StreamCopier::copyToString(err, log);
    });
    std::string out;
    Poco::PipeInputStream outStream(outPipe);
    Poco::StreamCopier::copyToString(outStream, out);
    errDrain.join();
    Run run;
    if (process.wait() != 0) {
        // The last line says why (a context the display refused, say).
        std::string last = log.substr(0, log.find_last_not_of('\n') + 1);
        last = last.substr(last.rfind('\n') + 1);
        std::fprintf(stderr, "engine_playtime_driver: %s: %s\n", testId.c_str(),
                     last.empty() ? "no output" : last.c_str());
        return run;
    }
    try {
        qel::JsonValue json;
        json.parse(out.c_str(), qel::throwOnError);
        tfw::ResultGroup group;
        group.fromJson(json);
        if (!group.results.empty() && group.results[0].status == tfw::Result::OK) {
            run.ok = true;
            run.frames = group.results[0].score;
            measureFrameTimes(group.results[0].gfx_result.frametimes, run);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine_playtime_driver: %s: %s\n", testId.c_str(), e.what());
    }
    return run;
}

void printFrameTimeSpread(const std::vector<double>& ratios, const std::vector<double>& firstRatios) {
    std::printf("  first frame over its run's median frame: %.3f (median of the runs)\n",
                median(firstRatios));
    const auto within = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r <= 1.5; });
    std::printf("  frame times within 1.5x of their run's median in %td of %zu runs (widest %.2fx)\n", within,
                ratios.size(), ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 8;
    // Empty: this build's plug-in.
    std::vector<std::string> plugins;
    std::vector<std::string> tests;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--plugins" && i + 1 < argc) {
            plugins.push_back(std::filesystem::absolute(argv[++i]).string());
        } else if (arg.compare(0, 2, "--") != 0) {
            tests.push_back(arg);
        } else {
            runs = 0;
            break;
        }
    }
    if (runs <= 0) {
        std::fprintf(stderr, "usage: engine_playtime_driver [--runs N] [--plugins DIR]... [TEST_ID ...]\n");
        return 2;
    }
    if (tests.empty()) {
        tests = {"gl_alu2", "gl_fernwood"};
    }
    if (plugins.empty()) {
        plugins.push_back(std::string());
    }
    const std::string runEngine =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "bin" / "run-engine")
            .lexically_normal()
            .string();

    struct Case {
        std::string testId;
        std::string plugins;
        std::vector<std::vector<double>> frames;
        std::vector<double> ratios;
        std::vector<double> firstRatios;
    };
    std::vector<Case> cases;
    for (const std::string& test : tests) {
        for (const std::string& dir : plugins) {
            cases.push_back({test, dir, std::vector<std::vector<double>>(kPlaySeconds.size()), {}, {}});
        }
    }
    std::printf("load average before: %s\n", loadAverage().c_str());
    std::fflush(stdout);
    for (int round = 0; round < runs; ++round) {
        for (size_t k = 0; k < kPlaySeconds.size(); ++k) {
            const size_t p = (k + round) % kPlaySeconds.size();
            for (Case& c : cases) {
                // A run that could not start (the display now and then
                // refuses a context) is made again, not counted.
                Run run;
                for (int attempt = 0; attempt < 3 && !run.ok; ++attempt) {
                    run = runOnce(runEngine, c.plugins, c.testId, kPlaySeconds[p]);
                }
                if (!run.ok) {
                    std::fprintf(stderr, "engine_playtime_driver: %s failed\n", c.testId.c_str());
                    return 1;
                }
                c.frames[p].push_back(run.frames);
                c.ratios.push_back(run.widestFrameRatio);
                c.firstRatios.push_back(run.firstFrameRatio);
            }
        }
        std::printf("load average after round %d: %s\n", round + 1, loadAverage().c_str());
        std::fflush(stdout);
    }
    for (const Case& c : cases) {
        printPlayTimeFit(c.plugins.empty() ? c.testId : c.testId + " (" + c.plugins + ")", kPlaySeconds,
                         c.frames);
        printFrameTimeSpread(c.ratios, c.firstRatios);
    }
    return 0;
}
