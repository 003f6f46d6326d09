// The service as the user interface drives it: commands on this thread,
// reports drained by processEvents after each wakeUp, the real results store,
// network-services library and runner, the scripted engines in real OpenGL
// contexts.
#include "benchmarkserviceimpl.h"

#include <Poco/File.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../data/tests/comparefilesupport.h"
#include "../../../frameworks/systeminfo/tests/glprobesupport.h"
#include "background/backgroundfixture.h"
#include "benchmarkservicecallback.h"
#include "cursor.h"
#include "enginejournal.h"
#include "graphics.h"
#include "httpfixture.h"
#include "error.h"
#include "json/jsonvalue.h"
#include "programproperties.h"
#include "support/logcapture.h"
#include "support/recordingcallbacks.h"
#include "synctree.h"

namespace {

using bgtest::Strings;
using Command = void (BenchmarkServiceImpl::*)();
using Clock = std::chrono::steady_clock;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

int linesWith(const Strings& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The user interface: records every call; wakeUp only signals the test's
// loop, which drains the queue. Hooks act on createContext and testLoaded
// the way the benchmark page does.
class UiRecorder : public RecordingServiceCallback {
public:
    std::function<void(const tfw::Graphics&)> onCreateContext;
    std::function<void()> onTestLoaded;

    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Waits for a wakeUp not seen yet; false after `ms` without one.
    bool waitForWakeUp(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool woken =
            woken_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return wakes_ > seen_; });
        seen_ = wakes_;
        return woken;
    }

    void createContext(const char* testId, const char* loadingImage, const tfw::Graphics& graphics,
                       const tfw::Descriptor&) override {
        calls.push_back(std::string("createContext ") + testId + " " + loadingImage);
        if (onCreateContext) {
            onCreateContext(graphics);
        }
    }
    void testLoaded() override {
        RecordingServiceCallback::testLoaded();
        if (onTestLoaded) {
            onTestLoaded();
        }
    }
    void wakeUp() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
        woken_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    long wakes_ = 0;
    long seen_ = 0;
};

// Counts the cancels that a stop or skip sends to the engine.
class CountingRunner : public TestRunner {
public:
    std::atomic<int> cancels{0};
    void cancel() override {
        ++cancels;
        TestRunner::cancel();
    }
};

// Counts the refreshes a cursor receives on the GUI thread.
class RefreshCounter : public CursorCallback {
public:
    int refreshes = 0;
    void cursorAboutToChange(int, int) override {}
    void cursorChanged(int, int) override { ++refreshes; }
    void cursorAboutToReset() override {}
    void cursorReset() override { ++refreshes; }
};

struct CursorCloser {
    void operator()(Cursor* cursor) const {
        if (cursor != nullptr) {
            cursor->close();
        }
    }
};
using CursorPtr = std::unique_ptr<Cursor, CursorCloser>;

struct ServiceReleaser {
    void operator()(BenchmarkServiceImpl* service) const {
        if (service != nullptr) {
            service->release();
        }
    }
};

class BenchmarkServiceTest : public testing::Test {
protected:
    BenchmarkServiceTest() {
        appData = dir.file("appdata");
        Poco::File(appData).createDirectories();
        setenv("TOVIRA_JOURNAL", dir.file("journal").c_str(), 1);
        writeServices("{}");
        ui.onCreateContext = [this](const tfw::Graphics& graphics) {
            context.reset();
            context = bgtest::makeContext(graphics, 64, 48);
            ASSERT_NE(nullptr, context);
            loadCommanded = Clock::now();
            service->loadTest(context.get(), 64, 48);
        };
        ui.onTestLoaded = [this] {
            loadedAt = Clock::now();
            service->runTest();
        };
        makeService(false);
    }
    ~BenchmarkServiceTest() override {
        service.reset();
        unsetenv("TOVIRA_JOURNAL");
    }

    void writeServices(const std::string& json) { std::ofstream(appData + "/tovira.json") << json; }

    // Configured the way the program entry does it.
    void makeService(bool syncEnabled) {
        service.reset();
        ServiceParts parts;
        store = new bgtest::ScriptedStore;
        parts.data.reset(store);
        parts.systemInformation.reset(new bgtest::ScriptedSystemInfo);
        runner = new CountingRunner;
        parts.runner.reset(runner);
        service.reset(new BenchmarkServiceImpl(&ui, &runtime, std::move(parts)));
        setProgramProperties(*service,
                             ProgramLocations{"en_US", appData, dir.file("cache"), dir.file("base")});
        // Scripted engines, tests in windows, and the download only when asked for.
        service->setProperty(ServiceProperty::PluginPath, TEST_ENGINE_DIR);
        service->setProperty(ServiceProperty::Windowed, "true");
        service->setProperty(ServiceProperty::SyncEnabled, syncEnabled ? "true" : "false");
        ui.calls.clear();
    }

    // A sync tree of three devices in dir/tree, served whole; its folder.
    std::string serveSyncTree(replotest::HttpFixture& server) {
        const std::string tree = dir.file("tree");
        buildSyncTree(tree, 3);
        bgtest::serveTree(server, tree);
        server.resume();
        return tree;
    }

