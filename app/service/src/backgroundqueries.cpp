// The queries behind the cursors and the changes that refresh them.
#include <exception>
#include <functional>
#include <stdexcept>

#include "backgroundtaskcallback.h"
#include "backgroundtasks.h"
#include "backgroundtasksprivate.h"
#include "datagateway.h"
#include "format.h"
#include "log.h"
#include "testrunner.h"

namespace {

// Logs the query name and the error text as a warning.
void warnFailedQuery(const char* name, const char* what) {
    qel::log::write(qel::log::eWarn, qel::format("Query %s failed: %s") % name % what);
}

// Installs the query in the cursor and registers it. A query that fails (no
// compare database attached, a best result the list lacks) gives no rows:
// as a task failure it would close the program.
template <typename T>
void registerQuery(std::recursive_mutex& dataLock, ListCursorContainer<T>& container,
                   const std::shared_ptr<ListCursor<T>>& cursor, const char* name,
                   const std::function<std::vector<T>()>& rows) {
    std::recursive_mutex* lock = &dataLock;
    // The stored query captures a pointer to the data mutex and a copy of rows. Each run takes the
    // lock, so a query never overlaps the locked setters below. Only std::exception is caught;
    // anything else leaves the query.
    cursor->query = [lock, name, rows]() -> std::vector<T> {
        DataLock guard(*lock);
        try {
            return rows();
        } catch (const std::exception& e) {
            warnFailedQuery(name, e.what());
            return std::vector<T>();
        }
    };
    // The query is installed before registering, so the container never holds this cursor without
    // one.
    container.registerCursor(cursor);
}

// Hands the value to the cursor on the GUI thread. Running the update empties
// it, so that the cursor and the value are released there, whoever holds a
// copy of the function longer.
template <typename C, typename V>
void postToCursor(CursorUpdateCallback* dispatcher, const std::shared_ptr<C>& cursor, V value,
                  void (C::*apply)(const V&)) {
    // The value sits in a shared Pending, so the posted function stays copyable whatever V is.
    struct Pending {
        std::shared_ptr<C> cursor;
        V value;
    };
    auto pending = std::make_shared<Pending>(Pending{cursor, std::move(value)});
    dispatcher->postUpdate([pending, apply]() {
        // Moving out leaves the shared Pending with an empty cursor. The cursor and the value then
        // die with taken at the end of this call, on the GUI thread.
        Pending taken = std::move(*pending);
        (taken.cursor.get()->*apply)(taken.value);
    });
}

// The chart index of a row of the result-details list: two fixed rows, one
// per result and one per flag come first.
long long chartIndex(const tfw::ResultGroup& group, long long row) {
    // For example, 3 results and 1 flag put the first chart at row 2+3+1 = 6, so 6-3-1-2 = 0.
    // Earlier rows give negative indexes.
    return row - static_cast<long long>(group.results.size()) - static_cast<long long>(group.flags.size()) -
           2;
}

}  // namespace

void BackgroundTasks::queryTests(const std::shared_ptr<ListCursor<TestItem>>& cursor) {
    // The lambda captures the Private pointer, not this, and asks the model again on every
    // refresh.
    Private* p = d.get();
    registerQuery<TestItem>(p->dataLock, p->tests, cursor, "getTests",
                            [p] { return p->model.getTestItems(); });
}

void BackgroundTasks::queryConfigurations(const std::shared_ptr<ListCursor<Configuration>>& cursor) {
    Private* p = d.get();
    registerQuery<Configuration>(p->dataLock, p->configurations, cursor, "getConfigurations",
                                 [p] { return p->model.getConfigurations(); });
}

void BackgroundTasks::querySessions(const std::shared_ptr<ListCursor<Session>>& cursor) {
    Private* p = d.get();
    registerQuery<Session>(p->dataLock, p->sessions, cursor, "getSessions",
                           [p] { return p->model.getSessions(); });
}

void BackgroundTasks::queryBestResults(const std::shared_ptr<ListCursor<ResultItem>>& cursor) {
    Private* p = d.get();
    registerQuery<ResultItem>(p->dataLock, p->results, cursor, "getBestResults",
                              [p] { return p->model.getBestResults(); });
}

void BackgroundTasks::queryResultsForSession(const std::shared_ptr<ListCursor<ResultItem>>& cursor,
                                             long long sessionId) {
    Private* p = d.get();
    // Best results and per-session results share the results container, so one updateCursors
    // refreshes both kinds.
    registerQuery<ResultItem>(p->dataLock, p->results, cursor, "getResultForSession",
                              [p, sessionId] { return p->model.getResultsForSession(sessionId); });
}

void BackgroundTasks::queryCompareResults(const std::shared_ptr<ListCursor<CompareResult>>& cursor,
                                          const std::string& testId, const std::string& nameFilter) {
    Private* p = d.get();
    registerQuery<CompareResult>(p->dataLock, p->compareResults, cursor, "getCompareResults",
                                 [p, testId, nameFilter] {
                                     // "hideDesktop" is read on each run, with 0 (show) when
                                     // unset, so setHideDesktopDevices takes effect at the next
                                     // refresh.
                                     const bool hide = p->data->getMetadata("hideDesktop", 0) != 0;
                                     return p->model.getCompareResults(testId, nameFilter, hide);
                                 });
}

