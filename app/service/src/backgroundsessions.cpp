// Test sessions, the settings of the tests to come, and the battery poll.
#include <Poco/DateTimeFormatter.h>
#include <Poco/Timestamp.h>

#include <sstream>

#include "backgroundtaskcallback.h"
#include "backgroundtasks.h"
#include "backgroundtasksprivate.h"
#include "benchmarkexception.h"
#include "databaseexception.h"
#include "datagateway.h"
#include "errorkeys.h"
#include "format.h"
#include "graphicscontext.h"
#include "log.h"
#include "runtimeinfo.h"
#include "serviceconfig.h"
#include "testrunner.h"
#include "unavailablegraphicscontext.h"

namespace {

// The requirement name whose tests checkBattery guards.
const char* const kBatteryRequirement = "battery";
// The title the device list gives the battery row.
const char* const kBatteryItem = "battery";
// Reason strings stored as error_string in failed result groups.
const char* const kMissingDescriptor = "Missing test descriptor.";
const char* const kNoContext = "Cannot create the OpenGL context.";
const char* const kNoResult = "The test gave no result.";

// Statuses not listed give null, and pollBattery then keeps the previous status text.
const char* batteryStatusText(int status) {
    switch (status) {
        case tfw::RuntimeInfo::Charging:
            return "Charging";
        case tfw::RuntimeInfo::Discharging:
            return "Discharging";
        case tfw::RuntimeInfo::NotCharging:
            return "Not charging";
        case tfw::RuntimeInfo::Full:
            return "Full";
        case tfw::RuntimeInfo::Unknown:
            return "Unknown";
        default:
            return nullptr;
    }
}

}  // namespace

// One FAILED result with test_id and result_id both set to testId. Callers may change its status
// to CANCELLED, and the reason may be empty.
tfw::ResultGroup failedGroup(const std::string& testId, const std::string& reason) {
    tfw::Result result;
    result.version = 3;
    result.benchmark_version = "1.0.0";
    result.test_id = testId;
    result.result_id = testId;
    result.status = tfw::Result::FAILED;
    result.error_string = reason;
    tfw::ResultGroup group;
    group.addResult(result);
    return group;
}

// Poco formats the microsecond timestamp as year.month.day. hours:minutes:seconds.
std::string descriptorTimestamp(int64_t epochMicroseconds) {
    return Poco::DateTimeFormatter::format(Poco::Timestamp(epochMicroseconds), "%Y.%m.%d. %H:%M:%S");
}

// Uses default stream formatting, so 57.5 gives "57.5%" and 100 gives "100%".
std::string batteryLevelText(double level) {
    std::ostringstream text;
    text << level << "%";
    return text.str();
}

// Stamps the group with the session's configuration name. The group is taken by value, so the
// caller's copy is not changed.
void BackgroundTasks::Private::storeResults(tfw::ResultGroup group) {
    group.configuration = session.getConfigurationName();
    writeWithRetry("Result", [this, &group] { data->storeResults(session, group); });
}

void BackgroundTasks::Private::storeSession() {
    writeWithRetry("Session", [this] { data->storeSession(session); });
}

// The first DatabaseException is logged and the write runs once more. A second one becomes a
// FatalBenchmarkException with DatabaseError. Other exceptions pass through on the first try, so a
// write must be safe to repeat.
void BackgroundTasks::Private::writeWithRetry(const char* what, const std::function<void()>& write) {
    try {
        write();
        return;
    } catch (const DatabaseException& e) {
        qel::log::write(qel::log::eWarn, qel::format("%s not stored, trying once more: %s") % what % e.what());
    }
    try {
        write();
    } catch (const DatabaseException& e) {
        throw FatalBenchmarkException(ErrorKeys::DatabaseError, e.what());
    }
}

void BackgroundTasks::Private::completeDescriptor(tfw::Descriptor& target) {
    const ServiceConfig& config = *configuration;
    // For example, dataPath "/d" and prefix "gl" give the read path "/d/gl/".
    target.env.read_path = config.dataPath + "/" + target.data_prefix + "/";
    target.env.write_path = config.appDataPath + "/";
    // -1 stands for no selected configuration, when currentConfiguration throws
    // std::runtime_error.
    int configurationIndex = -1;
    try {
        configurationIndex = static_cast<int>(model.currentConfiguration().getId());
    } catch (const std::runtime_error&) {
        // None selected.
    }
    target.env.compute.config_index = configurationIndex;
    // A custom resolution applies only when both sides are positive, and a negative brightness
    // means none is set.
    if (customWidth > 0 && customHeight > 0) {
        target.raw_config["test_width"] = customWidth;
        target.raw_config["test_height"] = customHeight;
        target.raw_config["virtual_resolution"] = true;
    }
    if (customBrightness >= 0.0) {
        target.raw_config["brightness"] = customBrightness;
    }
    if (endless) {
        target.raw_config["endless"] = true;
    }
    target.env.graphics.fullscreen = !config.windowed;
    for (const SystemInfoItem& item : deviceItems) {
        if (item.title == "device") {
            target.env.device = item.major + " | " + item.minor;
        } else if (item.title == "os") {
            target.env.os = item.major + " | " + item.minor;
        }
    }
    // The timestamp records when the test was prepared, not when the session began.
    target.env.timestamp = descriptorTimestamp(Poco::Timestamp().epochMicroseconds());
}

