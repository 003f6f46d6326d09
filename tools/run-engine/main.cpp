// run-engine TEST_ID [--plugins DIR] [--width N] [--height N] [--play-ms N]
//                    [--data DIR] [--write DIR]
//
// Loads the embedded descriptor of the test, completes its environment as a
// test session does, runs it through the test runner in a desktop OpenGL
// context on a pbuffer, and prints the result group as JSON on standard
// output. The log goes to standard error.
#include <Poco/DateTimeFormatter.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "datagateway.h"
#include "desktopcontextrequest.h"
#include "eglgraphicscontext.h"
#include "log.h"
#include "logsinks.h"
#include "optionreader.h"
#include "playtimecap.h"
#include "standarddescriptors.h"
#include "testrunner.h"

namespace {

struct Options {
    std::string testId;
    std::string plugins;
    std::string data = ".";
    std::string write = ".";
    int width = 1920;
    int height = 1080;
    int playMs = -1;
};

const char* const usage =
    "usage: run-engine TEST_ID [--plugins DIR] [--width N] [--height N] [--play-ms N]\n"
    "                  [--data DIR] [--write DIR]\n"
    "  --plugins DIR  test-engine libraries (default: the build's plugins folder)\n"
    "  --width N, --height N  surface size in pixels, 1 to 16384 (default 1920 x 1080)\n"
    "  --play-ms N    play time in milliseconds at most, 1 to 86400000 (VISTREL_PLAY_MS,\n"
    "                 when set, caps it too)\n"
    "  --data DIR     test data; the engine reads DIR/<data prefix>/ (default .)\n"
    "  --write DIR    where the engine may write (default .)\n"
    "Exit status: 0 the result printed, 1 no OpenGL context or the test threw, 2 a bad\n"
    "command line or VISTREL_PLAY_MS, no such test, or standard output that could not\n"
    "be written.\n";

// Beside the program in the build tree: bin/../plugins.
std::string defaultPluginDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / ".." / "plugins").lexically_normal().string();
}

// The longest side of the surface: the texture size limit of common drivers.
const int64_t kMaxSide = 16384;

// Makes a folder option's value absolute and clean, without a trailing
// separator (it would double the "/" the environment adds).
bool readFolder(const char* option, std::string& folder, std::string& problem) {
    const std::string given = folder;
    return qel::readFolder(option, given, folder, problem);
}

// Reads the command line into `options`; false with the reason in `problem`.
bool parseOptions(int argc, char** argv, Options& options, std::string& problem) {
    options.plugins = defaultPluginDirectory();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            std::string* folder = arg == "--plugins" ? &options.plugins
                                  : arg == "--data"  ? &options.data
                                  : arg == "--write" ? &options.write
                                                     : nullptr;
            int* number = arg == "--width"     ? &options.width
                          : arg == "--height"  ? &options.height
                          : arg == "--play-ms" ? &options.playMs
                                               : nullptr;
            if (folder == nullptr && number == nullptr) {
                problem = "unknown option " + arg;
                return false;
            }
            if (i + 1 >= argc) {
                problem = arg + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            const int64_t max = number == &options.playMs ? tfw::kMaxPlayTimeMs : kMaxSide;
            int64_t read = 0;
            if (folder != nullptr) {
                *folder = value;
            } else if (qel::readWholeNumber(arg, value, 1, max, read, problem)) {
                *number = static_cast<int>(read);
            } else {
                return false;
            }
        } else if (options.testId.empty()) {
            options.testId = arg;
        } else {
            problem = "one test id only, not " + options.testId + " and " + arg;
            return false;
        }
    }
    if (options.testId.empty()) {
        problem = "no test id";
        return false;
    }
    // The engine would fail the test on a cap it cannot read.
    int64_t cap = 0;
    return readFolder("--plugins", options.plugins, problem) && readFolder("--data", options.data, problem) &&
           readFolder("--write", options.write, problem) && tfw::readPlayTimeCap(cap, problem);
}

// The completion a test session makes before loading a test.
void completeEnvironment(tfw::Descriptor& descriptor, const Options& options) {
    descriptor.env.width = options.width;
    descriptor.env.height = options.height;
    descriptor.env.read_path = options.data + "/" + descriptor.data_prefix + "/";
    descriptor.env.write_path = options.write + "/";
    descriptor.env.compute.config_index = -1;
    descriptor.env.timestamp = Poco::DateTimeFormatter::format(Poco::Timestamp(), "%Y.%m.%d. %H:%M:%S");
    // Quick runs shorten the play time; they never lengthen it.
    const double playTime = descriptor.getRawNumber("play_time", -1);
    if (options.playMs > 0 && (playTime <= 0 || options.playMs < playTime)) {
        descriptor.raw_config["play_time"] = static_cast<double>(options.playMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    qel::log::Logger logger;
    qel::LogSinkCerr sink;
    sink.setLevel(qel::log::eInfo);
    logger.addSink(&sink);
    qel::log::setLogger(&logger);

    Options options;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << usage;
        return qel::flushStandardOutput("run-engine") ? 0 : 2;
    }
    std::string problem;
    if (!parseOptions(argc, argv, options, problem)) {
        std::cerr << "run-engine: " << problem << "\n" << usage;
        return 2;
    }

    DataGateway data;
    tfw::Descriptor descriptor = data.loadDescriptor(options.testId);
    if (descriptor.test_id.empty() && descriptor.factory_method.empty()) {
        std::cerr << "run-engine: no embedded test " << options.testId << "\n";
        return 2;
    }
    completeEnvironment(descriptor, options);

    EGLGraphicsContext context;
    requestDesktopContext(context, descriptor.env.graphics);
    if (!context.initWithPbuffer(options.width, options.height)) {
        std::cerr << "run-engine: cannot create the OpenGL context\n";
        return 1;
    }
    // The engine makes the context current on the worker, as in a session.
    context.detachThread();

    TestRunner runner;
    std::exception_ptr failure;
    Poco::Thread worker("run-engine worker");
    worker.startFunc([&] {
        try {
            runner.loadTest(options.plugins, descriptor, &context);
            const tfw::ResultGroup loaded = runner.getResult();
            if (!loaded.results.empty() && loaded.results.front().status == tfw::Result::OK) {
                runner.run();
            }
            runner.dropTest();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::cerr << "run-engine: " << e.what() << "\n";
        } catch (...) {
            std::cerr << "run-engine: the test threw an unknown exception\n";
        }
        return 1;
    }

    std::string json;
    runner.getResult().toJson().toString(json, false);
    std::cout << json;
    if (json.empty() || json.back() != '\n') {
        std::cout << "\n";
    }
    return qel::flushStandardOutput("run-engine") ? 0 : 2;
}
