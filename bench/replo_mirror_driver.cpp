// Mirrors one index into a directory through libreplo, for the mirror
// benchmark: replo_mirror_driver <index url> <target directory>
#include "replo.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <index url> <target directory>\n", argv[0]);
        // Exit code 2 means wrong usage; 1 means the library refused or failed.
        return 2;
    }
    // The clock starts before the client is made, so the time printed covers connect, check and
    // the transfer together.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<replo::Replo> sync(
        replo::ReploFactory::createSync(argv[1], "file://" + std::string(argv[2]) + "/"));
    // A null client means createSync accepted neither the source nor the target as given.
    if (!sync) {
        std::fprintf(stderr, "unusable source or target\n");
        return 1;
    }
    const replo::SyncInfo info = sync->connect();
    if (info.code != 0) {
        std::fprintf(stderr, "connect: %s\n", info.message.c_str());
        return 1;
    }
    // Its code is not examined; its counts are what gets printed, and sync runs after it.
    const replo::SyncInfo checked = sync->check();
    const replo::SyncResult result = sync->sync();
    if (result.code != 0) {
        std::fprintf(stderr, "sync: %s\n", result.message.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The file and byte counts come from check, not from the sync result.
    std::printf("%d files, %lld bytes in %.3f s\n", checked.fileCount,
                static_cast<long long>(checked.totalBytes), seconds);
    return 0;
}
