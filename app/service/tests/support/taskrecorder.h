#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backgroundtaskcallback.h"
#include "benchmarkexception.h"
#include "descriptor.h"

// Every report as one line ("updateInitMessage LoadingDeviceInfo"), in order;
// cursor updates run at once and are not listed. Progress reports come from
// the timer's thread and are kept apart.
class TaskRecorder : public BackgroundTaskCallback {
public:
    struct Progress {
        float fraction;
        long long total;
        long long done;
    };

    std::vector<std::string> events() const;
    std::vector<Progress> progress() const;
    std::vector<std::shared_ptr<BenchmarkException>> errors() const;
    // The descriptor of each createContext, in order.
    std::vector<tfw::Descriptor> descriptors() const;
    // The test number of each createContext and of each testLoaded, in order.
    std::vector<unsigned> tests() const;
    std::vector<unsigned> loadedTests() const;
    int updates() const;
    void clear();
    // Called with each event line as it is recorded, on the reporting thread.
    std::function<void(const std::string&)> onEvent;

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

private:
    void record(const std::string& event);

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<Progress> progress_;
    std::vector<std::shared_ptr<BenchmarkException>> errors_;
    std::vector<tfw::Descriptor> descriptors_;
    std::vector<unsigned> tests_;
    std::vector<unsigned> loadedTests_;
    int updates_ = 0;
};