    // Two sessions in the data folder, stored before the service starts.
    void storeTwoSessions() {
        bgtest::ScriptedStore before;
        before.open(appData);
        for (int64_t id : {1, 2}) {
            Session session;
            session.setId(id);
            session.setConfigurationName("stored before");
            before.storeSession(session);
        }
    }

    // A new service started up to Ready or an error, accepting the download
    // when it asks, then released; false when it did not get there in time.
    bool startThroughTheDownload() {
        makeService(true);
        service->start();
        const auto ended = [&] { return ui.has("serviceReady") || linesWith(ui.calls, "showError") > 0; };
        bool inTime = pumpUntil([&] { return ui.has("askSync") || ended(); });
        if (inTime && ui.has("askSync")) {
            service->acceptSynchronization();
            inTime = pumpUntil(ended);
        }
        service.reset();
        return inTime;
    }

    // Drains the queue after each wakeUp until `done` holds.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        service->processEvents();
        while (!done()) {
            if (Clock::now() > end) {
                return false;
            }
            ui.waitForWakeUp(50);
            service->processEvents();
        }
        return true;
    }
    bool pumpUntilCall(const std::string& call, int timeoutMs = 30000) {
        return pumpUntil([&] { return ui.has(call); }, timeoutMs);
    }

    void startReady() {
        service->start();
        ASSERT_TRUE(pumpUntilCall("serviceReady"));
        ASSERT_EQ(ServiceState::Ready, service->state());
    }

    // Selects exactly these tests, through the commands.
    void select(const Strings& ids) {
        for (const char* group : {"group_high_level", "group_low_level", "group_special", "group_battery"}) {
            service->setGroupSelection(group, false);
        }
        for (const std::string& id : ids) {
            service->setTestSelection(id.c_str(), true);
        }
    }

    void script(const std::string& testId, const std::string& rawConfig, const std::string& factory = "scripted") {
        store->scripts[testId] = bgtest::ScriptedStore::Script{"scripted_engine", rawConfig, false, factory};
    }

    // Runs the selected tests until the session has ended and the service is
    // Ready again; the rows the newest session stored.
    Strings finishedSessionRows() {
        EXPECT_TRUE(pumpUntil([&] { return ui.has("showResults") && service->state() == ServiceState::Ready; }));
        const std::vector<Session> sessions = store->getSessions();
        if (sessions.empty()) {
            ADD_FAILURE() << "no session";
            return {};
        }
        const auto newest = std::max_element(
            sessions.begin(), sessions.end(), [](const Session& a, const Session& b) { return a.getId() < b.getId(); });
        EXPECT_TRUE(newest->isFinished());
        return bgtest::storedResults(*store, newest->getId());
    }

    // An endless view attached behind the compare-file check stands for any
    // query on the server's data that takes too long.
    void attachEndlessCompareDatabase() {
        const std::string path = dir.file("endless.sqlite");
        dbtest::writeDisguisedViewFile(path);
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(store->getDatabase(),
                                          ("ATTACH DATABASE '" + path + "' AS CompareDatabase KEY ''").c_str(),
                                          nullptr, nullptr, nullptr));
    }

    // Stops the service from another thread; whether it returned within 5 s.
    // A stop still stuck after that is unstuck, so that a failure ends the
    // test rather than hang it.
    bool stopsSoonDuringQueries() {
        auto stopping = std::async(std::launch::async, [&] { service->stop(); });
        const bool stoppedSoon = stopping.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        while (stopping.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            sqlite3_interrupt(store->getDatabase());
        }
        return stoppedSoon;
    }

    dbtest::TempDir dir;
    std::string appData;
    UiRecorder ui;
    bgtest::ScriptedRuntime runtime;
    bgtest::ScriptedStore* store = nullptr;
    CountingRunner* runner = nullptr;
    std::unique_ptr<EGLGraphicsContext> context;
    Clock::time_point loadCommanded;
    Clock::time_point loadedAt;
    std::unique_ptr<BenchmarkServiceImpl, ServiceReleaser> service;
};

TEST_F(BenchmarkServiceTest, CommandsRefusedByTheStateChangeNothing) {
    LogCapture log;
    // Never started: stop does nothing at all.
    service->stop();
    // Outside a test and outside AskingSync: a warning, nothing dispatched.
    service->stopTests();
    service->skipTest();
    service->acceptSynchronization();
    // Account commands outside Ready: not even a line.
    service->login("user", "secret");
    service->logout();
    service->signUp("a@b.c", "user", "secret");
    EXPECT_EQ(ServiceState::Stopped, service->state());
    EXPECT_EQ(0, runner->cancels.load());
    const Strings lines = log.lines();
    EXPECT_THAT(lines, ElementsAre("[WARN ]: Unexpected stopTests", "[WARN ]: Unexpected skipTest",
                                   "[WARN ]: Unexpected acceptSynchronization"));

    startReady();
    LogCapture ready;
    service->stopTests();
    service->skipTest();
    service->acceptSynchronization();
    EXPECT_EQ(ServiceState::Ready, service->state());
    EXPECT_EQ(0, runner->cancels.load());
    EXPECT_THAT(ready.lines(), ElementsAre("[WARN ]: Unexpected stopTests", "[WARN ]: Unexpected skipTest",
                                           "[WARN ]: Unexpected acceptSynchronization"));
}

