#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backgroundtasks.h"
#include "descriptor.h"
#include "listcursorcontainer.h"
#include "testmodel.h"

namespace tfw {
class ResultGroup;
}

// What the tasks share. Only the worker thread touches it, except the stop
// request (GUI thread), the network and callback pointers (progress timer)
// and the data lock.
struct BackgroundTasks::Private {
    Private(ServiceConfig* configuration, BackgroundTaskCallback* callback, DataGateway* data,
            NetworkGateway* network, tfw::RuntimeInfo* runtimeInformation,
            SystemInfoGateway* systemInformation, TestRunner* runner);

    BackgroundTaskCallback* callback;
    ServiceConfig* configuration;
    SystemInfoGateway* systemInformation;
    NetworkGateway* network;
    DataGateway* data;
    TestRunner* runner;
    tfw::RuntimeInfo* runtimeInformation;
    TestModel model;
    std::vector<SystemInfoItem> deviceItems;
    Session session;
    std::vector<TestItem> runQueue;
    tfw::Descriptor descriptor;
    // The number of the prepared test (0 before the first), whether its load
    // command came and whether it loaded and waits for its run.
    unsigned currentTest = 0;
    unsigned testNumbers = 0;
    bool loadTaken = false;
    bool loaded = false;
    // The context of the prepared test from its load command on; handed back
    // once its engine is gone, so that the user interface can destroy it.
    GraphicsContext* heldContext = nullptr;
    // The highest test number a stop or skip ended (written on the GUI thread).
    std::atomic<unsigned> stoppedTest{0};
    int customWidth = 0;
    int customHeight = 0;
    double customBrightness = -1.0;
    bool endless = false;
    ListCursorContainer<TestItem> tests;
    ListCursorContainer<Configuration> configurations;
    ListCursorContainer<Session> sessions;
    ListCursorContainer<ResultItem> results;
    ListCursorContainer<CompareResult> compareResults;
    ListCursorContainer<DuelItem> duels;
    ListCursorContainer<SystemInfoItem> systemInfo;
    ListCursorContainer<SystemInfoAttribute> attributes;

    // Held by every task while it uses the results database, and by
    // chartJson, which reads it on the caller's thread. Recursive, because
    // one task step calls another (a load that fails prepares the next test).
    std::recursive_mutex dataLock;
    // Start-up or synchronisation finished and the back end not shut down.
    bool ready = false;
    bool sessionRunning = false;

    void setDispatchers(CursorUpdateCallback* dispatcher);
    void updateAllCursors();
    void loadDictionary();
    void attachCompareDatabase();
    void storeResults(tfw::ResultGroup group);
    void storeSession();
    // A write that fails even after the busy timeout (an outside reader held
    // the database longer) is tried once more with the data it holds; a
    // second failure is fatal.
    void writeWithRetry(const char* what, const std::function<void()>& write);
    // Tells the user where an unreadable database was kept, if it was.
    void reportKeptDatabase();
    void completeDescriptor(tfw::Descriptor& descriptor);
    bool stopped(unsigned test) const { return stoppedTest.load() >= test; }
    // Whether `test` is the prepared test of a running session; logs what
    // was dropped otherwise.
    bool isCurrent(unsigned test, const char* command) const;
    // Deletes the engine of the prepared test and hands its context back.
    void releaseTest();
};

using DataLock = std::lock_guard<std::recursive_mutex>;

// A group of one FAILED result for a test that could not be loaded.
tfw::ResultGroup failedGroup(const std::string& testId, const std::string& reason);

// The timestamp of a descriptor: UTC, "2016.02.03. 09:05:07".
std::string descriptorTimestamp(int64_t epochMicroseconds);

// A battery level as the device list shows it: "87%", "87.5%".
std::string batteryLevelText(double level);
