// The sample synchronisation tree at sizes up to 50,000 devices: device
// names, pictures, the compare database and the index, written to a
// temporary folder.
#include <benchmark/benchmark.h>

#include <Poco/File.h>
#include <Poco/TemporaryFile.h>

#include "synctree.h"

namespace {

void BM_BuildSyncTree(benchmark::State& state) {
    for (auto _ : state) {
        Poco::TemporaryFile folder;
        const SyncTreeSummary summary = buildSyncTree(folder.path(), static_cast<int>(state.range(0)));
        state.counters["results"] = summary.results;
    }
}
BENCHMARK(BM_BuildSyncTree)->Arg(320)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