TEST_F(BenchmarkServiceTest, StartReportsInOrderAndPollsTheBatteryOnceReady) {
    LogCapture log;
    CursorPtr early(service->getSystemInfoPointer());
    RefreshCounter refreshes;
    early->setCallback(&refreshes);
    EXPECT_FALSE(service->batteryPolling());
    service->start();
    EXPECT_EQ("showInitMessage Loading", ui.calls.front());
    ASSERT_TRUE(pumpUntilCall("serviceReady"));
    EXPECT_EQ(ServiceState::Ready, service->state());
    EXPECT_TRUE(service->batteryPolling());
    // The refresh at the end of start-up, then the first battery tick at once.
    EXPECT_TRUE(pumpUntil([&] { return refreshes.refreshes >= 2; }, 5000));
    EXPECT_GT(early->getCount(), 0);

    EXPECT_THAT(ui.calls, ElementsAre("showInitMessage Loading", "dictionaryChanged",
                                      "showInitMessage LoadingDeviceInfo",
                                      "showInitMessage ConnectingToServer", "serviceReady"));
    const Strings lines = log.lines();
    EXPECT_EQ(1, linesWith(lines, "[INFO ]: start"));
    EXPECT_EQ(1, linesWith(lines, "Dispatching getSystemInfoItems"));
    EXPECT_EQ(1, linesWith(lines, "Dispatching initialize"));
    EXPECT_EQ(1, linesWith(lines, "Executing initialize"));
    EXPECT_EQ(1, linesWith(lines, "[INFO ]: finishInitialization"));
}

TEST_F(BenchmarkServiceTest, AccountRequestsTakeTurnsAndAFailureReturnsToReady) {
    writeServices(R"({"login": {"code": [1, 0], "text": "Wrong password"}})");
    startReady();
    LogCapture log;
    service->login("ann", "first");
    EXPECT_EQ(ServiceState::AccountRequest, service->state());
    // A second request while the first runs: ignored without a line.
    service->login("ann", "second");
    EXPECT_EQ(1, linesWith(log.lines(), "Dispatching"));
    EXPECT_EQ(1, linesWith(log.lines(), "Dispatching login"));

    ASSERT_TRUE(pumpUntil([&] { return service->state() == ServiceState::Ready; }));
    EXPECT_TRUE(ui.has("showError InvalidCredentials Wrong password"));
    EXPECT_FALSE(ui.has("loggedIn ann"));

    service->login("ann", "third");
    ASSERT_TRUE(pumpUntilCall("loggedIn ann"));
    EXPECT_EQ(ServiceState::Ready, service->state());
    EXPECT_EQ(2, linesWith(log.lines(), "Executing login"));
    // Passwords never reach the log.
    EXPECT_EQ(0, linesWith(log.lines(), "third"));
}

TEST_F(BenchmarkServiceTest, CursorGettersLogTheirTasksAndOwnThemselvesUntilClosed) {
    startReady();
    LogCapture log;
    Cursor* attributes = service->getSystemInfoAttributesPointer(0);
    Cursor* items = service->getSystemInfoPointer();
    // The attributes task has no name; the worker's lines may follow.
    EXPECT_EQ(1, linesWith(log.lines(), "Dispatching"));
    EXPECT_EQ(1, linesWith(log.lines(), "[INFO ]: Dispatching getSystemInfoItems"));

    // Only raw pointers are kept; the cursors live on after their tasks.
    ASSERT_TRUE(pumpUntil([&] { return attributes->getCount() > 0 && items->getCount() > 0; }, 10000));
    std::weak_ptr<ListCursor<SystemInfoItem>> watch =
        static_cast<ListCursor<SystemInfoItem>*>(items)->shared_from_this();
    // The query task is over; the cursor lives on its own reference.
    service->processEvents();
    EXPECT_FALSE(watch.expired());
    items->close();
    attributes->close();
    // Released once the worker and the queue hold no copy any more.
    EXPECT_TRUE(pumpUntil([&] { return watch.expired(); }, 5000));
}

TEST_F(BenchmarkServiceTest, LanguagesCursorFollowsTheDictionary) {
    CursorPtr before(service->getAvailableLanguagesPointer());
    service->processEvents();
    EXPECT_EQ(0, before->getCount());

    startReady();
    const Strings languages = bgtest::columnTexts(*before, "title");
    EXPECT_THAT(languages, Contains("de"));
    EXPECT_THAT(languages, Contains("pt-BR"));
    EXPECT_EQ(8u, languages.size());

    CursorPtr after(service->getAvailableLanguagesPointer());
    service->processEvents();
    EXPECT_EQ(languages, bgtest::columnTexts(*after, "title"));
}

