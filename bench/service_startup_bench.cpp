// Start-up of the benchmark service with a warm cache: from
// createBenchmarkService to serviceReady when the synchronised folder is
// already current, and apart from it the three slow steps of start-up: the
// system-information probe, the opening of the results database and the
// handshake (network services and the synchronisation check). Each is run
// five times; read the median. Needs an X display (xvfb-run) for the probe.
//
//   xvfb-run -a build/bench/service_startup_bench
#include <Poco/File.h>
#include <Poco/TemporaryFile.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "apipresets.h"
#include "benchmarkservice.h"
#include "benchmarkservicecallback.h"
#include "communitydatagateway.h"
#include "communitynetworkgateway.h"
#include "linuxruntimeinfo.h"
#include "log.h"
#include "programproperties.h"
#include "properties.h"
#include "serviceconfig.h"
#include "syncserver.h"
#include "synctree.h"
#include "systeminfogateway.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers the service as the main window would, silently.
class QuietUi : public BenchmarkServiceCallback {
public:
    // Set by serviceReady; pumpUntilReady stops once this or `error` is set.
    bool ready = false;
    bool asked = false;
    std::string error;
    // Must be set before start, because askSync and pumpUntilReady both call through it.
    BenchmarkService* service = nullptr;

    void dictionaryChanged() override {}
    void showError(const char* key, const char* message, bool) override {
        error = std::string(key) + ": " + message;
    }
    void showMessage(const char*) override {}
    void showInitMessage(const char*) override {}
    // Accepting at once lets a first run synchronise without anyone answering.
    void askSync(long long) override {
        asked = true;
        service->acceptSynchronization();
    }
    void showSyncProgress(double, long long, long long) override {}
    void serviceReady() override { ready = true; }
    void loggedIn(const char*) override {}
    void loggedOut() override {}
    void signedUp() override {}
    void createContext(const char*, const char*, const tfw::Graphics&, const tfw::Descriptor&) override {}
    void testLoaded() override {}
    void showResults() override {}
    // Sets the flag under the lock before notifying, so a wake-up that comes between two waits is
    // still seen by the predicate.
    void wakeUp() override {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        signal_.notify_one();
    }

    // Each round waits at most 100 ms, or less when wakeUp fires, and then lets the service
    // process its events. The flag is cleared so the next round waits for a fresh wake-up.
    void pumpUntilReady() {
        while (!ready && error.empty()) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                signal_.wait_for(lock, std::chrono::milliseconds(100), [this] { return woken_; });
                woken_ = false;
            }
            service->processEvents();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable signal_;
    bool woken_ = false;
};

// A synchronisation server and the program's folders, shared by every run.
struct Installation {
    // The member initialisers read `root`, so root must stay declared before tree, appData and
    // cache.
    Installation()
        : root(Poco::TemporaryFile::tempName()),
          tree(root + "/tree"),
          appData(root + "/appdata"),
          cache(root + "/cache") {
        Poco::File(appData).createDirectories();
        // The tree must exist before the server that serves it is started.
        buildSyncTree(tree, 320);
        server.reset(new SyncServer(SYNC_SERVER_SCRIPT, tree));
        // The settings name this server as the only sync host, and TOVIRA_SETTINGS points the
        // service at that file; both are in place before any service is created.
        settings = root + "/tovira.json";
        std::FILE* file = std::fopen(settings.c_str(), "w");
        std::fprintf(file, "{\"sync_hosts\": [\"%s\"]}\n", server->address().c_str());
        std::fclose(file);
        setenv("TOVIRA_SETTINGS", settings.c_str(), 1);
    }
    ~Installation() {
        // The server is stopped before its tree is deleted along with the root.
        server.reset();
        Poco::File(root).remove(true);
    }

    // Seconds from createBenchmarkService to serviceReady.
    double startToReady(std::string& error) const {
        // A new callback and runtime for each run, so no flag is left over from a previous start.
        QuietUi ui;
        tfw::LinuxRuntimeInfo runtime;
        const Clock::time_point begin = Clock::now();
        BenchmarkService* service = createBenchmarkService(&ui, &runtime);
        ui.service = service;
        // Locations are given before start, so the service opens the folders under root.
        setProgramProperties(*service, ProgramLocations{"en_US", appData, cache, root});
        service->start();
        ui.pumpUntilReady();
        // The time is taken before release, so teardown is not counted.
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        service->release();
        error = ui.error;
        return seconds;
    }

    std::string root;
    std::string tree;
    std::string appData;
    std::string cache;
    std::string settings;
    std::unique_ptr<SyncServer> server;
};

// Made once and synchronised once, so that every measured start finds the
// cache current.
Installation& installation() {
    // The first start does the synchronisation itself; its time and error are dropped so that
    // measured starts all find the cache current.
    static Installation* shared = [] {
        auto* made = new Installation;
        std::string error;
        made->startToReady(error);
        return made;
    }();
    return *shared;
}

void BM_CreateToServiceReady(benchmark::State& state) {
    Installation& setup = installation();
    for (auto _ : state) {
        std::string error;
        // A start that ended in showError is reported as a skip rather than timed.
        const double seconds = setup.startToReady(error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_SystemInformationProbe(benchmark::State& state) {
    for (auto _ : state) {
        // The gateway is built before the clock starts, so only the probe itself is timed.
        SystemInfoGateway gateway;
        const Clock::time_point begin = Clock::now();
        gateway.collectDeviceInfo();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void BM_ResultsDatabaseOpen(benchmark::State& state) {
    Installation& setup = installation();
    for (auto _ : state) {
        // A new gateway each round opens the database under the shared installation's appData.
        CommunityDataGateway data;
        const Clock::time_point begin = Clock::now();
        data.open(setup.appData);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void BM_HandshakeWithSyncCheck(benchmark::State& state) {
    Installation& setup = installation();
    // The configuration names the cache's synchronised folder, so the handshake compares against
    // what installation() already fetched.
    ServiceConfig config;
    config.benchmarkId = "vistrel_gl";
    config.version = "4.0.13";
    config.platform = "linux";
    config.storeName = "linux distribution";
    config.appDataPath = setup.appData;
    config.syncPath = setup.cache + "/synchronized";
    SystemInfoGateway system;
    // The probe runs once, outside the loop, so only the handshake is timed.
    system.collectDeviceInfo();
    const sysinf::Properties properties = system.getProperties();
    const std::vector<std::string> flags = generateSyncFlags(config, system.getSystemInfo());
    for (auto _ : state) {
        CommunityNetworkGateway network(&config);
        // A fresh copy each round, so every handshake is given the same properties.
        sysinf::Properties sent = properties;
        std::string message;
        std::string timestamp;
        // Starts at -1, so a handshake that never reports a size also fails the check below.
        int64_t bytes = -1;
        const Clock::time_point begin = Clock::now();
        network.handshake(sent, flags, message, timestamp, &bytes);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        // A non-zero byte count means the handshake found something still to download.
        if (bytes != 0) {
            state.SkipWithError("the cache is not current");
            return;
        }
    }
}

// Quiet: only the benchmark's table reaches the terminal.
struct QuietLog {
    // Constructed with the other statics before main runs, so its logger is installed before any
    // benchmark logs.
    QuietLog() { qel::log::setLogger(&logger); }
    qel::log::Logger logger;
} quietLog;

}  // namespace

// One iteration per repetition with manual time: each of the five results is a single start, which
// is why the median is the figure to read.
BENCHMARK(BM_CreateToServiceReady)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemInformationProbe)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsDatabaseOpen)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandshakeWithSyncCheck)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
