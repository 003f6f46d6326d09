/*
 * Implements the benchmark service that the user interface drives. Commands run on the GUI thread,
 * where they check and set the state and then queue named tasks for BackgroundTasks on the worker.
 * The worker reports back through the BackgroundTaskCallback operations, and each of those only
 * queues a closure for the GUI thread through the front end. A test moves through createContext,
 * loadTest, testLoaded (held by a timer so the loading screen stays up) and runTest. stopTests and
 * skipTest mark the current test so that its late reports are dropped. After stop(),
 * dispatchReport keeps queued reports from moving the service or the user interface on.
 */
#include "benchmarkserviceimpl.h"

#include "backgroundtasks.h"
#include "benchmarkexception.h"
#include "benchmarkservicecallback.h"
#include "communitydatagateway.h"
#include "communitynetworkgateway.h"
#include "descriptor.h"
#include "dictionary.h"
#include "format.h"
#include "graphics.h"
#include "log.h"
#include "systeminfogateway.h"
#include "taskdispatch.h"
#include "testitem.h"
#include "testrunner.h"

namespace {

// The loading screen stays up at least this long from the load command.
const Poco::Timestamp::TimeDiff kLoadingHoldMicroseconds = 2000000;
// Periodic interval for the Poco battery timer, in milliseconds. Each tick only queues a poll on
// the worker.
const long kBatteryPollMilliseconds = 5000;

void logInfo(const char* line) {
    qel::log::write(qel::log::eInfo, line);
}

void logUnexpected(const char* command) {
    qel::log::write(qel::log::eWarn, qel::format("Unexpected %s") % command);
}

// Writes a flag into a log line as a digit: setLogoutOnClose(true) logs "setLogoutOnClose: 1".
const char* flagNumber(bool flag) {
    return flag ? "1" : "0";
}

// Keeps an injected part when one was given. The default factory runs only when the part is empty.
template <typename T, typename D>
std::unique_ptr<T> orDefault(std::unique_ptr<T> part, D makeDefault) {
    return part ? std::move(part) : makeDefault();
}

}  // namespace

// The returned object stays alive until release() deletes it.
BenchmarkService* createBenchmarkService(BenchmarkServiceCallback* callback, tfw::RuntimeInfo* runtimeInfo) {
    return new BenchmarkServiceImpl(callback, runtimeInfo);
}

BenchmarkServiceImpl::BenchmarkServiceImpl(BenchmarkServiceCallback* callback, tfw::RuntimeInfo* runtimeInfo,
                                           ServiceParts parts)
    : frontEnd_(callback),
      testLoadedCallback_(*this, &BenchmarkServiceImpl::dispatchTestLoaded),
      batteryCallback_(*this, &BenchmarkServiceImpl::pollBattery),
      runtimeInfo_(runtimeInfo),
      languages_(this) {
    // The config pointer is read once here and captured by value, so the network default is built
    // with the front end's config.
    ServiceConfig* config = frontEnd_.config();
    data_ = orDefault(std::move(parts.data),
                      [] { return std::unique_ptr<DataGateway>(new CommunityDataGateway); });
    network_ = orDefault(std::move(parts.network), [config] {
        return std::unique_ptr<NetworkGateway>(new CommunityNetworkGateway(config));
    });
    systemInformation_ = orDefault(std::move(parts.systemInformation),
                                   [] { return std::unique_ptr<SystemInfoGateway>(new SystemInfoGateway); });
    runner_ = orDefault(std::move(parts.runner), [] { return std::unique_ptr<TestRunner>(new TestRunner); });
    // tasks_ is built last because it keeps raw pointers to the four parts above and to this
    // service as its callback; the parts must exist first.
    tasks_.reset(new BackgroundTasks(config, this, data_.get(), network_.get(), runtimeInfo_,
                                     systemInformation_.get(), runner_.get()));
}

BenchmarkServiceImpl::~BenchmarkServiceImpl() {
    stop();
    // Released while the start-up task still ran (the state was still
    // Stopped): its tasks finish before anything they use is destroyed.
    worker_.stop();
    // Both timers are halted before members go away, so no timer thread can still run
    // dispatchTestLoaded or pollBattery on this object.
    testLoadedTimer_.stop();
    batteryTimer_.stop();
}