TEST_F(BenchmarkServiceTest, LogoutOnCloseIsLoggedAndDoneByTheStopTask) {
    startReady();
    LogCapture log;
    service->setLogoutOnClose(true);
    EXPECT_THAT(log.lines(), ElementsAre("[INFO ]: setLogoutOnClose: 1"));
    service->setHideDesktopDevices(false);
    EXPECT_EQ(1, linesWith(log.lines(), "[INFO ]: setHideDesktopDevices: 0"));
    service->stop();
    EXPECT_EQ(ServiceState::Stopped, service->state());
    EXPECT_FALSE(service->batteryPolling());
    const Strings lines = log.lines();
    EXPECT_EQ(1, linesWith(lines, "[INFO ]: stop"));
    EXPECT_EQ(1, linesWith(lines, "Executing stop"));
    std::ifstream journal(dir.file("journal"));
    const std::string calls((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    EXPECT_THAT(calls, HasSubstr("\"logout\""));
    // A second stop does nothing.
    service->stop();
    EXPECT_EQ(1, linesWith(log.lines(), "[INFO ]: stop"));
}

TEST_F(BenchmarkServiceTest, ReleaseDuringStartUpWaitsForItAndRunsNoClosure) {
    service->start();
    const size_t callsAtRelease = ui.calls.size();
    const Clock::time_point begin = Clock::now();
    service.reset();
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(20));
    EXPECT_EQ(callsAtRelease, ui.calls.size());
}

// The chart rows of the result-details list follow two fixed rows and one
// row per result and per flag; each text stays valid until the next call.
TEST_F(BenchmarkServiceTest, ChartJsonTextsStayValidUntilTheNextCall) {
    startReady();
    Session session;
    session.setId(1000);
    session.setConfigurationName("llvmpipe");
    tfw::ResultGroup group = dbtest::makeGroup({dbtest::makeResult("gl_alu2", 12.5)});
    group.flags = {"F"};
    for (const char* id : {"fps", "frame_time"}) {
        tfw::Chart chart;
        chart.chart_id = id;
        group.charts.push_back(chart);
    }
    store->storeSession(session);
    store->storeResults(session, group);
    const long long rowId = store->getResultsForSession(1000).at(0).rowId;

    const char* first = service->getChartJson(rowId, 4);
    const std::string firstText = first;
    EXPECT_THAT(firstText, HasSubstr("\"fps\""));
    EXPECT_THROW(service->getChartJson(rowId, 3), std::out_of_range);
    EXPECT_THROW(service->getChartJson(rowId, 6), std::out_of_range);
    EXPECT_EQ(firstText, first);
    const std::string second = service->getChartJson(rowId, 5);
    EXPECT_THAT(second, HasSubstr("\"frame_time\""));
}

// The loading screen stays up 2 s from the load command: a load of 0.5 s
// reaches the user interface 1.5 s after it ended, one of 3 s at once. The
// battery poll stops while a test is under way and resumes with Ready.
TEST_F(BenchmarkServiceTest, LoadingHoldAndBatteryTimerAcrossSessions) {
    REQUIRE_DISPLAY();
    struct Case {
        int loadMs;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {{500, 1.95, 3.2}, {3000, 3.0, 4.5}};
    startReady();
    select({"gl_alu2"});
    bool pollingDuringLoad = true;
    ui.onCreateContext = [&, create = ui.onCreateContext](const tfw::Graphics& graphics) {
        pollingDuringLoad = service->batteryPolling();
        create(graphics);
    };
    for (const Case& c : cases) {
        script("gl_alu2", R"({"init_ms": )" + std::to_string(c.loadMs) + "}");
        ui.calls.clear();
        service->runSelectedTests();
        ASSERT_TRUE(pumpUntilCall("showResults")) << c.loadMs;
        EXPECT_FALSE(pollingDuringLoad);
        const double held = std::chrono::duration<double>(loadedAt - loadCommanded).count();
        EXPECT_GE(held, c.minSeconds) << c.loadMs;
        EXPECT_LE(held, c.maxSeconds) << c.loadMs;
        ASSERT_EQ(3u, ui.calls.size());
        EXPECT_EQ("createContext gl_alu2 " + dir.file("base/images") + "/gl_alu2_loading.png", ui.calls[0]);
        EXPECT_EQ("testLoaded", ui.calls[1]);
        ASSERT_TRUE(pumpUntil([&] { return service->state() == ServiceState::Ready; }));
        EXPECT_TRUE(service->batteryPolling());
    }
}

// Closures still queued when stop() returns neither bring the service back
// out of Stopped nor restart its timers nor drive the user interface on.
TEST_F(BenchmarkServiceTest, ClosuresQueuedBeforeStopLeaveTheServiceStopped) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        int batteryStatus;
        const char* test;
    };
    // A test to load (createContext queued), and a battery test refused on a
    // charging battery (error and sessionFinished queued).
    const Case cases[] = {{"load", tfw::RuntimeInfo::Discharging, "gl_alu2"},
                          {"battery", tfw::RuntimeInfo::Charging, "gl_fernwood_battery"}};
    for (const Case& c : cases) {
        makeService(false);
        runtime.batteryStatus = c.batteryStatus;
        startReady();
        select({c.test});
        ui.calls.clear();
        service->runSelectedTests();
        // The worker finishes the session start before it takes the stop task.
        service->stop();
        service->processEvents();
        EXPECT_EQ(ServiceState::Stopped, service->state()) << c.name;
        EXPECT_FALSE(service->batteryPolling()) << c.name;
        EXPECT_TRUE(ui.calls.empty()) << c.name << ": " << (ui.calls.empty() ? "" : ui.calls.front());
    }
}

