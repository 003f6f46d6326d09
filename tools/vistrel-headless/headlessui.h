#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "benchmarkservicecallback.h"

class BenchmarkService;
class Cursor;
class EGLGraphicsContext;

// The user interface of the driver: one printed line per callback. Texts
// are copied before the call returns; wakeUp only signals the main loop,
// which drains the service's queue with pump().
class HeadlessUi : public BenchmarkServiceCallback {
public:
    HeadlessUi();
    ~HeadlessUi() override;

    // Set before start(); the commands the callbacks answer with go to it.
    void setService(BenchmarkService* service) { service_ = service; }
    void setDeclineSync(bool decline) { declineSync_ = decline; }

    // Drains the service's queue after each wakeUp until `done` holds.
    void pump(const std::function<bool()>& done);
    // Waits until the cursor's first rows have arrived.
    void waitForRows(Cursor& cursor);

    bool ready() const { return ready_; }
    bool resultsShown() const { return resultsShown_; }
    bool declined() const { return declined_; }
    // A fatal error ends the program with status 2, any other during a run
    // with 1; 0 while there was none.
    int failure() const { return failure_; }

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
    BenchmarkService* service_ = nullptr;
    bool declineSync_ = false;
    bool ready_ = false;
    bool resultsShown_ = false;
    bool declined_ = false;
    int failure_ = 0;
    // The running test's context; the next test's replaces it.
    std::unique_ptr<EGLGraphicsContext> context_;

    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeUpPending_ = false;
};
