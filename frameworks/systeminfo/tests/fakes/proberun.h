#pragma once

// Runs the probe program in a fresh process with its own environment and
// collects what it printed, for the tests of the loaders and collectors.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "probeformat.h"

extern char** environ;

namespace probe {

// Where the build put the stand-in driver libraries.
inline std::string fakesDir(const std::string& name) {
    return std::string(SYSINF_FAKES_DIR) + "/" + name;
}

struct Run {
    int exitCode = -1;
    // Every line, in order.
    std::vector<std::string> lines;
    // The lines the code under test wrote itself (loader and log lines).
    std::vector<std::string> messages;
    // The probe's report, by key; a repeated key keeps its last value.
    std::map<std::string, std::string> values;

    std::string value(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? "(missing " + key + ")" : found->second;
    }
    int number(const std::string& key) const { return std::atoi(value(key).c_str()); }
};

// A value of std::nullopt removes the variable. The tests set the variables
// that steer OpenCL themselves, so those are dropped unless given.
using Environment = std::map<std::string, std::optional<std::string>>;

inline std::vector<std::string> buildEnvironment(Environment changes) {
    for (const char* name :
         {"OCL_ICD_VENDORS", "POCL_DEVICES", "FAKE_OPENCL_SCENARIO", "FAKE_CUDA_SCENARIO"}) {
        changes.emplace(name, std::nullopt);
    }
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (changes.count(text.substr(0, text.find('='))) == 0) {
            result.push_back(text);
        }
    }
    for (const auto& change : changes) {
        if (change.second) {
            result.push_back(change.first + "=" + *change.second);
        }
    }
    return result;
}

// LD_LIBRARY_PATH with `dir` searched first, so the loaders find a stand-in
// library by its plain name.
inline std::string libraryPathWith(const std::string& dir) {
    const char* current = std::getenv("LD_LIBRARY_PATH");
    return current != nullptr && *current != '\0' ? dir + ":" + current : dir;
}

inline Run run(const std::vector<std::string>& steps, const Environment& changes = {}) {
    Run result;
    std::vector<std::string> args = {SYSINF_PROBE_PATH};
    args.insert(args.end(), steps.begin(), steps.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = buildEnvironment(changes);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);

    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (spawned != 0) {
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        result.lines.push_back(line);
        const size_t equals = line.find('=', 1);
        if (line.size() > 1 && line[0] == '=' && equals != std::string::npos) {
            result.values[line.substr(1, equals - 1)] = unescape(line.substr(equals + 1));
        } else {
            result.messages.push_back(line);
        }
    }
    return result;
}

// One loader case: the probe's steps against one folder of stand-in
// libraries, and the lines it must print.
struct LoaderCase {
    const char* name;
    const char* folder;
    std::vector<std::string> steps;
    std::vector<std::string> lines;
};

inline void PrintTo(const LoaderCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs a loader case in a fresh process whose library path starts with the
// case's folder below fakesDir(kind).
inline Run runLoaderCase(const LoaderCase& c, const std::string& kind) {
    return run(c.steps, {{"LD_LIBRARY_PATH", libraryPathWith(fakesDir(kind) + c.folder)}});
}

}  // namespace probe