void BenchmarkServiceImpl::release() {
    delete this;
}

void BenchmarkServiceImpl::setProperty(unsigned key, const char* value) {
    frontEnd_.setProperty(key, value);
}

const char* BenchmarkServiceImpl::getProperty(unsigned key) {
    return frontEnd_.getProperty(key);
}

void BenchmarkServiceImpl::processEvents() {
    frontEnd_.processEvents();
}

const char* BenchmarkServiceImpl::translate(const char* key) {
    return frontEnd_.translate(key);
}

// Commands copy every text argument into their closures before calling here, because the caller's
// pointers are valid only during the call.
void BenchmarkServiceImpl::dispatch(const std::string& name, const std::function<void()>& task) {
    runInBackground(worker_, this, name, task);
}

void BenchmarkServiceImpl::dispatchToUi(const std::function<void()>& closure) {
    frontEnd_.dispatchToUi(closure);
}

void BenchmarkServiceImpl::dispatchReport(const std::function<void()>& closure) {
    // Once stopped, a report still queued would move the service out of
    // Stopped, restart a timer or drive the user interface on (a context for
    // a test that never loads, a dialog about a download the user stopped).
    dispatchToUi([this, closure] {
        // The check runs when the closure runs, not when it was queued. A report queued before
        // stop() but run after it is therefore dropped.
        if (!stopped_) {
            closure();
        }
    });
}

// Both start-up tasks are queued before the worker starts, so initialize comes before
// checkDatabase. Their outcome returns through initializationFinished. started_ is what later lets
// stop() act.
void BenchmarkServiceImpl::start() {
    logInfo("start");
    started_ = true;
    frontEnd_.callback()->showInitMessage("Loading");
    BackgroundTasks* tasks = tasks_.get();
    dispatch("initialize", [tasks] { tasks->initialize(); });
    dispatch("checkDatabase", [tasks] { tasks->checkDatabase(); });
    worker_.start();
}

// Also while start-up still runs (the state is then Stopped too): closing
// waits for the worker, and a fetch from a host that does not answer could
// hold it for a minute, a download for many.
void BenchmarkServiceImpl::stop() {
    // If start() never ran there is nothing to stop. A second call, such as the destructor's call
    // after an explicit stop, returns at once.
    if (!started_ || stopped_) {
        return;
    }
    logInfo("stop");
    tasks_->requestStop(BackgroundTasks::kEveryTest);
    // A compare query on outside data could otherwise hold the worker, and
    // so this call, for ever.
    data_->interruptQueries();
    // Closing waits for the worker; a download or a stalled start-up fetch
    // could take minutes.
    network_->cancelSync();
    // The flag is copied now, so the queued task uses the value at the moment of stopping, not a
    // later one.
    BackgroundTasks* tasks = tasks_.get();
    const bool logoutOnClose = logoutOnClose_;
    dispatch("stop", [tasks, logoutOnClose] {
        if (logoutOnClose) {
            tasks->logout();
        }
        tasks->invalidateCursors();
    });
    worker_.stop();
    testLoadedTimer_.stop();
    batteryTimer_.stop();
    // Stopped and stopped_ are set only after the worker and both timers have halted. From here
    // on, every queued report is dropped.
    state_ = ServiceState::Stopped;
    stopped_ = true;
}

void BenchmarkServiceImpl::setGroupSelection(const char* group, bool selected) {
    BackgroundTasks* tasks = tasks_.get();
    // The group name is copied because the pointer is valid only during this call.
    // setTestSelection and the account commands below copy their text the same way.
    const std::string name = group;
    dispatch("setGroupSelection", [tasks, name, selected] { tasks->setGroupSelection(name, selected); });
}

void BenchmarkServiceImpl::setTestSelection(const char* testId, bool selected) {
    BackgroundTasks* tasks = tasks_.get();
    const std::string id = testId;
    dispatch("setTestSelection", [tasks, id, selected] { tasks->setTestSelection(id, selected); });
}