void BackgroundTasks::runTests(bool all) {
    // A second run command during a session would replace its queue and
    // leave it unfinished; one before start-up ended has no tests to run.
    if (!d->ready || d->sessionRunning) {
        qel::log::write(qel::log::eWarn, all ? "Unexpected runAllTests" : "Unexpected runSelectedTests");
        return;
    }
    DataLock lock(d->dataLock);
    // The whole queue is fixed now. Later selection changes do not affect this session.
    d->runQueue = all ? d->model.allTestsRunList() : d->model.selectedTestsRunList();
    if (!checkBattery(d->runQueue)) {
        d->callback->sessionFinished();
        return;
    }
    Session session;
    // Epoch microseconds / 1000 gives the session id in milliseconds since the epoch.
    session.setId(Poco::Timestamp().epochMicroseconds() / 1000);
    session.setFinished(false);
    session.setConfigurationName(d->model.currentConfiguration().getName());
    d->session = session;
    d->storeSession();
    // Must be set before prepareNextTest: with an empty queue it calls finishSession at once,
    // which does nothing unless a session is running.
    d->sessionRunning = true;
    prepareNextTest();
}

// The status is read for each queued test that needs the battery. The first one that finds
// Charging or Full reports BatteryConnected. A queue with no such test passes.
bool BackgroundTasks::checkBattery(const std::vector<TestItem>& queue) {
    for (const TestItem& item : queue) {
        if (!item.hasRequirement(kBatteryRequirement)) {
            continue;
        }
        const int status = d->runtimeInformation->getBatteryStatus();
        if (status == tfw::RuntimeInfo::Charging || status == tfw::RuntimeInfo::Full) {
            d->callback->reportError(BenchmarkException(ErrorKeys::BatteryConnected, ""));
            return false;
        }
    }
    return true;
}

// Commands carry the number of the test they were meant for. Only the current number, during a
// session, is accepted, so late commands for an earlier test are dropped.
bool BackgroundTasks::Private::isCurrent(unsigned test, const char* command) const {
    if (sessionRunning && test == currentTest) {
        return true;
    }
    qel::log::write(qel::log::eInfo, qel::format("Dropped %s of a test no longer current") % command);
    return false;
}

void BackgroundTasks::Private::releaseTest() {
    // Clearing loaded makes a later runTest for this test do nothing.
    runner->dropTest();
    loaded = false;
    // An engine that kept the context current on this thread, or a load
    // that never reached one, leaves it here; only its own thread can hand
    // it back to the user interface, which destroys it.
    if (heldContext != nullptr && heldContext->isValid()) {
        heldContext->detachThread();
    }
    heldContext = nullptr;
}

// Takes items from the front of the queue until one has a descriptor. Each test without one (empty
// factory_method and test_id) is stored as FAILED and skipped. An empty queue finishes the
// session.
void BackgroundTasks::prepareNextTest() {
    DataLock lock(d->dataLock);
    // The user interface deletes the previous test's context once it makes
    // the next one: the engine that held it must be gone by then.
    d->releaseTest();
    while (!d->runQueue.empty()) {
        const TestItem item = d->runQueue.front();
        d->runQueue.erase(d->runQueue.begin());
        const std::string testId = item.id();
        tfw::Descriptor descriptor = d->data->loadDescriptor(testId);
        if (descriptor.factory_method.empty() && descriptor.test_id.empty()) {
            qel::log::write(qel::log::eWarn, qel::format("No descriptor for test: %s") % testId);
            d->storeResults(failedGroup(testId, kMissingDescriptor));
            continue;
        }
        d->completeDescriptor(descriptor);
        d->descriptor = descriptor;
        d->runner->setResultIds(item.resultIds());
        // Each prepared test gets a higher number, which makes older numbers fail isCurrent.
        // loadTaken is reset so exactly one loadTest is accepted.
        d->currentTest = ++d->testNumbers;
        d->loadTaken = false;
        d->callback->createContext(item, descriptor.env.graphics, descriptor, d->currentTest);
        return;
    }
    finishSession();
}