void BackgroundTasks::queryDuelResults(const std::shared_ptr<ListCursor<DuelItem>>& cursor,
                                       const std::string& apiA, const std::string& nameA,
                                       const std::string& apiB, const std::string& nameB) {
    Private* p = d.get();
    registerQuery<DuelItem>(p->dataLock, p->duels, cursor, "getDuelResults", [p, apiA, nameA, apiB, nameB] {
        return p->model.getDuelResults(apiA, nameA, apiB, nameB);
    });
}

void BackgroundTasks::querySystemInfo(const std::shared_ptr<ListCursor<SystemInfoItem>>& cursor) {
    Private* p = d.get();
    // Returns a copy of deviceItems taken at each run, so pollBattery's changes show after its
    // refresh.
    registerQuery<SystemInfoItem>(p->dataLock, p->systemInfo, cursor, "getSystemInfoItems",
                                  [p] { return p->deviceItems; });
}

void BackgroundTasks::querySystemInfoAttributes(
    const std::shared_ptr<ListCursor<SystemInfoAttribute>>& cursor, long long itemIndex) {
    // The attributes are copied once, here, and the lambda returns that same copy on every
    // refresh. A negative or too-large index gives an empty list and a warning, but the cursor is
    // still registered.
    std::vector<SystemInfoAttribute> attributes;
    if (itemIndex >= 0 && static_cast<unsigned long long>(itemIndex) < d->deviceItems.size()) {
        attributes = d->deviceItems[static_cast<size_t>(itemIndex)].attributes;
    } else {
        warnFailedQuery("getSystemInfoAttributes", ("no device item " + std::to_string(itemIndex)).c_str());
    }
    registerQuery<SystemInfoAttribute>(d->dataLock, d->attributes, cursor, "getSystemInfoAttributes",
                                       [attributes] { return attributes; });
}

// The group is read under the lock, which is released before posting. On failure nothing is
// posted, so the cursor keeps what it showed before.
void BackgroundTasks::queryResultsDetails(const std::shared_ptr<ResultCursor>& cursor, long long resultId) {
    tfw::ResultGroup group;
    try {
        DataLock lock(d->dataLock);
        group = d->data->getResult(resultId);
    } catch (const std::exception& e) {
        warnFailedQuery("getResultDetails", e.what());
        return;
    }
    postToCursor(d->callback, cursor, std::move(group), &ResultCursor::setResultGroup);
}

void BackgroundTasks::queryChart(const std::shared_ptr<ChartCursor>& cursor, long long resultId,
                                 long long row) {
    tfw::ResultGroup group;
    try {
        DataLock lock(d->dataLock);
        group = d->data->getResult(resultId);
    } catch (const std::exception& e) {
        warnFailedQuery("getChart", e.what());
        return;
    }
    const long long index = chartIndex(group, row);
    // Rows that fall on the fixed, result or flag rows, or beyond the last chart, post nothing.
    if (index < 0 || static_cast<unsigned long long>(index) >= group.charts.size()) {
        return;
    }
    postToCursor(d->callback, cursor, group.charts[static_cast<size_t>(index)], &ChartCursor::setChart);
}

// Unlike queryChart, errors propagate here. getResult's exceptions pass through, and a bad row
// makes at() throw std::out_of_range, since a negative index cast to size_t is huge.
std::string BackgroundTasks::chartJson(long long resultId, long long row) {
    tfw::ResultGroup group;
    {
        DataLock lock(d->dataLock);
        group = d->data->getResult(resultId);
    }
    const tfw::Chart& chart = group.charts.at(static_cast<size_t>(chartIndex(group, row)));
    std::string text;
    chart.toJson().toString(text, false);
    return text;
}

// Each selection change updates the model under the lock, then refreshes the test lists that show
// the selection.
void BackgroundTasks::setGroupSelection(const std::string& group, bool selected) {
    DataLock lock(d->dataLock);
    d->model.setGroupSelection(group, selected);
    d->tests.updateCursors();
}

void BackgroundTasks::setTestSelection(const std::string& testId, bool selected) {
    DataLock lock(d->dataLock);
    d->model.setTestSelection(testId, selected);
    d->tests.updateCursors();
}

void BackgroundTasks::toggleAllTestSelection() {
    DataLock lock(d->dataLock);
    d->model.toggleAllTestSelection();
    d->tests.updateCursors();
}

void BackgroundTasks::selectConfiguration(int index) {
    DataLock lock(d->dataLock);
    d->model.selectConfiguration(index);
    d->tests.updateCursors();
    // Changing the configuration also refreshes the configuration list, which shows the current
    // choice.
    d->configurations.updateCursors();
}

// Clearing results refreshes the session, result and duel lists. The compare list is not refreshed
// here.
void BackgroundTasks::clearResults() {
    DataLock lock(d->dataLock);
    d->data->clearResults();
    d->sessions.updateCursors();
    d->results.updateCursors();
    d->duels.updateCursors();
}

void BackgroundTasks::setHideDesktopDevices(bool hide) {
    DataLock lock(d->dataLock);
    d->data->setMetadata("hideDesktop", hide ? 1 : 0);
    d->compareResults.updateCursors();
}

// Drops any loaded test and sets ready to false, so runTests refuses until start-up marks it ready
// again. Then it invalidates every cursor container.
void BackgroundTasks::invalidateCursors() {
    DataLock lock(d->dataLock);
    d->releaseTest();
    d->ready = false;
    d->tests.invalidate();
    d->configurations.invalidate();
    d->sessions.invalidate();
    d->results.invalidate();
    d->compareResults.invalidate();
    d->duels.invalidate();
    d->systemInfo.invalidate();
    d->attributes.invalidate();
}
