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
    "  --width N, --height N  surface size in pixels (default 1920 x 1080)\n"
    "  --play-ms N    play time in milliseconds at most\n"
    "  --data DIR     test data; the engine reads DIR/<data prefix>/ (default .)\n"
    "  --write DIR    where the engine may write (default .)\n";

// Beside the program in the build tree: bin/../plugins.
std::string defaultPluginDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / ".." / "plugins").lexically_normal().string();
}

bool parsePositive(const std::string& text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size() && value > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool parseOptions(int argc, char** argv, Options& options) {
    options.plugins = defaultPluginDirectory();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (i + 1 >= argc) {
                return false;
            }
            const std::string value = argv[++i];
            if (arg == "--plugins") {
                options.plugins = value;
            } else if (arg == "--data") {
                options.data = value;
            } else if (arg == "--write") {
                options.write = value;
            } else if (arg == "--width") {
                if (!parsePositive(value, options.width))
                    return false;
            } else if (arg == "--height") {
                if (!parsePositive(value, options.height))
                    return false;
            } else if (arg == "--play-ms") {
                if (!parsePositive(value, options.playMs))
                    return false;
            } else {
                return false;
            }
        } else if (options.testId.empty()) {
            options.testId = arg;
        } else {
            return false;
        }
    }
    return !options.testId.empty();
}

std::string absolute(const std::string& directory) {
    return std::filesystem::absolute(directory).lexically_normal().string();
}

// The completion a test session makes before loading a test.
void completeEnvironment(tfw::Descriptor& descriptor, const Options& options) {
    std::string data = absolute(options.data);
    std::string write = absolute(options.write);
    // A trailing separator of the normal form would double the "/" below.
    while (data.size() > 1 && data.back() == '/')
        data.pop_back();
    while (write.size() > 1 && write.back() == '/')
        write.pop_back();
    descriptor.env.width = options.width;
    descriptor.env.height = options.height;
    descriptor.env.read_path = data + "/" + descriptor.data_prefix + "/";
    descriptor.env.write_path = write + "/";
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
    qel::log::Logger logger;
    qel::LogSinkCerr sink;
    sink.setLevel(qel::log::eInfo);
    logger.addSink(&sink);
    qel::log::setLogger(&logger);

    Options options;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (!parseOptions(argc, argv, options)) {
        std::cerr << usage;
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
    return 0;
}