// A stop or skip gives up the load: a testLoaded report or hold of that load
// still queued is ignored.
TEST_F(BenchmarkServiceTest, ReportsOfAnAbandonedLoadAreIgnored) {
    REQUIRE_DISPLAY();
    startReady();
    select({"gl_alu2"});
    ui.onTestLoaded = nullptr;
    for (const bool duringHold : {false, true}) {
        script("gl_alu2", duringHold ? R"({"init_ms": 500})" : "{}");
        ui.calls.clear();
        service->runSelectedTests();
        ASSERT_TRUE(pumpUntil([&] { return service->state() == ServiceState::LoadingTest; }));
        if (duringHold) {
            // The worker's report, which starts the hold...
            ASSERT_TRUE(ui.waitForWakeUp(10000));
            service->processEvents();
        }
        // ... then the worker's report or the timer's, left queued.
        ASSERT_TRUE(ui.waitForWakeUp(10000)) << duringHold;
        service->skipTest();
        ASSERT_TRUE(pumpUntilCall("showResults")) << duringHold;
        EXPECT_FALSE(ui.has("testLoaded")) << duringHold;
        ASSERT_TRUE(pumpUntil([&] { return service->state() == ServiceState::Ready; }));
    }
}

// Serves the tree from memory, its largest file held halfway.
TEST_F(BenchmarkServiceTest, StopDuringSynchronisationCancelsIt) {
    const std::string tree = dir.file("tree");
    buildSyncTree(tree, 3);
    replotest::HttpFixture server;
    bgtest::serveTree(server, tree);
    writeServices(R"({"sync_hosts": [")" + server.url("/index.json") + R"("]})");
    makeService(true);
    service->start();
    ASSERT_TRUE(pumpUntilCall("askSync"));
    EXPECT_EQ(ServiceState::AskingSync, service->state());
    service->acceptSynchronization();
    EXPECT_EQ(ServiceState::Synchronizing, service->state());
    ASSERT_TRUE(server.waitUntilHeld());

    auto stopping = std::async(std::launch::async, [&] { service->stop(); });
    const bool stoppedSoon = stopping.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    server.resume();
    stopping.wait();
    EXPECT_TRUE(stoppedSoon) << "stop waited for the download";
    service->processEvents();
    EXPECT_EQ(ServiceState::Stopped, service->state());
    EXPECT_FALSE(ui.has("serviceReady"));
    EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
}

TEST_F(BenchmarkServiceTest, StopEndsAQueryThatWouldRunForEver) {
    startReady();
    attachEndlessCompareDatabase();
    LogCapture log;
    CursorPtr duel(service->getDuelResultsPointer("gl", "Alpha Phone", "gl", "own"));
    // Queued behind it, as the compare page asks again while the user types.
    CursorPtr again(service->getDuelResultsPointer("gl", "Beta Desktop", "gl", "own"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    EXPECT_TRUE(stopsSoonDuringQueries()) << "stop waited for the query";
    EXPECT_EQ(2, linesWith(log.lines(), "[WARN ]: Query getDuelResults failed: interrupted"));
    EXPECT_EQ(0, linesWith(log.lines(), "[ERROR]"));
    service->processEvents();
    EXPECT_EQ(ServiceState::Stopped, service->state());
    EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
}

// The compare page asks again as the user types and closes the cursor it
// replaces: a query whose cursor was closed before the worker reached it
// never runs, while the newest one does.
TEST_F(BenchmarkServiceTest, AQueryWhoseCursorClosedBeforeItRanIsDropped) {
    startReady();
    attachEndlessCompareDatabase();
    LogCapture log;
    // Keeps the worker busy until the stop ends it.
    CursorPtr busy(service->getDuelResultsPointer("gl", "Alpha Phone", "gl", "own"));
    CursorPtr replaced(service->getDuelResultsPointer("gl", "Beta Desktop", "gl", "own"));
    CursorPtr newest(service->getDuelResultsPointer("gl", "Gamma Tablet", "gl", "own"));
    replaced.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    stopsSoonDuringQueries();
    // The busy query and the newest one ran (and were interrupted); the
    // replaced one was never asked.
    EXPECT_EQ(2, linesWith(log.lines(), "[WARN ]: Query getDuelResults failed: interrupted"));
    service->processEvents();
    EXPECT_EQ(ServiceState::Stopped, service->state());
}

const Strings kThree = {"gl_alu2", "gl_driver2", "gl_fill2"};

// Space and Esc pressed in a burst while the first test loads: the first is
// taken, the second ignored, and only one task moves the session on.
TEST_F(BenchmarkServiceTest, AStopOrSkipIsTakenOncePerTest) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        Command first;
        Command second;
        const char* ignored;
        Strings stored;
    };
    const Case cases[] = {
        {"skip twice", &BenchmarkServiceImpl::skipTest, &BenchmarkServiceImpl::skipTest,
         "[INFO ]: Ignored skipTest: the test is ending already", {"gl_alu2 2", "gl_driver2 0", "gl_fill2 0"}},
        {"skip then stop", &BenchmarkServiceImpl::skipTest, &BenchmarkServiceImpl::stopTests,
         "[INFO ]: Ignored stopTests: the test is ending already", {"gl_alu2 2", "gl_driver2 0", "gl_fill2 0"}},
        {"stop then skip", &BenchmarkServiceImpl::stopTests, &BenchmarkServiceImpl::skipTest,
         "[INFO ]: Ignored skipTest: the test is ending already", {"gl_alu2 2"}},
    };
    startReady();
    select(kThree);
    script("gl_alu2", R"({"wait_for_cancel": "init"})");
    script("gl_driver2", "{}");
    script("gl_fill2", "{}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginejournal::take();
        ui.calls.clear();
        const int cancelsBefore = runner->cancels;
        service->runSelectedTests();
        ASSERT_TRUE(pumpUntil([&] { return service->state() == ServiceState::LoadingTest; }));
        ASSERT_TRUE(enginejournal::waitFor("scripted:waiting", 10000));
        LogCapture log;
        (service.get()->*c.first)();
        (service.get()->*c.second)();
        EXPECT_EQ(1, linesWith(log.lines(), "Dispatching prepareNextTest"));
        EXPECT_THAT(log.lines(), Contains(c.ignored));
        EXPECT_EQ(1, runner->cancels - cancelsBefore);
        EXPECT_EQ(c.stored, finishedSessionRows());
        EXPECT_EQ(1, linesWith(ui.calls, "showResults"));
        EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
    }
}