void BenchmarkServiceImpl::toggleAllTestSelection() {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("setTestSelection", [tasks] { tasks->toggleAllTestSelection(); });
}

void BenchmarkServiceImpl::selectConfiguration(int index) {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("selectConfiguration", [tasks, index] { tasks->selectConfiguration(index); });
}

void BenchmarkServiceImpl::setCustomResolution(int width, int height) {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("setCustomResolution", [tasks, width, height] { tasks->setCustomResolution(width, height); });
}

void BenchmarkServiceImpl::setCustomBrightness(double brightness) {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("setCustomBrightness", [tasks, brightness] { tasks->setCustomBrightness(brightness); });
}

void BenchmarkServiceImpl::setEndlessTestRun(bool endless) {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("setEndlessTestRun", [tasks, endless] { tasks->setEndlessTestRun(endless); });
}

void BenchmarkServiceImpl::runAllTests() {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("runAllTests", [tasks] { tasks->runTests(true); });
}

void BenchmarkServiceImpl::runSelectedTests() {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("runSelectedTests", [tasks] { tasks->runTests(false); });
}

void BenchmarkServiceImpl::loadTest(GraphicsContext* context, int width, int height) {
    // Marks when the load command arrived. holdTestLoaded measures the two-second hold from this
    // moment, not from the worker's report.
    loadStart_.update();
    BackgroundTasks* tasks = tasks_.get();
    // The test number is captured now, so a later createContext cannot change which test this load
    // acts on.
    const unsigned test = currentTest_;
    dispatch("loadTest", [tasks, test, context, width, height] { tasks->loadTest(test, context, width, height); });
}

void BenchmarkServiceImpl::runTest() {
    BackgroundTasks* tasks = tasks_.get();
    const unsigned test = currentTest_;
    dispatch("runTest", [tasks, test] { tasks->runTest(test); });
}

bool BenchmarkServiceImpl::acceptsStop(const char* command) const {
    // Only a loading or loaded test can be stopped or skipped. For example, skipTest while Ready
    // is logged as unexpected. A stopTests after a skip of the same test is ignored, because
    // stopTaken_ stays set until createContext numbers the next test.
    if (state_ != ServiceState::LoadingTest && state_ != ServiceState::TestLoaded) {
        logUnexpected(command);
        return false;
    }
    if (stopTaken_) {
        qel::log::write(qel::log::eInfo, qel::format("Ignored %s: the test is ending already") % command);
        return false;
    }
    return true;
}

void BenchmarkServiceImpl::takeStop() {
    stopTaken_ = true;
    // Only the current test is asked to end, unlike stop(), which passes kEveryTest. Stopping the
    // timer drops a pending hold, so testLoaded is not reported for it.
    tasks_->requestStop(currentTest_);
    testLoadedTimer_.stop();
}

bool BenchmarkServiceImpl::isWanted(unsigned test) const {
    // A report for test 3 while currentTest_ is 4 is dropped. So is any report for test 4 once a
    // stop or skip has been taken for it.
    return test == currentTest_ && !stopTaken_;
}

void BenchmarkServiceImpl::stopTests() {
    if (!acceptsStop("stopTests")) {
        return;
    }
    takeStop();
    // Set so that createContext reports for tests the worker had already prepared are dropped,
    // until sessionFinished clears the flag.
    sessionStopping_ = true;
    BackgroundTasks* tasks = tasks_.get();
    dispatch("prepareNextTest", [tasks] { tasks->finishSession(); });
}

void BenchmarkServiceImpl::skipTest() {
    if (!acceptsStop("skipTest")) {
        return;
    }
    // Unlike stopTests, this leaves sessionStopping_ clear, so the session's next createContext
    // still shows the next test.
    takeStop();
    BackgroundTasks* tasks = tasks_.get();
    const unsigned test = currentTest_;
    dispatch("prepareNextTest", [tasks, test] { tasks->skipTest(test); });
}

