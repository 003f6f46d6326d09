/*
 * Tests the query side of BackgroundTasks. Each test starts the backend, opens cursors made by
 * newCursor, has tasks() fill them, and checks their counts and cells through the fixture's cell
 * helpers. The tests cover failed queries (an empty cursor, one update report and a warning), the
 * compare database found under syncPath at start-up, the chart rows of a result's details list,
 * battery polls rewriting one system-info row, and which open cursors a change makes report.
 * storeGroup puts a finished session 1000 with one group into the store, so the result queries
 * have rows to return.
 */
#include <Poco/File.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backgroundfixture.h"
#include "backgroundtasksprivate.h"
#include "comparedatabase.h"
#include "support/logcapture.h"

namespace bgtest {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Tells which cursor changed, in order.
class CursorLog : public CursorCallback {
public:
    // log_ is a reference to the caller's vector, which must outlive this callback and every
    // cursor it is set on.
    CursorLog(Strings& log, const std::string& name) : log_(log), name_(name) {}
    void cursorAboutToChange(int, int) override {}
    // Only the changed and reset notifications add the name, so the log lists the notifying
    // cursors in the order they reported.
    void cursorChanged(int, int) override { log_.push_back(name_); }
    void cursorAboutToReset() override {}
    void cursorReset() override { log_.push_back(name_); }

private:
    Strings& log_;
    std::string name_;
};

// The domain name "<id> time" is what a chart row's cursor shows as its first title and what its
// JSON is searched for; the domain has two points.
tfw::Chart chart(const std::string& id) {
    tfw::Chart chart;
    chart.chart_id = id;
    chart.domain.name = id + " time";
    chart.domain.values = {0, 1};
    tfw::Samples fps;
    fps.name = id + " fps";
    fps.values = {60, 59};
    chart.values = {fps};
    return chart;
}

class QueriesTest : public BackgroundFixture {
protected:
    // A finished session with one stored group of the test; its row id.
    int64_t storeGroup(const tfw::ResultGroup& group) {
        // Session 1000 is also the id that queryResultsForSession is later asked for.
        Session session;
        session.setId(1000);
        session.setFinished(true);
        store().storeSession(session);
        store().storeResults(session, group);
        return store().getResultsForSession(1000).front().rowId;
    }

    static tfw::ResultGroup groupOf(const std::string& testId, int results) {
        tfw::ResultGroup group;
        for (int i = 0; i < results; ++i) {
            tfw::Result result;
            result.test_id = testId;
            // The first result's id is the test id, later ones get a suffix: groupOf("gl_alu2", 2)
            // gives "gl_alu2" with score 100 and "gl_alu2_1" with score 101.
            result.result_id = i == 0 ? testId : testId + "_" + std::to_string(i);
            result.status = tfw::Result::OK;
            result.score = 100 + i;
            result.unit = "Frames";
            group.addResult(result);
        }
        return group;
    }

    static bool warned(const LogCapture& log, const std::string& text) {
        const Strings lines = log.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // rfind at position 0 is a prefix test: only warning lines count, with the text
            // anywhere after the prefix.
            return line.rfind("[WARN ]: ", 0) == 0 && line.find(text) != std::string::npos;
        });
    }
};

