// make-sync-tree OUT_DIR [DEVICES]: builds the folder the synchronisation
// server offers (scripts/sync-server.sh serves it).
#include <Poco/Path.h>

#include <cstdio>
#include <exception>
#include <string>

#include "synctree.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR [DEVICES]\n", argv[0]);
        return 2;
    }
    try {
        const std::string outDir = Poco::Path(argv[1]).makeAbsolute().toString(Poco::Path::PATH_UNIX);
        const int devices = argc == 3 ? std::stoi(argv[2]) : 320;
        const SyncTreeSummary summary = buildSyncTree(outDir, devices);
        std::printf("%s/index.json: %d files, %d devices, %d results\n", outDir.c_str(), summary.files,
                    summary.devices, summary.results);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sync-tree: %s\n", e.what());
        return 1;
    }
}