void BenchmarkServiceImpl::acceptSynchronization() {
    if (state_ != ServiceState::AskingSync) {
        logUnexpected("acceptSynchronization");
        return;
    }
    // The state changes before the task is queued, so a second accept is logged and ignored. The
    // download ends in synchronizationFinished, which enters Ready.
    state_ = ServiceState::Synchronizing;
    BackgroundTasks* tasks = tasks_.get();
    dispatch("acceptSynchronization", [tasks] { tasks->acceptSynchronization(); });
}

void BenchmarkServiceImpl::clearResults() {
    BackgroundTasks* tasks = tasks_.get();
    dispatch("clearResults", [tasks] { tasks->clearResults(); });
}

void BenchmarkServiceImpl::login(const char* user, const char* password) {
    // Account commands are taken only while Ready. AccountRequest then blocks another login,
    // logout or sign-up until loggedIn, loggedOut, signedUp or reportError returns the state to
    // Ready.
    if (state_ != ServiceState::Ready) {
        return;
    }
    state_ = ServiceState::AccountRequest;
    BackgroundTasks* tasks = tasks_.get();
    const std::string name = user;
    const std::string secret = password;
    dispatch("login", [tasks, name, secret] { tasks->login(name, secret); });
}

void BenchmarkServiceImpl::logout() {
    if (state_ != ServiceState::Ready) {
        return;
    }
    state_ = ServiceState::AccountRequest;
    BackgroundTasks* tasks = tasks_.get();
    dispatch("logout", [tasks] { tasks->logout(); });
}

void BenchmarkServiceImpl::signUp(const char* email, const char* user, const char* password) {
    if (state_ != ServiceState::Ready) {
        return;
    }
    state_ = ServiceState::AccountRequest;
    BackgroundTasks* tasks = tasks_.get();
    const std::string address = email;
    const std::string name = user;
    const std::string secret = password;
    dispatch("signUp", [tasks, address, name, secret] { tasks->signUp(address, name, secret); });
}

void BenchmarkServiceImpl::setLogoutOnClose(bool logout) {
    qel::log::write(qel::log::eInfo, qel::format("setLogoutOnClose: %s") % flagNumber(logout));
    // This is only stored. stop() reads it when it queues the closing logout.
    logoutOnClose_ = logout;
}

void BenchmarkServiceImpl::setHideDesktopDevices(bool hide) {
    qel::log::write(qel::log::eInfo, qel::format("setHideDesktopDevices: %s") % flagNumber(hide));
    BackgroundTasks* tasks = tasks_.get();
    dispatch("setHideDesktopDevices", [tasks, hide] { tasks->setHideDesktopDevices(hide); });
}

// Creates the cursor, which owns itself until the caller closes it, and
// queues its query. A cursor closed before the worker reaches its query (the
// compare page replaces its cursor as the user types) is not queried.
template <typename C, typename Query>
Cursor* BenchmarkServiceImpl::openCursor(const std::string& name, Query query) {
    auto cursor = std::make_shared<C>();
    cursor->self = cursor;
    BackgroundTasks* tasks = tasks_.get();
    // The task holds only a weak reference, so it never keeps a closed cursor alive. lock() fails
    // once no strong reference remains.
    std::weak_ptr<C> wanted = cursor;
    dispatch(name, [tasks, wanted, query] {
        if (const std::shared_ptr<C> open = wanted.lock()) {
            query(*tasks, open);
        }
    });
    // The raw pointer stays valid only as long as the cursor's self reference.
    return cursor.get();
}

Cursor* BenchmarkServiceImpl::getTestsPointer() {
    return openCursor<ListCursor<TestItem>>(
        "getTests", [](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<TestItem>>& cursor) {
            tasks.queryTests(cursor);
        });
}

Cursor* BenchmarkServiceImpl::getConfigurationsPointer() {
    return openCursor<ListCursor<Configuration>>(
        "getConfigurations",
        [](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<Configuration>>& cursor) {
            tasks.queryConfigurations(cursor);
        });
}

Cursor* BenchmarkServiceImpl::getSessionsPointer() {
    return openCursor<ListCursor<Session>>(
        "getSessions", [](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<Session>>& cursor) {
            tasks.querySessions(cursor);
        });
}

