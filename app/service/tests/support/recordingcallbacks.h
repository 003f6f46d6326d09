#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backgroundtaskcallback.h"
#include "benchmarkexception.h"
#include "benchmarkservicecallback.h"

// Records every report by name, in order; reportError keeps a clone, as the
// service does, so the class of the exception survives. Safe from any thread.
class RecordingTaskCallback : public BackgroundTaskCallback {
public:
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<std::shared_ptr<BenchmarkException>> errors() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }

    void postUpdate(const std::function<void()>& update) override {
        record("postUpdate");
        update();
    }
    void reportError(const BenchmarkException& error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back("reportError");
        errors_.emplace_back(error.clone());
    }
    void initializationFinished(long long) override { record("initializationFinished"); }
    void synchronizationFinished() override { record("synchronizationFinished"); }
    void updateInitMessage(const std::string&) override { record("updateInitMessage"); }
    void updateSyncProgress(float, long long, long long) override { record("updateSyncProgress"); }
    void loggedIn(const std::string&) override { record("loggedIn"); }
    void loggedOut() override { record("loggedOut"); }
    void signedUp() override { record("signedUp"); }
    void showMessage(const std::string&) override { record("showMessage"); }
    void showResults() override { record("showResults"); }
    void sessionFinished() override { record("sessionFinished"); }
    void createContext(const TestItem&, const tfw::Graphics&, const tfw::Descriptor&) override {
        record("createContext");
    }
    void testLoaded() override { record("testLoaded"); }
    void updateDictionary(const std::shared_ptr<Dictionary>&) override { record("updateDictionary"); }

private:
    void record(const char* call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::shared_ptr<BenchmarkException>> errors_;
};

// Records the user-interface calls by name, in order. Only wakeUp may come
// from another thread; it is counted apart.
class RecordingServiceCallback : public BenchmarkServiceCallback {
public:
    std::vector<std::string> calls;
    std::atomic<int> wakeUps{0};

    void dictionaryChanged() override { calls.push_back("dictionaryChanged"); }
    void showError(const char* key, const char* message, bool fatal) override {
        calls.push_back(std::string("showError ") + key + " " + message + (fatal ? " fatal" : ""));
    }
    void showMessage(const char* text) override { calls.push_back(std::string("showMessage ") + text); }
    void showInitMessage(const char* key) override { calls.push_back(std::string("showInitMessage ") + key); }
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
