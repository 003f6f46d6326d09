/*
 * Pins how session, compare-result and duel rows turn into cursor columns. Each test builds plain
 * row objects, wraps them with makeCursor, moves to a row and reads cells back by column name
 * through the datatest helpers. The session test runs under a fixture that forces the TZ variable
 * to UTC, so formatted titles do not depend on the machine, and then puts the old zone back.
 * Cursors are closed once a test is done reading them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "compareresult.h"
#include "cursortestsupport.h"
#include "duelitem.h"
#include "resultitem.h"
#include "session.h"

using datatest::expectColumns;
using datatest::integer;
using datatest::makeCursor;
using datatest::real;
using datatest::text;
using datatest::type;

namespace {

// Session titles are local times: the tests pin the zone.
class UtcZone : public ::testing::Test {
protected:
    // Records whether TZ was set at all, not just its value, so TearDown can tell an absent
    // variable from an empty one. Then UTC0 (UTC with zero offset) is applied, and tzset makes the
    // C library reread it.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        oldZone = hadZone ? zone : "";
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    // Restores the saved zone, or unsets TZ if it was absent, and calls tzset again so later tests
    // see the original local time.
    void TearDown() override {
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    bool hadZone = false;
    std::string oldZone;
};

using SessionTest = UtcZone;

// The id doubles as the title's time. An id of -1 gives the fixed BestResults title. Any other id
// is read as milliseconds since the epoch and cut toward zero, so 999 is still second 0 and -1500
// becomes -1 second, which is 23:59:59 on the day before. 1456840509123 ms is 1456840509 s, which
// UTC formats as 2016-03-01 13:55:09.
TEST_F(SessionTest, TitlesAndColumns) {
    struct Case {
        int64_t id;
        const char* title;
    };
    const Case cases[] = {
        {-1, "BestResults"},
        {0, "1970-01-01 00:00:00"},
        {999, "1970-01-01 00:00:00"},
        {1456840509123, "2016-03-01 13:55:09"},
        {-1500, "1969-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Session session;
        session.setId(c.id);
        session.setConfigurationName("GeForce");
        // A fresh cursor per case holds only this one row, so position 0 is that row.
        auto cursor = makeCursor(std::vector<Session>{session});
        cursor->moveToPosition(0);
        expectColumns(
            *cursor,
            {{"_id", CellType::Integer}, {"title", CellType::String}, {"configuration", CellType::String}});
        EXPECT_EQ(integer(*cursor, "_id"), c.id);
        EXPECT_EQ(text(*cursor, "title"), c.title);
        EXPECT_EQ(text(*cursor, "configuration"), "GeForce");
        cursor->close();
    }
}

TEST(SessionRowTest, Accessors) {
    Session session;
    EXPECT_FALSE(session.isFinished());
    EXPECT_EQ(session.getConfigurationName(), "");
    session.setFinished(true);
    session.setId(7);
    EXPECT_TRUE(session.isFinished());
    EXPECT_EQ(session.getId(), 7);
}

// Builds a compare row from only the four name parts that the id getters combine; every other
// field keeps its default.
CompareResult compareRow(const std::string& api, const std::string& base, const std::string& variant,
                         const std::string& subType) {
    CompareResult row;
    row.setApi(api);
    row.setTestBase(base);
    row.setVariant(variant);
    row.setSubType(subType);
    return row;
}

TEST(CompareResultTest, VariantAndIds) {
    struct Case {
        CompareResult row;
        const char* variant;
        const char* testId;
        const char* resultId;
        const char* apiResultId;
    };
    // The variant getter drops a lower-case "on", so testId loses its suffix while resultId still
    // joins base and sub type. "On" is kept as is, so the match is case-sensitive. The sub type is
    // added to resultId and apiResultId but never to testId. With all parts empty, testId and
    // apiResultId still keep their underscore while resultId is empty.
    const Case cases[] = {
        {compareRow("gl", "x", "off", ""), "off", "gl_x_off", "x_off", "gl_x_off"},
        {compareRow("gl", "x", "on", "s"), "", "gl_x", "x_s", "gl_x_s"},
        {compareRow("gl", "x", "On", ""), "On", "gl_x_On", "x_On", "gl_x_On"},
        {compareRow("gl", "x", "off", "s"), "off", "gl_x_off", "x_off_s", "gl_x_off_s"},
        {compareRow("", "", "", ""), "", "_", "", "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testId);
        EXPECT_EQ(c.row.getVariant(), c.variant);
        EXPECT_EQ(c.row.getTestId(), c.testId);
        EXPECT_EQ(c.row.getResultId(), c.resultId);
        EXPECT_EQ(c.row.getApiResultId(), c.apiResultId);
    }
}

TEST(CompareResultTest, Columns) {
    CompareResult filled = compareRow("gl", "manhattan", "off", "");
    filled.setId(17);
    filled.setTitle("Some Device");
    filled.setIcon("/cache/device.png");
    filled.setMaxScore(100.5);
    filled.setPrimaryScore(50.25);
    filled.setSecondaryScore(12.0);
    filled.setPrimaryUnit("Frames");
    filled.setSecondaryUnit("Fps");
    // Two rows: a default-constructed result at position 0 and the filled one at position 1.
    auto cursor = makeCursor(std::vector<CompareResult>{CompareResult(), filled});
    cursor->moveToPosition(0);
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"icon", CellType::String},
                            {"api", CellType::String},
                            {"testId", CellType::String},
                            {"maxScore", CellType::Float},
                            {"primaryScore", CellType::Float},
                            {"primaryUnit", CellType::String},
                            {"secondaryScore", CellType::Float},
                            {"secondaryUnit", CellType::String}});
    // Scores that were never set read back as -1.0.
    EXPECT_EQ(real(*cursor, "maxScore"), -1.0);
    EXPECT_EQ(real(*cursor, "primaryScore"), -1.0);
    EXPECT_EQ(real(*cursor, "secondaryScore"), -1.0);

    cursor->moveToPosition(1);
    EXPECT_EQ(integer(*cursor, "_id"), 17);
    EXPECT_EQ(text(*cursor, "title"), "Some Device");
    EXPECT_EQ(text(*cursor, "icon"), "/cache/device.png");
    EXPECT_EQ(text(*cursor, "api"), "gl");
    EXPECT_EQ(text(*cursor, "testId"), "gl_manhattan_off");
    EXPECT_EQ(real(*cursor, "maxScore"), 100.5);
    EXPECT_EQ(real(*cursor, "primaryScore"), 50.25);
    // Float cells can also be read as text, and 50.25 comes back as "50.25".
    EXPECT_EQ(text(*cursor, "primaryScore"), "50.25");
    EXPECT_EQ(text(*cursor, "primaryUnit"), "Frames");
    EXPECT_EQ(real(*cursor, "secondaryScore"), 12.0);
    EXPECT_EQ(text(*cursor, "secondaryUnit"), "Fps");
    cursor->close();
}

// A duel row takes its id from the result group's rowId, its title from the test name plus the
// chosen variant postfix, its icon from the image directory and that title, and its unit from the
// first result entry.
TEST(DuelItemTest, ColumnsAndScores) {
    ResultItem best;
    best.test_name = "gl_x";
    best.variant_postfixes = {"", "_off"};
    best.results = {{"", "Frames"}};
    // Index 1 picks "_off", so the title becomes gl_x_off and the icon /img/gl_x_off.png.
    best.setVariantIndex(1);
    best.imageDirectory = "/img";
    tfw::ResultGroup group;
    group.rowId = 9;
    best.setResultGroup(group);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three rows: a default duel, one with a zero and a negative score, and one with NaN and 3.5.
    auto cursor =
        makeCursor(std::vector<DuelItem>{DuelItem(), DuelItem(best, 0.0, -1.0), DuelItem(best, nan, 3.5)});
    cursor->moveToPosition(0);
    // A default duel has no scores, so both score columns report Null, and its id is -1.
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"icon", CellType::String},
                            {"unit", CellType::String},
                            {"scoreA", CellType::Null},
                            {"scoreB", CellType::Null}});
    EXPECT_EQ(integer(*cursor, "_id"), -1);

    cursor->moveToPosition(1);
    EXPECT_EQ(integer(*cursor, "_id"), 9);
    EXPECT_EQ(text(*cursor, "title"), "gl_x_off");
    EXPECT_EQ(text(*cursor, "icon"), "/img/gl_x_off.png");
    EXPECT_EQ(text(*cursor, "unit"), "Frames");
    // Zero counts as a real score and stays a Float, while the negative -1.0 comes back as Null.
    EXPECT_EQ(type(*cursor, "scoreA"), static_cast<int>(CellType::Float));
    EXPECT_EQ(real(*cursor, "scoreA"), 0.0);
    EXPECT_EQ(type(*cursor, "scoreB"), static_cast<int>(CellType::Null));

    cursor->moveToPosition(2);
    EXPECT_EQ(type(*cursor, "scoreA"), static_cast<int>(CellType::Null)) << "NaN is no score";
    EXPECT_EQ(real(*cursor, "scoreB"), 3.5);
    cursor->close();
}

}  // namespace