Cursor* BenchmarkServiceImpl::getBestResultsPointer() {
    return openCursor<ListCursor<ResultItem>>(
        "getBestResults", [](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<ResultItem>>& cursor) {
            tasks.queryBestResults(cursor);
        });
}

Cursor* BenchmarkServiceImpl::getResultForSessionPointer(long long sessionId) {
    return openCursor<ListCursor<ResultItem>>(
        "getResultForSession",
        [sessionId](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<ResultItem>>& cursor) {
            tasks.queryResultsForSession(cursor, sessionId);
        });
}

Cursor* BenchmarkServiceImpl::getResultDetailsPointer(long long resultId) {
    return openCursor<ResultCursor>(
        "getResultDetails", [resultId](BackgroundTasks& tasks, const std::shared_ptr<ResultCursor>& cursor) {
            tasks.queryResultsDetails(cursor, resultId);
        });
}

Cursor* BenchmarkServiceImpl::getChartPointer(long long resultId, long long row) {
    return openCursor<ChartCursor>(
        "getChart", [resultId, row](BackgroundTasks& tasks, const std::shared_ptr<ChartCursor>& cursor) {
            tasks.queryChart(cursor, resultId, row);
        });
}

const char* BenchmarkServiceImpl::getChartJson(long long resultId, long long row) {
    // Assigned only on success: a failing call leaves the last text valid.
    chartJson_ = tasks_->chartJson(resultId, row);
    return chartJson_.c_str();
}

Cursor* BenchmarkServiceImpl::getCompareResultsPointer(const char* testId, const char* filter) {
    const std::string id = testId;
    const std::string nameFilter = filter;
    return openCursor<ListCursor<CompareResult>>(
        "getCompareResults",
        [id, nameFilter](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<CompareResult>>& cursor) {
            tasks.queryCompareResults(cursor, id, nameFilter);
        });
}

Cursor* BenchmarkServiceImpl::getDuelResultsPointer(const char* apiA, const char* nameA, const char* apiB,
                                                    const char* nameB) {
    const std::string a = apiA;
    const std::string deviceA = nameA;
    const std::string b = apiB;
    const std::string deviceB = nameB;
    return openCursor<ListCursor<DuelItem>>(
        "getDuelResults", [a, deviceA, b, deviceB](BackgroundTasks& tasks,
                                                   const std::shared_ptr<ListCursor<DuelItem>>& cursor) {
            tasks.queryDuelResults(cursor, a, deviceA, b, deviceB);
        });
}

Cursor* BenchmarkServiceImpl::getSystemInfoPointer() {
    return openCursor<ListCursor<SystemInfoItem>>(
        "getSystemInfoItems",
        [](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<SystemInfoItem>>& cursor) {
            tasks.querySystemInfo(cursor);
        });
}

Cursor* BenchmarkServiceImpl::getSystemInfoAttributesPointer(long long itemIndex) {
    // The empty name keeps this frequent task out of the log, because dispatch logs only non-empty
    // names.
    return openCursor<ListCursor<SystemInfoAttribute>>(
        "",
        [itemIndex](BackgroundTasks& tasks, const std::shared_ptr<ListCursor<SystemInfoAttribute>>& cursor) {
            tasks.querySystemInfoAttributes(cursor, itemIndex);
        });
}

Cursor* BenchmarkServiceImpl::getAvailableLanguagesPointer() {
    // Unlike the other cursors, this one is not queued on the worker. It is registered with
    // languages_, whose updateCursors runs in updateDictionary whenever the dictionary changes.
    auto cursor = std::make_shared<ListCursor<Language>>();
    ServiceFrontEnd* frontEnd = &frontEnd_;
    // The dictionary current when the query runs, not the one of today.
    cursor->query = [frontEnd] { return frontEnd->dictionary()->getLanguages(); };
    languages_.registerCursor(cursor);
    cursor->self = cursor;
    return cursor.get();
}

// ---- Reports from the worker, turned into closures for the GUI thread ----

void BenchmarkServiceImpl::postUpdate(const std::function<void()>& update) {
    dispatchToUi(update);
}

