// The sample synchronisation tree at sizes up to make-sync-tree's limit of
// 100,000 devices: device names, pictures, the compare database and the
// index, written to a temporary folder. The counters give what was written:
// its files and their bytes.
#include <benchmark/benchmark.h>

#include <Poco/File.h>
#include <Poco/TemporaryFile.h>

#include <filesystem>

#include "synctree.h"

namespace {

void BM_BuildSyncTree(benchmark::State& state) {
    for (auto _ : state) {
        Poco::TemporaryFile folder;
        const SyncTreeSummary summary = buildSyncTree(folder.path(), static_cast<int>(state.range(0)));
        state.PauseTiming();
        double bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            if (entry.is_regular_file()) {
                bytes += static_cast<double>(entry.file_size());
            }
        }
        state.counters["results"] = summary.results;
        state.counters["files"] = summary.files;
        state.counters["bytes"] = bytes;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSyncTree)
    ->Arg(320)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
