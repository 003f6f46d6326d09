/*
 * A test double for the service callback that turns each user-interface call into one string in
 * calls, in order. The string names the call and adds its key, text or test id where one is
 * passed. wakeUp only increments an atomic counter. Since calls has no lock, every call other than
 * wakeUp has to come from the test's own thread.
 */
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "benchmarkservicecallback.h"

// Records the user-interface calls by name, in order. Only wakeUp may come
// from another thread; it is counted apart.
class RecordingServiceCallback : public BenchmarkServiceCallback {
public:
    std::vector<std::string> calls;
    std::atomic<int> wakeUps{0};

    void dictionaryChanged() override { calls.push_back("dictionaryChanged"); }
    void showError(const char* key, const char* message, bool fatal) override {
        // A fatal error gets a trailing " fatal", so showError("NetworkError", "down", true)
        // records "showError NetworkError down fatal", while the non-fatal form ends after the
        // message.
        calls.push_back(std::string("showError ") + key + " " + message + (fatal ? " fatal" : ""));
    }
    void showMessage(const char* text) override { calls.push_back(std::string("showMessage ") + text); }
    void showInitMessage(const char* key) override { calls.push_back(std::string("showInitMessage ") + key); }
    // The arguments are dropped, so tests can check only that the sync prompt and the progress
    // calls happened, and in what order.
    void askSync(long long) override { calls.push_back("askSync"); }
    void showSyncProgress(double, long long, long long) override { calls.push_back("showSyncProgress"); }
    void serviceReady() override { calls.push_back("serviceReady"); }
    void loggedIn(const char* name) override { calls.push_back(std::string("loggedIn ") + name); }
    void loggedOut() override { calls.push_back("loggedOut"); }
    void signedUp() override { calls.push_back("signedUp"); }
    void createContext(const char* testId, const char*, const tfw::Graphics&,
                       const tfw::Descriptor&) override {
        calls.push_back(std::string("createContext ") + testId);
    }
    void testLoaded() override { calls.push_back("testLoaded"); }
    void showResults() override { calls.push_back("showResults"); }
    void wakeUp() override { ++wakeUps; }
};
