#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "benchmarkservicecallback.h"

class BenchmarkService;
class Console;
class Cursor;
class GraphicsContext;

// The user interface of the driver: it answers the service's callbacks the
// way the main window does and tells the user what happens through the
// console. Texts are copied before a call returns; wakeUp only signals the
// main loop, which drains the service's queue with pump().
class HeadlessUi : public BenchmarkServiceCallback {
public:
    explicit HeadlessUi(Console& console);
    ~HeadlessUi() override;

    // Set before start(); the commands the callbacks answer with go to it.
    void setService(BenchmarkService* service) { service_ = service; }
    void setDeclineSync(bool decline) { declineSync_ = decline; }
    // Runs on the main loop after the queued callbacks, never inside one, so
    // that it may read cursors.
    void setAfterEvents(std::function<void()> afterEvents) { afterEvents_ = std::move(afterEvents); }

    // Drains the service's queue after each wakeUp until `done` holds or an
    // error ends the run; a stop signal ends it too, but during a session
    // only once the stopped session has ended.
    void pump(const std::function<bool()>& done);
    // A session is about to start: a stop signal from now on stops it as
    // the window's stop does, and the session ends with its table.
    void expectSession() { sessionExpected_ = true; }
    // From any thread: the user asked the program to stop with `signal`.
    void interrupt(int signal);
    // 128 + the stop signal's number (129 for SIGHUP, 130 for SIGINT, 143
    // for SIGTERM); 0 while there was none.
    int signalStatus() const;
    // Waits until the cursor's first rows have arrived.
    void waitForRows(Cursor& cursor);

    bool ready() const { return ready_; }
    bool resultsShown() const { return resultsShown_; }
    bool declined() const { return declined_; }
    // A fatal error ends the program with status 2, any other during a run
    // with 1; 0 while there was none.
    int failure() const { return failure_; }
    // The tests started since the last call, in order.
    std::vector<std::string> takeStartedTests();

    void dictionaryChanged() override;
    void showError(const char* errorKey, const char* message, bool fatal) override;
    void showMessage(const char* text) override;
    void showInitMessage(const char* messageKey) override;
    void askSync(long long downloadSize) override;
    void showSyncProgress(double progress, long long totalBytes, long long downloadedBytes) override;
    void serviceReady() override;
    void loggedIn(const char* userName) override;
    void loggedOut() override;
    void signedUp() override;
    void createContext(const char* testId, const char* loadingImagePath, const tfw::Graphics& graphics,
                       const tfw::Descriptor& descriptor) override;
    void testLoaded() override;
    void showResults() override;
    void wakeUp() override;

private:
    std::string translate(const std::string& key) const;
    void stopSession();

    Console& console_;
    BenchmarkService* service_ = nullptr;
    bool declineSync_ = false;
    bool ready_ = false;
    bool resultsShown_ = false;
    bool declined_ = false;
    int failure_ = 0;
    bool synchronising_ = false;
    long long downloadSize_ = 0;
    long long downloaded_ = 0;
    std::vector<std::string> startedTests_;
    bool sessionExpected_ = false;
    // A test of the session is loading or loaded: the service takes a stop.
    bool testShown_ = false;
    bool stopSent_ = false;
    std::function<void()> afterEvents_;
    bool inAfterEvents_ = false;
    // The running test's context; the next test's replaces it.
    std::unique_ptr<GraphicsContext> context_;

    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeUpPending_ = false;
    int signal_ = 0;
};

// "512 bytes", "1.5 kB", "12.3 MB".
std::string sizeText(long long bytes);
