#pragma once

#include <Poco/Timer.h>
#include <Poco/Timestamp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "backgroundtaskcallback.h"
#include "benchmarkservice.h"
#include "executor.h"
#include "language.h"
#include "listcursorcontainer.h"
#include "servicefrontend.h"

class BackgroundTasks;
class DataGateway;
class NetworkGateway;
class SystemInfoGateway;
class TestRunner;

enum class ServiceState : int {
    Stopped = 0,
    AskingSync = 2,
    Synchronizing = 3,
    Ready = 4,
    AccountRequest = 5,
    LoadingTest = 6,
    TestLoaded = 7,
};

// The back-end parts the service owns. A part left empty is made as the
// program makes it; tests and benchmarks put in parts of their own.
struct ServiceParts {
    std::unique_ptr<DataGateway> data;
    std::unique_ptr<NetworkGateway> network;
    std::unique_ptr<SystemInfoGateway> systemInformation;
    std::unique_ptr<TestRunner> runner;
};

// The service: commands queue named tasks on the worker; the worker reports
// back through BackgroundTaskCallback, whose every operation only queues a
// closure for the GUI thread and wakes the user interface up. The state is
// read and written on the GUI thread alone, by the commands and the closures.
class BenchmarkServiceImpl : public BenchmarkService, public BackgroundTaskCallback {
public:
    BenchmarkServiceImpl(BenchmarkServiceCallback* callback, tfw::RuntimeInfo* runtimeInfo,
                         ServiceParts parts = ServiceParts());
    ~BenchmarkServiceImpl() override;
    BenchmarkServiceImpl(const BenchmarkServiceImpl&) = delete;
    BenchmarkServiceImpl& operator=(const BenchmarkServiceImpl&) = delete;

    void release() override;
    void setProperty(unsigned key, const char* value) override;
    void processEvents() override;
    void start() override;
    void stop() override;
    void setGroupSelection(const char* group, bool selected) override;
    void setTestSelection(const char* testId, bool selected) override;
    void toggleAllTestSelection() override;
    void selectConfiguration(int index) override;
    void setCustomResolution(int width, int height) override;
    void setCustomBrightness(double brightness) override;
    void setEndlessTestRun(bool endless) override;
    void runAllTests() override;
    void runSelectedTests() override;
    void loadTest(GraphicsContext* context, int width, int height) override;
    void runTest() override;
    void stopTests() override;
    void skipTest() override;
    void acceptSynchronization() override;
    void clearResults() override;
    void login(const char* user, const char* password) override;
    void logout() override;
    void signUp(const char* email, const char* user, const char* password) override;
    void setLogoutOnClose(bool logout) override;
    void setHideDesktopDevices(bool hide) override;

    Cursor* getTestsPointer() override;
    Cursor* getConfigurationsPointer() override;
    Cursor* getSessionsPointer() override;
    Cursor* getBestResultsPointer() override;
    Cursor* getResultForSessionPointer(long long sessionId) override;
    Cursor* getResultDetailsPointer(long long resultId) override;
    Cursor* getChartPointer(long long resultId, long long row) override;
    const char* getChartJson(long long resultId, long long row) override;
    Cursor* getCompareResultsPointer(const char* testId, const char* filter) override;
    Cursor* getDuelResultsPointer(const char* apiA, const char* nameA, const char* apiB,
                                  const char* nameB) override;
    Cursor* getSystemInfoPointer() override;
    Cursor* getSystemInfoAttributesPointer(long long itemIndex) override;
    Cursor* getAvailableLanguagesPointer() override;
    const char* translate(const char* key) override;
    const char* getProperty(unsigned key) override;

    // BackgroundTaskCallback: each queues its closure and calls wakeUp.
    void postUpdate(const std::function<void()>& update) override;
    void reportError(const BenchmarkException& error) override;
    void initializationFinished(long long downloadSize) override;
    void synchronizationFinished() override;
    void updateInitMessage(const std::string& messageKey) override;
    void updateSyncProgress(float progress, long long totalBytes, long long downloadedBytes) override;
    void loggedIn(const std::string& userName) override;
    void loggedOut() override;
    void signedUp() override;
    void showMessage(const std::string& text) override;
    void showResults() override;
    void sessionFinished() override;
    void createContext(const TestItem& item, const tfw::Graphics& graphics, const tfw::Descriptor& descriptor,
                       unsigned test) override;
    void testLoaded(unsigned test) override;
    void updateDictionary(const std::shared_ptr<Dictionary>& dictionary) override;

    // Queues a closure for the GUI thread and wakes the user interface up.
    void dispatchToUi(const std::function<void()>& closure);
    // Timer threads.
    void dispatchTestLoaded(Poco::Timer& timer);
    void pollBattery(Poco::Timer& timer);

    // GUI thread; for tests and tools that watch the service.
    ServiceState state() const { return state_; }
    bool batteryPolling() const;

private:
    // dispatchToUi for a report: the closure does nothing once stopped.
    void dispatchReport(const std::function<void()>& closure);
    // Queues a worker task; a non-empty name is logged.
    void dispatch(const std::string& name, const std::function<void()>& task);
    template <typename C, typename Query>
    Cursor* openCursor(const std::string& name, Query query);
    void enterReady(const char* logLine);
    void restartBatteryTimer();
    void holdTestLoaded(unsigned test);
    void finishTestLoaded();
    // Whether a stop or skip may be taken now; logs why not.
    bool acceptsStop(const char* command) const;
    // Takes the stop or skip of the current test: its load or run ends, the
    // hold ends, and no further stop or skip is taken for it.
    void takeStop();
    // The current test, still wanted: neither stopped nor skipped.
    bool isWanted(unsigned test) const;

    Executor worker_;
    ServiceFrontEnd frontEnd_;
    bool logoutOnClose_ = false;
    ServiceState state_ = ServiceState::Stopped;
    // Set by stop(): closures still queued then must not bring the service
    // back to life.
    bool stopped_ = false;
    Poco::Timer testLoadedTimer_;
    Poco::TimerCallback<BenchmarkServiceImpl> testLoadedCallback_;
    Poco::Timer batteryTimer_;
    Poco::TimerCallback<BenchmarkServiceImpl> batteryCallback_;
    Poco::Timestamp loadStart_;
    // The test the last createContext numbered (GUI thread): the load and
    // run commands act on it, and reports of any other are dropped.
    unsigned currentTest_ = 0;
    // A stop or skip was taken for the current test: a repeat is ignored.
    bool stopTaken_ = false;
    // A stop was taken and the session has not reported its end yet: tests
    // it had prepared already are not shown.
    bool sessionStopping_ = false;
    // Set by start(): from then on stop() has a back end to stop.
    bool started_ = false;
    // The test whose hold the timer is running; read by the timer's thread.
    std::atomic<unsigned> heldTest_{0};
    tfw::RuntimeInfo* runtimeInfo_;
    std::unique_ptr<DataGateway> data_;
    std::unique_ptr<NetworkGateway> network_;
    std::unique_ptr<SystemInfoGateway> systemInformation_;
    std::unique_ptr<TestRunner> runner_;
    std::unique_ptr<BackgroundTasks> tasks_;
    ListCursorContainer<Language> languages_;
    std::string chartJson_;
};
