#pragma once

#include <string>
#include <vector>

// The usage text: every option and the exit statuses.
extern const char* const kUsage;

struct Options {
    std::string basePath;
    std::string appData;
    std::string cache;
    std::vector<std::string> tests;
    std::string playMs;
    bool declineSync = false;
    bool listSessions = false;
    bool verbose = false;
    bool help = false;
};

// Reads the command line and fills the folders left out with the program's
// standard ones; false with the problem for an unknown option, a missing or
// bad value.
bool parseOptions(int argc, char** argv, Options& options, std::string& problem);

// The system locale's name, "en_US" from "en_US.UTF-8"; "C" when none is set.
std::string systemLocaleName();