// Esc or Space after a run ended, before the next test's context reached
// the user interface. A stop ends the session there: the next test is never
// shown, loaded or stored. The skip was meant for the test that ended: it
// is dropped, and the next test runs.
TEST_F(BenchmarkServiceTest, AStopOrSkipAfterARunEndedActsOnThatTestOnly) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        Command command;
        Strings stored;
        bool nextShown;
    };
    const Case cases[] = {{"stop", &BenchmarkServiceImpl::stopTests, {"gl_alu2 0"}, false},
                          {"skip", &BenchmarkServiceImpl::skipTest, {"gl_alu2 0", "gl_driver2 0"}, true}};
    startReady();
    select({"gl_alu2", "gl_driver2"});
    script("gl_alu2", "{}");
    script("gl_driver2", "{}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginejournal::take();
        ui.calls.clear();
        service->runSelectedTests();
        ASSERT_TRUE(pumpUntilCall("testLoaded"));
        // The run ends and the worker prepares the next test; its context
        // request waits in the queue.
        ASSERT_TRUE(enginejournal::waitFor("scripted:destroyed", 10000));
        ASSERT_TRUE(ui.waitForWakeUp(10000));
        EXPECT_EQ(ServiceState::TestLoaded, service->state());
        (service.get()->*c.command)();
        EXPECT_EQ(c.stored, finishedSessionRows());
        EXPECT_EQ(c.nextShown, ui.has("createContext gl_driver2 " + dir.file("base/images") +
                                      "/gl_driver2_loading.png"));
        EXPECT_EQ(c.nextShown ? 2 : 1, linesWith(ui.calls, "testLoaded"));
        EXPECT_EQ("showResults", ui.calls.back());
        // Nothing moves the service out of Ready afterwards.
        service->processEvents();
        EXPECT_EQ(ServiceState::Ready, service->state());
    }
}

// The load command waits behind a slow task; the stop or skip that follows
// it is never erased: the test's engine is not even made, and the test is
// stored as cancelled.
TEST_F(BenchmarkServiceTest, AStopBeforeTheWorkerStartsAQueuedLoadPreventsIt) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        Command command;
        Strings stored;
        long factories;
    };
    const Case cases[] = {{"stop", &BenchmarkServiceImpl::stopTests, {"gl_alu2 2"}, 0},
                          {"skip", &BenchmarkServiceImpl::skipTest, {"gl_alu2 2", "gl_driver2 0"}, 1}};
    startReady();
    select({"gl_alu2", "gl_driver2"});
    script("gl_alu2", "{}");
    script("gl_driver2", "{}");
    store->slowMetadataMs = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginejournal::take();
        ui.calls.clear();
        bool first = true;
        ui.onCreateContext = [&, create = ui.onCreateContext](const tfw::Graphics& graphics) {
            if (!first) {
                create(graphics);
                return;
            }
            first = false;
            service->setHideDesktopDevices(true);
            create(graphics);
            (service.get()->*c.command)();
        };
        service->runSelectedTests();
        EXPECT_EQ(c.stored, finishedSessionRows());
        const Strings journal = enginejournal::take();
        EXPECT_EQ(c.factories, std::count(journal.begin(), journal.end(), "scripted:factory"));
        ui.onCreateContext = [&, create = ui.onCreateContext](const tfw::Graphics& graphics) { create(graphics); };
    }
}

// An engine that throws while it is made or initialised, or reports another
// test's result, fails its own test; the session goes on to its end.
TEST_F(BenchmarkServiceTest, EngineFailuresFailTheirTestAndTheSessionGoesOn) {
    REQUIRE_DISPLAY();
    startReady();
    select(kThree);
    script("gl_alu2", "{}", "throwing");
    script("gl_driver2", R"({"throw_in_init": "init went wrong"})");
    script("gl_fill2", bgtest::engineScript("{}", "run_result", "gl_alu2", tfw::Result::OK, 99));
    LogCapture log;
    service->runSelectedTests();
    EXPECT_THAT(finishedSessionRows(),
                ElementsAre("gl_alu2 3 the factory threw", "gl_driver2 3 init went wrong",
                            "gl_fill2 3 The engine reported another test"));
    EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
    EXPECT_THAT(log.lines(), Contains("[ERROR]: Test has thrown exception: the factory threw"));
    EXPECT_THAT(log.lines(), Contains("[ERROR]: Test has thrown exception: init went wrong"));
}