TEST_F(QueriesTest, FailedQueriesGiveNoRowsAndAWarning) {
    LogCapture log;
    start();
    // No synchronised compare database: start-up goes on without one.
    EXPECT_TRUE(warned(log, "Compare database not attached"));
    // With a stored gl_alu2 group, the first case can only fail for the missing compare database,
    // and the own side of the duel at the end has rows.
    storeGroup(groupOf("gl_alu2", 1));

    const struct {
        const char* name;
        std::function<std::shared_ptr<CellCursor>()> query;
        const char* warning;
    } cases[] = {
        {"compare without compare database",
         [&] {
             auto cursor = newCursor<CompareResult>();
             tasks().queryCompareResults(cursor, "gl_alu2", "");
             return cursor;
         },
         "Query getCompareResults failed"},
        {"compare of a test without best result",
         [&] {
             auto cursor = newCursor<CompareResult>();
             tasks().queryCompareResults(cursor, "gl_nonesuch", "");
             return cursor;
         },
         "Best result \"gl_nonesuch\" not found."},
        {"duel of another device without compare database",
         [&] {
             auto cursor = newCursor<DuelItem>();
             tasks().queryDuelResults(cursor, "gl", "own", "gl", "Other Device");
             return cursor;
         },
         "Query getDuelResults failed"},
        {"attributes past the device list",
         [&] {
             auto cursor = newCursor<SystemInfoAttribute>();
             // 99 lies past the end of the device list and -1 before its start; both must fail the
             // same way.
             tasks().querySystemInfoAttributes(cursor, 99);
             return cursor;
         },
         "no device item 99"},
        {"attributes before the device list",
         [&] {
             auto cursor = newCursor<SystemInfoAttribute>();
             tasks().querySystemInfoAttributes(cursor, -1);
             return cursor;
         },
         "no device item -1"},
    };
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.name);
        // Even a failing query sends exactly one update report and leaves its cursor empty.
        const int updates = recorder.updates();
        std::shared_ptr<CellCursor> cursor = failing.query();
        EXPECT_EQ(updates + 1, recorder.updates());
        EXPECT_EQ(0, cursor->getCount());
        EXPECT_TRUE(warned(log, failing.warning));
        cursor->close();
    }
    // The failures are warnings only: no error was reported, and nothing was recorded after
    // start-up's last event.
    EXPECT_TRUE(recorder.errors().empty());
    EXPECT_EQ("initializationFinished 0", recorder.events().back());

    // The own side of a duel needs no compare database.
    auto duel = newCursor<DuelItem>();
    tasks().queryDuelResults(duel, "gl", "own", "gl", "own");
    EXPECT_GT(duel->getCount(), 0);
}

TEST_F(QueriesTest, CompareCursorsFollowTheHideDesktopFlag) {
    // The compare database is written at syncPath/compare/top-results.sqlite before start(), so
    // start-up attaches it.
    const std::vector<SampleDevice> devices = makeSampleDevices(24);
    Poco::File(config.syncPath + "/compare").createDirectories();
    writeCompareDatabase(config.syncPath + "/compare/top-results.sqlite", devices, embeddedResultIds());
    LogCapture log;
    start();
    EXPECT_FALSE(warned(log, "Compare database not attached"));

    auto compare = newCursor<CompareResult>();
    tasks().queryCompareResults(compare, "gl_alu2", "");
    const int all = compare->getCount();
    // Every sample device gives one compare row, e.g. 24 rows for 24 devices.
    EXPECT_EQ(static_cast<int>(devices.size()), all);
    // The open cursor follows the flag without a new query: with d desktop devices, 24 rows drop
    // to 24 - d and return to 24 when cleared.
    tasks().setHideDesktopDevices(true);
    const int desktops = static_cast<int>(std::count_if(
        devices.begin(), devices.end(), [](const SampleDevice& d) { return d.formFactor == "desktop"; }));
    // The sample set must contain desktops, or the drop would check nothing.
    ASSERT_GT(desktops, 0);
    EXPECT_EQ(all - desktops, compare->getCount());
    tasks().setHideDesktopDevices(false);
    EXPECT_EQ(all, compare->getCount());

    auto duel = newCursor<DuelItem>();
    tasks().queryDuelResults(duel, "gl", "own", "gl", devices.front().name);
    ASSERT_GT(duel->getCount(), 0);
    // No warning mentions "Query", so none of these queries failed.
    EXPECT_FALSE(warned(log, "Query"));
}

