// make-sync-tree OUT_DIR [DEVICES]: builds the folder the synchronisation
// server offers (scripts/sync-server.sh serves it).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "optionreader.h"
#include "standarddescriptors.h"
#include "synctree.h"

namespace {

// The compare page lists at most the best 100,000 results of a test; this
// many devices already make a tree of 300 MB in 100,009 files, which took
// synctree_bench 82 s to write.
const int kMaxDevices = 100000;
const int kDefaultDevices = 320;

const char* const kUsage =
    "usage: make-sync-tree OUT_DIR [DEVICES]\n"
    "Builds the folder the synchronisation server offers in OUT_DIR: the localization\n"
    "files, a compare database of DEVICES invented devices (1 to 100000, default 320)\n"
    "and a picture of each, listed in OUT_DIR/index.json.\n"
    "  --help, -h  this text\n"
    "An OUT_DIR that begins with \"-\" is given as ./-NAME.\n"
    "Exit status: 0 done, 1 the tree could not be written, 2 a bad command line or standard\n"
    "output that could not be written.\n";

// Refuses the command line with the reason, as a bad command line ends.
int refuse(const std::string& problem) {
    std::fprintf(stderr, "make-sync-tree: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return qel::flushStandardOutput("make-sync-tree") ? 0 : 2;
    }
    if (argc >= 2 && argv[1][0] == '-') {
        return refuse(std::string("unknown option ") + argv[1]);
    }
    if (argc < 2 || argc > 3) {
        return refuse(argc < 2 ? "OUT_DIR is missing" : "too many arguments");
    }
    std::string problem;
    std::string outDir;
    int64_t devices = kDefaultDevices;
    if (!qel::readFolder("OUT_DIR", argv[1], outDir, problem) ||
        (argc == 3 && !qel::readWholeNumber("DEVICES", argv[2], 1, kMaxDevices, devices, problem))) {
        return refuse(problem);
    }
    try {
        const SyncTreeSummary summary = buildSyncTree(outDir, static_cast<int>(devices));
        std::printf("%s/index.json: %d files, %d devices, %d results\n", outDir.c_str(), summary.files,
                    summary.devices, summary.results);
        return qel::flushStandardOutput("make-sync-tree") ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sync-tree: %s\n", e.what());
        return 1;
    }
}