// The engine's load and run hold no lock: chartJson reads the results
// database on the GUI thread meanwhile.
void BackgroundTasks::loadTest(unsigned test, GraphicsContext* context, int width, int height) {
    // A second loadTest for the same test number is ignored.
    if (!d->isCurrent(test, "loadTest") || d->loadTaken) {
        return;
    }
    d->loadTaken = true;
    // Recorded so that releaseTest can detach the context from this thread.
    d->heldContext = context;
    d->descriptor.env.width = width;
    d->descriptor.env.height = height;

    // A test stopped before its load began is not loaded at all.
    if (d->stopped(test)) {
        tfw::ResultGroup group = failedGroup(d->descriptor.test_id, "");
        group.results.front().status = tfw::Result::CANCELLED;
        DataLock lock(d->dataLock);
        d->storeResults(group);
        d->releaseTest();
        return;
    }

    // Null goes to the engine as it came: a test that renders with no OpenGL
    // context gets none. An invalid context stands for one the user interface
    // could not make; no engine may get it.
    tfw::ResultGroup group;
    // Null gives false and valid gives false, so both reach the engine. Only a non-null, invalid
    // context counts as missing.
    const bool contextMissing = context != nullptr && !context->isValid();
    if (!contextMissing) {
        d->runner->loadTest(d->configuration->pluginPath, d->descriptor, context);
        group = d->runner->getResult();
    } else {
        // Uses the reason from an UnavailableGraphicsContext when it has one, otherwise
        // kNoContext.
        const auto* unavailable = dynamic_cast<const UnavailableGraphicsContext*>(context);
        const std::string reason =
            unavailable != nullptr && !unavailable->reason().empty() ? unavailable->reason() : kNoContext;
        qel::log::write(qel::log::eWarn,
                        qel::format("No OpenGL context for test: %s") % d->descriptor.test_id);
        group = failedGroup(d->descriptor.test_id, reason);
    }

    DataLock lock(d->dataLock);
    // A stop during the load stores what the load gave. An engine result is marked CANCELLED, but
    // a missing-context failure stays FAILED.
    if (d->stopped(test)) {
        if (!contextMissing && !group.results.empty()) {
            group.results.front().status = tfw::Result::CANCELLED;
        }
        d->storeResults(group);
        d->releaseTest();
        return;
    }
    // A failed or empty load is stored, and the next test is prepared at once without running this
    // one.
    if (group.results.empty() || group.results.front().status != tfw::Result::OK) {
        if (group.results.empty()) {
            group = failedGroup(d->descriptor.test_id, kNoResult);
        }
        d->storeResults(group);
        prepareNextTest();
        return;
    }
    // Only a successful load sets loaded and tells the user interface the test is ready to run.
    d->loaded = true;
    d->callback->testLoaded(test);
}

void BackgroundTasks::runTest(unsigned test) {
    if (!d->isCurrent(test, "runTest") || !d->loaded) {
        return;
    }
    // Cleared before anything else, so a repeated runTest for the same test does nothing.
    d->loaded = false;
    // Stopped after its load: not run, nothing stored.
    if (d->stopped(test)) {
        d->releaseTest();
        return;
    }
    // The run holds no lock, and its result is stored under the lock afterwards.
    d->runner->run();
    DataLock lock(d->dataLock);
    d->storeResults(d->runner->getResult());
    d->releaseTest();
    // A stop during the run keeps the result but moves on to no further test.
    if (!d->stopped(test)) {
        prepareNextTest();
    }
}

// Nothing is stored for a skipped test. prepareNextTest releases it and moves on.
void BackgroundTasks::skipTest(unsigned test) {
    DataLock lock(d->dataLock);
    if (d->isCurrent(test, "skipTest")) {
        prepareNextTest();
    }
}

// Safe to call more than once: without a running session it only logs. Otherwise it drops the rest
// of the queue, stores the session as finished, refreshes the lists and tells the user interface.
void BackgroundTasks::finishSession() {
    DataLock lock(d->dataLock);
    if (!d->sessionRunning) {
        qel::log::write(qel::log::eInfo, "No session to finish");
        return;
    }
    d->releaseTest();
    d->runQueue.clear();
    d->session.setFinished(true);
    d->storeSession();
    d->sessionRunning = false;
    d->sessions.updateCursors();
    d->results.updateCursors();
    d->duels.updateCursors();
    d->callback->sessionFinished();
    d->callback->showResults();
}

void BackgroundTasks::requestStop(unsigned test) {
    unsigned stopped = d->stoppedTest.load();
    // Raises stoppedTest to at least test without a lock. A failed compare_exchange_weak reloads
    // stopped, so if stoppedTest is 5, a request for 3 leaves it at 5 and a request for 7 sets 7.
    while (stopped < test && !d->stoppedTest.compare_exchange_weak(stopped, test)) {
    }
    // The runner is cancelled on every call, even when test is older than the stored number.
    d->runner->cancel();
}

// Updates only the first row titled "battery". The system-info lists are refreshed even when no
// such row exists.
void BackgroundTasks::pollBattery() {
    DataLock lock(d->dataLock);
    for (SystemInfoItem& item : d->deviceItems) {
        if (item.title != kBatteryItem) {
            continue;
        }
        const char* status = batteryStatusText(d->runtimeInformation->getBatteryStatus());
        if (status != nullptr) {
            item.major = status;
        }
        item.minor = batteryLevelText(d->runtimeInformation->getBatteryLevel());
        break;
    }
    d->systemInfo.updateCursors();
}

// These settings are read by completeDescriptor, so they apply to tests prepared after the call,
// not to one already loaded.
void BackgroundTasks::setCustomResolution(int width, int height) {
    d->customWidth = width;
    d->customHeight = height;
}

void BackgroundTasks::setCustomBrightness(double brightness) {
    d->customBrightness = brightness;
}

void BackgroundTasks::setEndlessTestRun(bool endless) {
    d->endless = endless;
}