TEST_F(QueriesTest, ChartRowsCountAfterTheResultsAndFlags) {
    start();
    tfw::ResultGroup group = groupOf("gl_alu2", 2);
    group.flags = {"vsync off"};
    group.charts = {chart("c0"), chart("c1")};
    const int64_t rowId = storeGroup(group);

    auto details = std::make_shared<ResultCursor>();
    details->self = details;
    tasks().queryResultsDetails(details, rowId);
    // 2 results + 2 fixed rows + 1 flag + 2 charts = 7 rows, which puts the charts at rows 5 and
    // 6.
    EXPECT_EQ(7, details->getCount());
    EXPECT_EQ("c0", cellText(*details, 5, "title"));

    // Rows of the details list: 2 results, 2 fixed rows, 1 flag, then the charts.
    const struct {
        long long row;
        const char* domain;
    } rows[] = {{5, "c0 time"}, {6, "c1 time"}, {4, ""}, {7, ""}, {-1, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        auto cursor = std::make_shared<ChartCursor>();
        cursor->self = cursor;
        tasks().queryChart(cursor, rowId, row.row);
        EXPECT_EQ(std::string(row.domain).empty() ? 1 : 2, cursor->getCount());
        EXPECT_EQ(row.domain, cellText(*cursor, 0, "title"));
        if (row.domain[0] != '\0') {
            EXPECT_THAT(tasks().chartJson(rowId, row.row), HasSubstr(row.domain));
        } else {
            EXPECT_THROW(tasks().chartJson(rowId, row.row), std::out_of_range);
        }
        cursor->close();
    }
    // The chart's JSON in the indented form.
    EXPECT_THAT(tasks().chartJson(rowId, 6), HasSubstr("\n"));
    EXPECT_THAT(tasks().chartJson(rowId, 6), HasSubstr("\"c1\""));

    // Read on the caller's thread, it waits while a task uses the database.
    store().slowMetadataMs = 300;
    std::thread worker([&] { tasks().setHideDesktopDevices(true); });
    // Spin until the write is under way, so chartJson is asked while the database is busy.
    while (!store().busy) {
        std::this_thread::yield();
    }
    EXPECT_THAT(tasks().chartJson(rowId, 5), HasSubstr("c0 time"));
    worker.join();
    // getResult was never entered while setMetadata held the store, so the read waited for the
    // write.
    EXPECT_FALSE(store().readWhileBusy);
}

TEST_F(QueriesTest, BatteryPollRewritesTheBatteryRowOnly) {
    // One Li-ion battery gives the system info a "battery" item whose row the polls rewrite.
    backend->system.machine.battery.resize(1);
    backend->system.machine.battery[0].technology = "Li-ion";
    backend->system.machine.battery[0].level = 0.5;
    start();
    auto items = newCursor<SystemInfoItem>();
    tasks().querySystemInfo(items);
    const Strings titles = columnTexts(*items, "title");
    // find gives the end when the title is missing, which makes the index equal to the count; the
    // next assertion catches that.
    const int battery = static_cast<int>(std::find(titles.begin(), titles.end(), "battery") - titles.begin());
    ASSERT_LT(battery, items->getCount());
    auto attributes = newCursor<SystemInfoAttribute>();
    tasks().querySystemInfoAttributes(attributes, battery);
    const Strings values = columnTexts(*attributes, "value");
    ASSERT_FALSE(values.empty());
    // The first row's text is kept so the end can show that polls leave other rows as they were.
    const std::string deviceRow = cellText(*items, 0, "minor");

    // The status becomes the major text and the level the minor text with "%": 87.0 shows as
    // "87%", 87.5 as "87.5%" and 33.333333333 as "33.3333%". An unlisted status (17) shows as
    // "Unknown".
    const struct {
        int status;
        double level;
        const char* major;
        const char* minor;
    } polls[] = {{tfw::RuntimeInfo::Discharging, 87.0, "Discharging", "87%"},
                 {tfw::RuntimeInfo::Charging, 87.5, "Charging", "87.5%"},
                 {tfw::RuntimeInfo::NotCharging, 33.333333333, "Not charging", "33.3333%"},
                 {tfw::RuntimeInfo::Full, 100.0, "Full", "100%"},
                 {tfw::RuntimeInfo::Unknown, -1.0, "Unknown", "-1%"},
                 {17, 12.0, "Unknown", "12%"}};
    for (const auto& poll : polls) {
        SCOPED_TRACE(poll.minor);
        runtime.batteryStatus = poll.status;
        runtime.batteryLevel = poll.level;
        tasks().pollBattery();
        EXPECT_EQ(poll.major, cellText(*items, battery, "major"));
        EXPECT_EQ(poll.minor, cellText(*items, battery, "minor"));
    }
    EXPECT_EQ(deviceRow, cellText(*items, 0, "minor"));
    // The attributes keep what they were when asked for.
    tasks().pollBattery();
    // The attribute cursor was filled before the polls and is not rewritten by them.
    EXPECT_EQ(values, columnTexts(*attributes, "value"));
    EXPECT_EQ("87.5%", batteryLevelText(87.5));
}

TEST_F(QueriesTest, ChangesRefreshTheCursorsThatShowThem) {
    start();
    storeGroup(groupOf("gl_alu2", 1));
    Strings changed;
    auto tests = newCursor<TestItem>();
    auto configurations = newCursor<Configuration>();
    auto sessions = newCursor<Session>();
    auto best = newCursor<ResultItem>();
    auto session = newCursor<ResultItem>();
    auto compare = newCursor<CompareResult>();
    CursorLog testsLog(changed, "tests");
    CursorLog configurationsLog(changed, "configurations");
    CursorLog sessionsLog(changed, "sessions");
    CursorLog bestLog(changed, "best");
    CursorLog sessionLog(changed, "session");
    CursorLog compareLog(changed, "compare");
    tests->setCallback(&testsLog);
    configurations->setCallback(&configurationsLog);
    sessions->setCallback(&sessionsLog);
    best->setCallback(&bestLog);
    session->setCallback(&sessionLog);
    compare->setCallback(&compareLog);
    tasks().queryTests(tests);
    tasks().queryConfigurations(configurations);
    tasks().querySessions(sessions);
    tasks().queryBestResults(best);
    tasks().queryResultsForSession(session, 1000);
    tasks().queryCompareResults(compare, "gl_alu2", "");
    // Two session rows for one stored session, because the best results come first.
    EXPECT_EQ(2, sessions->getCount());  // the best results first
    EXPECT_EQ(1, session->getCount());

    const struct {
        const char* name;
        std::function<void()> change;
        Strings refreshed;
    } changes[] = {
        {"selectConfiguration", [&] { tasks().selectConfiguration(0); }, {"tests", "configurations"}},
        {"setTestSelection", [&] { tasks().setTestSelection("gl_alu2", true); }, {"tests"}},
        {"setGroupSelection", [&] { tasks().setGroupSelection("group_low_level", true); }, {"tests"}},
        {"toggleAllTestSelection", [&] { tasks().toggleAllTestSelection(); }, {"tests"}},
        {"setHideDesktopDevices", [&] { tasks().setHideDesktopDevices(true); }, {"compare"}},
        {"clearResults", [&] { tasks().clearResults(); }, {"sessions", "best", "session"}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        changed.clear();
        change.change();
        // The whole list is compared, so a cursor that reports without need, or twice, fails the
        // case.
        EXPECT_EQ(change.refreshed, changed);
    }
    // The hide-desktop flag is kept as store metadata.
    EXPECT_EQ(1, store().getMetadata("hideDesktop", 0));
    // After clearResults only the best-results row is left, the session's list is empty and the
    // best results show "Results_NA".
    EXPECT_EQ(1, sessions->getCount());
    EXPECT_EQ(0, session->getCount());
    EXPECT_EQ("Results_NA", cellText(*best, 0, "major"));

    // Shutting down: a cursor asked for afterwards is kept empty.
    tasks().invalidateCursors();
    // After invalidateCursors a query sends no update and fills nothing, while cursors opened
    // earlier keep their rows.
    const int updates = recorder.updates();
    auto late = newCursor<Session>();
    tasks().querySessions(late);
    EXPECT_EQ(updates, recorder.updates());
    EXPECT_EQ(0, late->getCount());
    EXPECT_EQ(1, sessions->getCount());
}

}  // namespace
}  // namespace bgtest
