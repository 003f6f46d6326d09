// The full check of the results database (SQLite's quick check, which reads
// every page) on a database of 120,000 results, against opening the same
// database. The check was to run at start-up if it stays under 200 ms there;
// it does not, so it runs after start-up as its own task. Building the
// database takes a minute and some 400 MB under $TMPDIR; both runs read it
// from a warm page cache.
//
//   build/bench/database_check_bench
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "communitydatagateway.h"
#include "savepoint.h"

namespace {

const int kResults = 120000;
// Results per session: a run of the whole high-level and low-level list.
const int kSessionSize = 12;

std::string temporaryFolder() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr ? root : "/tmp") + "/vistrel-check-bench-XXXXXX";
    return mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
}

std::string benchKey() {
    return std::string(32, '\x5c');
}

// As the engine returns a minute-long run: its descriptor and a chart of
// one FPS sample a second, about 4 KB of JSON.
tfw::ResultGroup resultGroup(DataGateway& gateway, int index) {
    tfw::Result result;
    result.test_id = "gl_alu2_off";
    result.result_id = "gl_alu2_off";
    result.status = tfw::Result::OK;
    result.score = 1000.0 + index;
    result.unit = "Frames";
    result.desc = gateway.loadDescriptor("gl_alu2_off");
    tfw::Chart chart;
    chart.chart_id = "fps";
    chart.domain.name = "Time";
    chart.domain_axis = "s";
    chart.sample_axis = "FPS";
    tfw::Samples fps;
    fps.name = "FPS";
    for (int second = 0; second < 60; ++second) {
        chart.domain.values.push_back(second + 0.25 * (index % 4));
        fps.values.push_back(58.0 + (index + second) % 7);
    }
    chart.values.push_back(fps);
    tfw::ResultGroup group;
    group.test_id = result.test_id;
    group.configuration = "llvmpipe (LLVM 15.0.6, 256 bits)";
    group.addResult(result);
    group.addChart(chart);
    return group;
}

// Made once for every benchmark of the run, removed at exit.
struct BenchDatabase {
    std::string folder = temporaryFolder();

    BenchDatabase() {
        CommunityDataGateway gateway(benchKey());
        gateway.open(folder);
        Savepoint savepoint(gateway.getDatabase());
        Session session;
        for (int i = 0; i < kResults; ++i) {
            if (i % kSessionSize == 0) {
                session.setId(1700000000000LL + i);
                session.setFinished(true);
                session.setConfigurationName("llvmpipe (LLVM 15.0.6, 256 bits)");
                gateway.storeSession(session);
            }
            tfw::ResultGroup group = resultGroup(gateway, i);
            // Distinct result ids within a session, as a session's tests have.
            group.results.front().result_id += "_" + std::to_string(i % kSessionSize);
            gateway.storeResults(session, group);
        }
        savepoint.release();
    }
    ~BenchDatabase() { std::system(("rm -rf '" + folder + "'").c_str()); }
};

BenchDatabase& database() {
    static BenchDatabase made;
    return made;
}

void BM_OpenResultsDatabase(benchmark::State& state) {
    const std::string folder = database().folder;
    for (auto _ : state) {
        CommunityDataGateway gateway(benchKey());
        gateway.open(folder);
    }
}
BENCHMARK(BM_OpenResultsDatabase)->Unit(benchmark::kMillisecond);

void BM_QuickCheckResultsDatabase(benchmark::State& state) {
    CommunityDataGateway gateway(benchKey());
    gateway.open(database().folder);
    for (auto _ : state) {
        gateway.checkDatabase();
    }
    state.counters["results"] = kResults;
}
BENCHMARK(BM_QuickCheckResultsDatabase)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