// An engine script whose `member` gives the group of results listed as test
// id, result id and score, all with the status given.
std::string groupScript(const char* members, const char* member,
                        const std::vector<std::tuple<std::string, std::string, double>>& results,
                        tfw::Result::Status status) {
    tfw::ResultGroup group;
    for (const auto& entry : results) {
        tfw::Result result;
        result.version = 3;
        std::tie(result.test_id, result.result_id, result.score) = entry;
        result.status = status;
        group.addResult(result);
    }
    qel::JsonValue script;
    script.parse(members, qel::throwOnError);
    script[member] = group.toJson().toString(false).c_str();
    return script.toString(false);
}

// An engine that names its own test but files a result under a result id of
// another test, one that ran earlier in the same session: the earlier row
// stays as it was, and the engine's test is FAILED with nothing of its own.
TEST_F(BenchmarkServiceTest, AResultUnderAnotherTestsResultIdFailsItsTestAndReplacesNothing) {
    REQUIRE_DISPLAY();
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"the only result", groupScript("{}", "run_result", {{"gl_fill2", "gl_alu2", 999999}}, tfw::Result::OK)},
        {"a second result beside its own",
         groupScript("{}", "run_result", {{"gl_fill2", "gl_fill2", 5}, {"gl_fill2", "gl_alu2", 999999}},
                     tfw::Result::OK)},
        {"a failed load", groupScript(R"({"init": false})", "init_result", {{"gl_fill2", "gl_alu2", 999999}},
                                      tfw::Result::FAILED)},
    };
    startReady();
    select({"gl_alu2", "gl_fill2"});
    script("gl_alu2", "{}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script("gl_fill2", c.script);
        ui.calls.clear();
        service->runSelectedTests();
        EXPECT_THAT(finishedSessionRows(), ElementsAre("gl_alu2 0", "gl_fill2 3 The engine reported another test"));
        for (const tfw::ResultGroup& group : store->getResultsForSession(store->getSessions().front().getId())) {
            for (const tfw::Result& result : group.results) {
                EXPECT_EQ(result.test_id, result.result_id);
                EXPECT_NE(999999, result.score);
            }
        }
    }
}

// What lies below a folder, by paths relative to it: "folder", or a file's
// size and a hash of its bytes.
std::map<std::string, std::string> entriesBelow(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string& summary = entries[std::filesystem::relative(entry.path(), folder).string()];
        if (entry.is_directory()) {
            summary = "folder";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        summary =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
    }
    return entries;
}

