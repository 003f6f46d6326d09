#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chartcursor.h"
#include "compareresult.h"
#include "configuration.h"
#include "duelitem.h"
#include "listcursor.h"
#include "resultcursor.h"
#include "resultitem.h"
#include "session.h"
#include "systeminfoitem.h"
#include "testitem.h"

class BackgroundTaskCallback;
class DataGateway;
class GraphicsContext;
class NetworkGateway;
class SystemInfoGateway;
class TestRunner;
struct ServiceConfig;

namespace tfw {
class RuntimeInfo;
}

// The work behind every service command: start-up and synchronisation, the
// account calls, test sessions, the battery poll and the queries that fill
// the cursors. Everything runs on the service's worker thread, one task at a
// time, except requestStop (GUI thread), the synchronisation progress report
// (its timer's thread) and chartJson (the caller's thread, kept off the
// results database while a task uses it). Reports go through the callback.
class BackgroundTasks {
public:
    // None of the pointers is owned; all must outlive this object.
    BackgroundTasks(ServiceConfig* configuration, BackgroundTaskCallback* callback, DataGateway* data,
                    NetworkGateway* network, tfw::RuntimeInfo* runtimeInformation,
                    SystemInfoGateway* systemInformation, TestRunner* runner);
    ~BackgroundTasks();
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;

    // Start-up; ends with initializationFinished(bytes to download).
    void initialize();
    // Reads the whole results database, which takes too long for start-up
    // once it is large: posted right after initialize. One found damaged is
    // kept aside and replaced by a fresh one, as start-up does with one it
    // cannot open, and the user is told where it was kept.
    void checkDatabase();
    // Mirrors the synchronised directory with progress reports, then reloads
    // what it holds; ends with synchronizationFinished.
    void acceptSynchronization();
    void login(const std::string& user, const std::string& password);
    void logout();
    void signUp(const std::string& email, const std::string& user, const std::string& password);

    // Starts a session with every runnable test (all) or the selected ones.
    // Only once the back end is ready and no session runs.
    void runTests(bool all);
    // Prepares the front of the run queue and asks for its context under a
    // new test number; ends the session when the queue is empty. The engine
    // and context of the previous test are let go of first.
    void prepareNextTest();
    // The load command of test number `test`. The context goes to the engine
    // unchanged, null included. An invalid one (UnavailableGraphicsContext)
    // is a context the user interface could not make: the test is stored
    // FAILED with its reason and the session goes on. A load for a test that
    // is no longer the prepared one, or a second load of it, is dropped
    // without touching its context; a stopped test is stored CANCELLED
    // without being loaded.
    void loadTest(unsigned test, GraphicsContext* context, int width, int height);
    // Runs test number `test` when it is the loaded one and not stopped.
    void runTest(unsigned test);
    // The skip command's task: moves on from test number `test`, unless the
    // session already has.
    void skipTest(unsigned test);
    // Ends the running session (the stop command's task); nothing when no
    // session runs.
    void finishSession();
    // GUI thread: ends the load or run of test number `test` and of every
    // earlier one, now and whenever it comes; never taken back.
    void requestStop(unsigned test);
    // For requestStop when the back end shuts down.
    static constexpr unsigned kEveryTest = ~0u;
    // False, after a "BatteryConnected" report, when a battery test of the
    // queue would run on a charging or full battery.
    bool checkBattery(const std::vector<TestItem>& queue);
    void pollBattery();
    // Both greater than 0 to take effect.
    void setCustomResolution(int width, int height);
    // Negative: the descriptor's own brightness.
    void setCustomBrightness(double brightness);
    void setEndlessTestRun(bool endless);

    // Each installs the cursor's query and registers it; a query that fails
    // logs a warning and gives no rows.
    void queryTests(const std::shared_ptr<ListCursor<TestItem>>& cursor);
    void queryConfigurations(const std::shared_ptr<ListCursor<Configuration>>& cursor);
    void querySessions(const std::shared_ptr<ListCursor<Session>>& cursor);
    void queryBestResults(const std::shared_ptr<ListCursor<ResultItem>>& cursor);
    void queryResultsForSession(const std::shared_ptr<ListCursor<ResultItem>>& cursor, long long sessionId);
    void queryCompareResults(const std::shared_ptr<ListCursor<CompareResult>>& cursor,
                             const std::string& testId, const std::string& nameFilter);
    void queryDuelResults(const std::shared_ptr<ListCursor<DuelItem>>& cursor, const std::string& apiA,
                          const std::string& nameA, const std::string& apiB, const std::string& nameB);
    void querySystemInfo(const std::shared_ptr<ListCursor<SystemInfoItem>>& cursor);
    // The attributes as they are now; later refreshes give the same copy.
    void querySystemInfoAttributes(const std::shared_ptr<ListCursor<SystemInfoAttribute>>& cursor,
                                   long long itemIndex);
    // Filled once, never refreshed.
    void queryResultsDetails(const std::shared_ptr<ResultCursor>& cursor, long long resultId);
    // `row` is a row of the result-details list; a row that is no chart
    // leaves the cursor as it is.
    void queryChart(const std::shared_ptr<ChartCursor>& cursor, long long resultId, long long row);
    // The chart as indented JSON; std::out_of_range when the row is no chart.
    std::string chartJson(long long resultId, long long row);

    void setGroupSelection(const std::string& group, bool selected);
    void setTestSelection(const std::string& testId, bool selected);
    void toggleAllTestSelection();
    void selectConfiguration(int index);
    void clearResults();
    void setHideDesktopDevices(bool hide);
    // The back end is shutting down: a loaded engine is dropped, cursors
    // registered from now on stay empty and no session starts.
    void invalidateCursors();

    // The record behind the tasks; defined in backgroundtasksprivate.h.
    struct Private;

private:
    std::unique_ptr<Private> d;
};