void BenchmarkServiceImpl::reportError(const BenchmarkException& error) {
    // The exception is cloned because the reference is not valid once this returns, while the
    // closure runs later. A failed account request goes back to Ready, so the user may try again.
    std::shared_ptr<BenchmarkException> copy(error.clone());
    dispatchReport([this, copy] {
        if (state_ == ServiceState::AccountRequest) {
            state_ = ServiceState::Ready;
        }
        frontEnd_.callback()->showError(copy->key.c_str(), copy->what(), copy->isFatal());
    });
}

// Shared end of start-up, with or without a download. serviceReady is reported and battery polling
// starts.
void BenchmarkServiceImpl::enterReady(const char* logLine) {
    logInfo(logLine);
    state_ = ServiceState::Ready;
    frontEnd_.callback()->serviceReady();
    restartBatteryTimer();
}

void BenchmarkServiceImpl::initializationFinished(long long downloadSize) {
    dispatchReport([this, downloadSize] {
        // With a size of 0 (or less) the service enters Ready at once. With a positive size it
        // waits for acceptSynchronization or stop.
        if (downloadSize > 0) {
            logInfo("askSync");
            state_ = ServiceState::AskingSync;
            frontEnd_.callback()->askSync(downloadSize);
        } else {
            enterReady("finishInitialization");
        }
    });
}

void BenchmarkServiceImpl::synchronizationFinished() {
    dispatchReport([this] { enterReady("finishSynchronization"); });
}

void BenchmarkServiceImpl::updateInitMessage(const std::string& messageKey) {
    dispatchReport([this, messageKey] { frontEnd_.callback()->showInitMessage(messageKey.c_str()); });
}

void BenchmarkServiceImpl::updateSyncProgress(float progress, long long totalBytes,
                                              long long downloadedBytes) {
    dispatchReport([this, progress, totalBytes, downloadedBytes] {
        // The float progress is widened to double for the user interface.
        frontEnd_.callback()->showSyncProgress(progress, totalBytes, downloadedBytes);
    });
}

void BenchmarkServiceImpl::loggedIn(const std::string& userName) {
    dispatchReport([this, userName] {
        logInfo("loggedIn");
        if (state_ == ServiceState::AccountRequest) {
            state_ = ServiceState::Ready;
        }
        frontEnd_.callback()->loggedIn(userName.c_str());
    });
}

void BenchmarkServiceImpl::loggedOut() {
    dispatchReport([this] {
        logInfo("loggedOut");
        if (state_ == ServiceState::AccountRequest) {
            state_ = ServiceState::Ready;
        }
        frontEnd_.callback()->loggedOut();
    });
}

void BenchmarkServiceImpl::signedUp() {
    dispatchReport([this] {
        logInfo("signedUp");
        if (state_ == ServiceState::AccountRequest) {
            state_ = ServiceState::Ready;
        }
        frontEnd_.callback()->signedUp();
    });
}

void BenchmarkServiceImpl::showMessage(const std::string& text) {
    dispatchReport([this, text] { frontEnd_.callback()->showMessage(text.c_str()); });
}

void BenchmarkServiceImpl::showResults() {
    dispatchReport([this] { frontEnd_.callback()->showResults(); });
}

// Clears sessionStopping_ so the next session's contexts are shown. It then returns to Ready and
// resumes battery polling, which createContext halted.
void BenchmarkServiceImpl::sessionFinished() {
    dispatchReport([this] {
        logInfo("finishSession");
        sessionStopping_ = false;
        state_ = ServiceState::Ready;
        restartBatteryTimer();
    });
}