// The synchronisation deletes whatever the server does not list in its
// folder: a data folder that is that folder or lies in it, however it is
// spelt, is refused before anything is made, opened or downloaded, and
// keeps its sessions and settings. A folder beside it whose name only
// begins the same starts as usual.
TEST_F(BenchmarkServiceTest, ADataFolderInTheSynchronisedFolderIsRefusedBeforeAnythingIsTouched) {
    replotest::HttpFixture server;
    const std::string tree = serveSyncTree(server);
    const std::string sync = dir.file("cache/synchronized");
    Poco::File(sync).createDirectories();
    std::filesystem::create_directory_symlink(sync, dir.file("link"));
    const struct {
        std::string data;
        const char* relation;
    } cases[] = {
        {sync, " is the synchronized folder "},
        {sync + "/data", " lies in the synchronized folder "},
        {sync + "/../synchronized/spelt/", " lies in the synchronized folder "},
        {dir.file("link/linked"), " lies in the synchronized folder "},
        {sync + "2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        appData = c.data;
        Poco::File(appData).createDirectories();
        // A start that would download.
        std::remove((sync + "/compare/top-results.sqlite").c_str());
        writeServices(R"({"sync_hosts": [")" + server.url("/index.json") + R"("]})");
        storeTwoSessions();
        const std::map<std::string, std::string> dataBefore = entriesBelow(appData);
        const std::map<std::string, std::string> syncBefore = entriesBelow(sync);
        ASSERT_TRUE(startThroughTheDownload());

        if (c.relation != nullptr) {
            EXPECT_THAT(ui.calls, Contains("showError DataFolderInSyncFolder the data folder " + appData +
                                           c.relation + sync + " fatal"));
            EXPECT_FALSE(ui.has("askSync"));
            EXPECT_EQ(dataBefore, entriesBelow(appData));
            // Nothing made or fetched in the synchronised folder either.
            EXPECT_EQ(syncBefore, entriesBelow(sync));
        } else {
            EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
            EXPECT_TRUE(ui.has("serviceReady"));
            EXPECT_TRUE(Poco::File(sync + "/compare/top-results.sqlite").exists());
        }
        bgtest::ScriptedStore after;
        after.open(appData);
        EXPECT_EQ(2u, after.getSessions().size());
        EXPECT_TRUE(Poco::File(appData + "/tovira.json").exists());
    }
}

// What stands where the programs keep a folder of their own, left by a
// server that once listed a file under that name or put there by hand, is
// cleared at the start without following a link; while a server lists such a
// file the programs start on their built-in texts; once it goes back the
// folder comes back. No start fails, and the stored sessions stay.
TEST_F(BenchmarkServiceTest, NothingInThePlaceOfItsOwnFoldersStopsAStart) {
    replotest::HttpFixture server;
    const std::string tree = serveSyncTree(server);
    writeServices(R"({"sync_hosts": [")" + server.url("/index.json") + R"("]})");
    storeTwoSessions();
    const std::string sync = dir.file("cache/synchronized");
    const std::string localization = sync + "/localization";
    const std::string outside = dir.file("outside");
    Poco::File(outside).createDirectories();
    std::ofstream(outside + "/strings_en.xml") << "<resources/>\n";
    const std::map<std::string, std::string> outsideBefore = entriesBelow(outside);
    const std::string elsewhere = dir.file("elsewhere");
    Poco::File(elsewhere).createDirectories();

    const auto startsReady = [&] {
        EXPECT_TRUE(startThroughTheDownload());
        EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
        return ui.has("serviceReady");
    };
    const auto typeOf = [](const std::string& path) {
        return std::filesystem::symlink_status(path).type();
    };
    const auto replace = [](const std::string& path, const std::function<void()>& make) {
        std::filesystem::remove_all(path);
        make();
    };
    const auto write = [](const std::string& path, const std::string& bytes) {
        return [path, bytes] { std::ofstream(path) << bytes; };
    };
    const auto link = [](const std::string& target, const std::string& path) {
        return [target, path] { std::filesystem::create_symlink(target, path); };
    };

    ASSERT_TRUE(startsReady());
    const struct {
        const char* name;
        std::string path;
        std::function<void()> make;
        std::filesystem::file_type syncType;
    } cases[] = {
        {"a file", localization, write(localization, "not a folder\n"), std::filesystem::file_type::directory},
        {"an empty file", localization, write(localization, ""), std::filesystem::file_type::directory},
        {"a link to a folder outside", localization, link(outside, localization),
         std::filesystem::file_type::directory},
        {"a link to nothing", localization, link(dir.file("nowhere"), localization),
         std::filesystem::file_type::directory},
        {"a file for the synchronised folder", sync, write(sync, "not a folder\n"),
         std::filesystem::file_type::directory},
        // The synchronised folder is the caller's path: a link to a folder
        // there is used as it is.
        {"a link to a folder for the synchronised folder", sync, link(elsewhere, sync),
         std::filesystem::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replace(c.path, c.make);
        EXPECT_TRUE(startsReady());
        EXPECT_EQ(c.syncType, typeOf(sync));
        EXPECT_EQ(std::filesystem::file_type::directory, typeOf(localization));
        EXPECT_EQ(std::filesystem::file_type::regular, typeOf(localization + "/strings_en.xml"));
        EXPECT_EQ(outsideBefore, entriesBelow(outside));
    }

    // The server lists a file named "localization", then goes back.
    const std::string fileTree = dir.file("tree-with-a-file");
    {
        SyncTreeWriter listing(fileTree);
        listing.add("localization", "a file the server lists\n");
        std::ifstream compare(tree + "/content/compare/top-results.sqlite", std::ios::binary);
        listing.add("compare/top-results.sqlite",
                    std::string(std::istreambuf_iterator<char>(compare), std::istreambuf_iterator<char>()));
        listing.writeIndex();
    }
    bgtest::serveTree(server, fileTree);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("the server lists a file, start " + std::to_string(run + 1));
        EXPECT_TRUE(startsReady());
        EXPECT_EQ(std::filesystem::file_type::regular, typeOf(localization));
    }
    bgtest::serveTree(server, tree);
    {
        SCOPED_TRACE("the server went back");
        EXPECT_TRUE(startsReady());
        EXPECT_EQ(std::filesystem::file_type::regular, typeOf(localization + "/strings_en.xml"));
    }
    bgtest::ScriptedStore after;
    after.open(appData);
    EXPECT_EQ(2u, after.getSessions().size());
}

// The synchronisation host takes the connection and never answers: closing
// the program cancels the index request instead of waiting for its timeout.
TEST_F(BenchmarkServiceTest, StopDuringAStalledStartUpEndsAtOnce) {
    Poco::Net::ServerSocket silent(Poco::Net::SocketAddress("127.0.0.1", 0));
    writeServices(R"({"sync_hosts": ["http://127.0.0.1:)" + std::to_string(silent.address().port()) +
                  R"(/index.json"]})");
    makeService(true);
    LogCapture log;
    service->start();
    ASSERT_TRUE(pumpUntil([&] { return linesWith(log.lines(), "Synchronizing from:") > 0; }, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point begin = Clock::now();
    service->stop();
    service.reset();
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(1));
    EXPECT_FALSE(ui.has("serviceReady"));
    EXPECT_THAT(ui.calls, Not(Contains(HasSubstr("showError"))));
}

}  // namespace
