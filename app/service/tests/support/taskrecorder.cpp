/*
 * A background-task callback for tests that turns most reports into one text event under a mutex
 * and keeps the structured parts (errors, descriptors, test numbers, progress) in lists of their
 * own. Each event is handed to onEvent after the lock is released. The getters return copies taken
 * under the same lock, so a test can read them while the worker keeps reporting. clear empties
 * every list and resets the update counter in one locked step.
 */
#include "taskrecorder.h"

#include "testitem.h"

std::vector<std::string> TaskRecorder::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<TaskRecorder::Progress> TaskRecorder::progress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

std::vector<std::shared_ptr<BenchmarkException>> TaskRecorder::errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

std::vector<tfw::Descriptor> TaskRecorder::descriptors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return descriptors_;
}

int TaskRecorder::updates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_;
}

void TaskRecorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
    progress_.clear();
    errors_.clear();
    descriptors_.clear();
    tests_.clear();
    loadedTests_.clear();
    updates_ = 0;
}

// The lock is dropped before onEvent runs, so the hook may call events() or any other getter on
// this recorder without deadlocking on the non-recursive mutex.
void TaskRecorder::record(const std::string& event) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    if (onEvent) {
        onEvent(event);
    }
}

void TaskRecorder::postUpdate(const std::function<void()>& update) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++updates_;
    }
    // The update runs at once on the calling thread, after the counter is bumped and outside the
    // lock, because it may itself report back into this recorder.
    update();
}

void TaskRecorder::reportError(const BenchmarkException& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // clone is called through the base reference, so a fatal exception stays fatal in the
        // copy. The error is stored before its event line, so an onEvent hook already finds it in
        // errors().
        errors_.emplace_back(error.clone());
    }
    record("reportError " + error.key);
}

void TaskRecorder::initializationFinished(long long downloadSize) {
    // For example, a size of 1024 is recorded as "initializationFinished 1024".
    record("initializationFinished " + std::to_string(downloadSize));
}

void TaskRecorder::synchronizationFinished() {
    record("synchronizationFinished");
}

void TaskRecorder::updateInitMessage(const std::string& messageKey) {
    record("updateInitMessage " + messageKey);
}

void TaskRecorder::updateSyncProgress(float progress, long long totalBytes, long long downloadedBytes) {
    // Progress becomes no event line and never calls onEvent.
    std::lock_guard<std::mutex> lock(mutex_);
    progress_.push_back(Progress{progress, totalBytes, downloadedBytes});
}

void TaskRecorder::loggedIn(const std::string& userName) {
    record("loggedIn " + userName);
}

void TaskRecorder::loggedOut() {
    record("loggedOut");
}

void TaskRecorder::signedUp() {
    record("signedUp");
}

void TaskRecorder::showMessage(const std::string& text) {
    record("showMessage " + text);
}

void TaskRecorder::showResults() {
    record("showResults");
}

void TaskRecorder::sessionFinished() {
    record("sessionFinished");
}

void TaskRecorder::createContext(const TestItem& item, const tfw::Graphics&, const tfw::Descriptor& descriptor,
                                 unsigned test) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The descriptor and the test number are stored before the event line, so an onEvent hook
        // sees the new entries. Only the item id goes into the line itself.
        descriptors_.push_back(descriptor);
        tests_.push_back(test);
    }
    record("createContext " + item.id());
}

void TaskRecorder::testLoaded(unsigned test) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loadedTests_.push_back(test);
    }
    record("testLoaded");
}

std::vector<unsigned> TaskRecorder::tests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tests_;
}

std::vector<unsigned> TaskRecorder::loadedTests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loadedTests_;
}

void TaskRecorder::updateDictionary(const std::shared_ptr<Dictionary>&) {
    record("updateDictionary");
}
