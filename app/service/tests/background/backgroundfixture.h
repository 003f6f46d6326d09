#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../../../data/tests/databasetestsupport.h"
#include "backgroundtaskcallback.h"
#include "backgroundtasks.h"
#include "benchmarkexception.h"
#include "communitydatagateway.h"
#include "communitynetworkgateway.h"
#include "descriptor.h"
#include "eglgraphicscontext.h"
#include "runtimeinfo.h"
#include "serviceconfig.h"
#include "support/taskrecorder.h"
#include "systeminfogateway.h"
#include "testrunner.h"

namespace replotest {
class HttpFixture;
}

namespace bgtest {

// Serves a folder made by the synchronisation tree builder from memory, the
// largest file held halfway until resumed.
void serveTree(replotest::HttpFixture& server, const std::string& root);

using Strings = std::vector<std::string>;

// The machine a test chooses: collecting it probes nothing, and its only
// configuration is the graphics processor of the record.
class ScriptedSystemInfo : public SystemInfoGateway {
public:
    ScriptedSystemInfo();
    // An OpenGL 4.5 machine named by its renderer "llvmpipe".
    sysinf::SystemInfo machine;

    void collectDeviceInfo() override;
    std::vector<Configuration> getConfigurations() const override;
};

// The battery as a test sets it.
class ScriptedRuntime : public tfw::RuntimeInfo {
public:
    int batteryStatus = Discharging;
    double batteryLevel = 50.0;

    int getCpuCount() override { return 1; }
    double getCpuMinFrequency(int) override { return 0; }
    double getCpuMaxFrequency(int) override { return 0; }
    double getCpuCurrentFrequency(int) override { return 0; }
    double getGpuFrequency() override { return 0; }
    int getBatteryStatus() override { return batteryStatus; }
    double getBatteryLevel() override { return batteryLevel; }
    double getBatteryTemperature() override { return 0; }
};

// The real encrypted results store whose embedded descriptors a test can
// replace: a scripted test runs one of the scripted engine libraries with the
// script as its whole raw_config.
class ScriptedStore : public CommunityDataGateway {
public:
    struct Script {
        std::string library;
        std::string rawConfig = "{}";
        // The descriptor is missing altogether.
        bool missing = false;
        // The engine library's factory.
        std::string factory = "scripted";
    };

    ScriptedStore() : CommunityDataGateway(dbtest::testKey()) {}

    std::map<std::string, Script> scripts;
    // Embedded files added by name.
    std::map<std::string, std::string> resources;

    tfw::Descriptor loadDescriptor(const std::string& testId) override;
    std::string loadResource(const std::string& name) override;

    // setMetadata keeps the database busy this long; a getResult meanwhile
    // is noted.
    int slowMetadataMs = 0;
    std::atomic<bool> busy{false};
    std::atomic<bool> readWhileBusy{false};
    void setMetadata(const std::string& key, int value) override;
    tfw::ResultGroup getResult(int64_t rowId) override;
};

// The parts the service would own, made afresh for each start.
struct Backend {
    Backend(ServiceConfig& config, TaskRecorder& recorder, ScriptedRuntime& runtime);

    ScriptedStore store;
    CommunityNetworkGateway network;
    ScriptedSystemInfo system;
    TestRunner runner;
    BackgroundTasks tasks;
};

// Directories, configuration, the network-services settings and a backend.
class BackgroundFixture : public ::testing::Test {
protected:
    BackgroundFixture();
    ~BackgroundFixture() override;

    // Settings of the network-services library (its "tovira.json").
    void writeServices(const std::string& json);
    // The calls made to the network-services library, as JSON lines.
    Strings servicesJournal() const;
    // Replaces the backend, as a new start of the program does.
    Backend& restart();
    // initialize(), expecting it to end with initializationFinished(0).
    void start();

    BackgroundTasks& tasks() { return backend->tasks; }
    ScriptedStore& store() { return backend->store; }

    dbtest::TempDir dir;
    ServiceConfig config;
    TaskRecorder recorder;
    ScriptedRuntime runtime;
    std::unique_ptr<Backend> backend;
};

// A raw_config for the scripted engine: the members given, plus the engine's
// result text under `resultMember`, a group of one result.
std::string engineScript(const std::string& members, const char* resultMember, const std::string& testId,
                         tfw::Result::Status status, double score, const std::string& error = "");

// "test_id status error" for each stored group of the session, in order.
Strings storedResults(DataGateway& store, int64_t sessionId);

// The rows of a cursor as texts of one column, for list checks.
Strings columnTexts(Cursor& cursor, const char* column);
// The text of one cell; "" when the row does not exist.
std::string cellText(Cursor& cursor, int row, const char* column);
int columnIndex(Cursor& cursor, const char* column);

template <typename T>
std::shared_ptr<ListCursor<T>> newCursor() {
    auto cursor = std::make_shared<ListCursor<T>>();
    cursor->self = cursor;
    return cursor;
}

// A real context that counts how often the back end handed it back to the
// user interface (detachThread).
class HandBackCounter : public GraphicsContext {
public:
    explicit HandBackCounter(std::unique_ptr<GraphicsContext> real) : real_(std::move(real)) {}
    int handBacks = 0;

    bool isValid() override { return real_->isValid(); }
    bool makeCurrent() override { return real_->makeCurrent(); }
    bool detachThread() override {
        ++handBacks;
        return real_->detachThread();
    }
    bool swapBuffers() override { return real_->swapBuffers(); }
    int type() override { return real_->type(); }
    int majorVersion() override { return real_->majorVersion(); }
    int minorVersion() override { return real_->minorVersion(); }
    bool hasFlag(int flag) override { return real_->hasFlag(flag); }

private:
    std::unique_ptr<GraphicsContext> real_;
};

// The user interface's side of a session: for each createContext a fresh
// OpenGL context on a pbuffer (the previous one deleted first, as the
// benchmark page does) and loadTest; runTest after each testLoaded.
class SessionPlayer {
public:
    SessionPlayer(BackgroundTasks& tasks, TaskRecorder& recorder) : tasks_(tasks), recorder_(recorder) {}

    // Handles the reports not handled yet, and those they lead to, until
    // none is left or `limit` were handled.
    void play(size_t limit = static_cast<size_t>(-1));
    // The number of the last test whose context was made; 0 before any.
    unsigned test() const { return test_; }
    // For each OpenGL context deleted at the next createContext or at the
    // session's end, as the benchmark page does, how often it had been
    // handed back by then.
    std::vector<int> handBacksAtDeletion;
    // Tests whose context the user interface could not make: they get an
    // UnavailableGraphicsContext with kUnavailableReason.
    Strings withoutContext;
    // Tests that get a null context, as one that renders without OpenGL.
    Strings nullContext;
    static constexpr const char* kUnavailableReason = "OpenGL 4.0 Core is not available";

private:
    BackgroundTasks& tasks_;
    TaskRecorder& recorder_;
    size_t handled_ = 0;
    size_t contexts_ = 0;
    // The number of the last test whose context was made.
    unsigned test_ = 0;
    std::unique_ptr<GraphicsContext> context_;
};

// A desktop OpenGL context for the requirement, as the benchmark page would
// ask for it; null when it cannot be made.
std::unique_ptr<EGLGraphicsContext> makeContext(const tfw::Graphics& graphics, int width, int height);

}  // namespace bgtest