void BenchmarkServiceImpl::createContext(const TestItem& item, const tfw::Graphics& graphics,
                                         const tfw::Descriptor& descriptor, unsigned test) {
    const std::string testId = item.id();
    // Built on the calling thread from the config. For example, testImagePath "/img" and test_name
    // "x" give "/img/x_loading.png".
    const std::string loadingImagePath =
        frontEnd_.config()->testImagePath + "/" + item.test_name + "_loading.png";
    // graphics and descriptor are captured by value, so the closure keeps its own copies after the
    // worker's references go away.
    dispatchReport([this, testId, loadingImagePath, graphics, descriptor, test] {
        // Prepared before the stop reached the worker: never loaded.
        if (sessionStopping_) {
            qel::log::write(qel::log::eInfo, qel::format("Dropped %s of a stopped session") % testId);
            return;
        }
        // Numbering the new test and clearing stopTaken_ make stop and skip apply to it. Reports
        // about the previous test stop matching. Battery polling pauses while a test loads or
        // runs.
        currentTest_ = test;
        stopTaken_ = false;
        state_ = ServiceState::LoadingTest;
        batteryTimer_.stop();
        frontEnd_.callback()->createContext(testId.c_str(), loadingImagePath.c_str(), graphics, descriptor);
    });
}

void BenchmarkServiceImpl::testLoaded(unsigned test) {
    dispatchReport([this, test] {
        // Stopped or skipped after the worker reported it.
        if (!isWanted(test) || state_ != ServiceState::LoadingTest) {
            return;
        }
        holdTestLoaded(test);
    });
}

void BenchmarkServiceImpl::holdTestLoaded(unsigned test) {
    // For example, a load command at 0 s and a report at 0.5 s leave 1,500,000 µs, so the timer
    // waits 1500 ms. A report at 2.3 s leaves a negative value, and the test is shown at once.
    const Poco::Timestamp::TimeDiff remaining = loadStart_ + kLoadingHoldMicroseconds - Poco::Timestamp();
    if (remaining <= 0) {
        finishTestLoaded();
        return;
    }
    testLoadedTimer_.stop();
    // heldTest_ records which test the timer holds, because its callback runs on the timer's
    // thread and cannot read currentTest_ safely.
    heldTest_ = test;
    // Poco takes milliseconds, so the value is divided by 1000. A remainder under 1000 µs gives an
    // interval of 0.
    testLoadedTimer_.setStartInterval(static_cast<long>(remaining / 1000));
    testLoadedTimer_.start(testLoadedCallback_);
}

void BenchmarkServiceImpl::finishTestLoaded() {
    // The timer is stopped here too, so finishing at once also clears any earlier pending hold.
    state_ = ServiceState::TestLoaded;
    testLoadedTimer_.stop();
    frontEnd_.callback()->testLoaded();
}

// Runs on the timer thread. It only reads the atomic heldTest_ and queues the report. The checks
// happen on the GUI thread, so a stop taken meanwhile drops it.
void BenchmarkServiceImpl::dispatchTestLoaded(Poco::Timer&) {
    const unsigned test = heldTest_;
    dispatchReport([this, test] {
        if (!isWanted(test) || state_ != ServiceState::LoadingTest) {
            return;
        }
        finishTestLoaded();
    });
}

void BenchmarkServiceImpl::updateDictionary(const std::shared_ptr<Dictionary>& dictionary) {
    // Uses dispatchToUi rather than dispatchReport, so a new dictionary is applied even after
    // stop(). It is set first, so the cursor refresh and dictionaryChanged both see it.
    dispatchToUi([this, dictionary] {
        frontEnd_.setDictionary(dictionary);
        languages_.updateCursors();
        frontEnd_.callback()->dictionaryChanged();
    });
}

// ---- Timers ----

void BenchmarkServiceImpl::restartBatteryTimer() {
    // Stopping first lets a running period restart cleanly. The timer then fires every 5 s until
    // it is stopped again.
    batteryTimer_.stop();
    batteryTimer_.setPeriodicInterval(kBatteryPollMilliseconds);
    batteryTimer_.start(batteryCallback_);
}

bool BenchmarkServiceImpl::batteryPolling() const {
    // Stopping a Poco timer clears its period.
    return batteryTimer_.getPeriodicInterval() > 0;
}

void BenchmarkServiceImpl::pollBattery(Poco::Timer&) {
    BackgroundTasks* tasks = tasks_.get();
    // Runs on the timer thread. It only queues the poll, and the empty name keeps it out of the
    // log.
    dispatch("", [tasks] { tasks->pollBattery(); });
}
