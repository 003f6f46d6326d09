/*
 * Checks ResultCursor, a table built from one tfw::ResultGroup and read by column index. It holds
 * one row per result, then two information rows, then one row per flag and one per chart. The
 * cursortestsupport helpers read cells as strings, check column names and types, and record the
 * callback events that setResultGroup sends. Each test closes its cursor at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cursortestsupport.h"
#include "resultcursor.h"

using datatest::expectColumns;
using datatest::RecordingCallback;
using datatest::stringAt;

namespace {

// shared_from_this needs the cursor to be owned by a shared_ptr already, which make_shared
// provides. The cursor then keeps a second owning pointer to itself in self.
std::shared_ptr<ResultCursor> makeResultCursor() {
    auto cursor = std::make_shared<ResultCursor>();
    cursor->self = cursor->shared_from_this();
    return cursor;
}

// Every result gets the same version and renderer, so the information rows can be checked against
// known text.
tfw::Result result(const std::string& id, double score, const std::string& unit) {
    tfw::Result r;
    r.result_id = id;
    r.score = score;
    r.unit = unit;
    r.status = tfw::Result::OK;
    r.benchmark_version = "4.0.13";
    r.gfx_result.renderer = "GeForce/PCIe";
    return r;
}

tfw::ResultGroup sampleGroup() {
    tfw::ResultGroup group;
    group.results = {result("gl_alu", 1234.5678, "Frames"), result("gl_alu_fps", 20.5, "Fps")};
    // The second result's version differs, to show that the information row takes its text from
    // the first result.
    group.results[1].benchmark_version = "other";
    group.flags = {"vsync", "throttled"};
    tfw::Chart chart;
    chart.chart_id = "fps_chart";
    group.charts = {chart};
    return group;
}

TEST(ResultCursorTest, RowsOfAGroup) {
    auto cursor = makeResultCursor();
    cursor->setResultGroup(sampleGroup());
    // Two results, two information rows, two flags and one chart give seven rows.
    ASSERT_EQ(cursor->getCount(), 7);
    ASSERT_TRUE(cursor->moveToPosition(0));
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"major", CellType::Float},
                            {"minor", CellType::String},
                            {"value", CellType::Null}});

    struct Expected {
        const char* title;
        CellType majorType;
        const char* major;
        CellType minorType;
        const char* minor;
    };
    // In result rows the score is a float cell whose text is shortened, so 1234.5678 becomes
    // "1.235k" while 20.5 stays "20.5", and the unit is the minor. Flag rows are titled "*", and
    // the chart row has only its title.
    const Expected expected[] = {
        {"gl_alu", CellType::Float, "1.235k", CellType::String, "Frames"},
        {"gl_alu_fps", CellType::Float, "20.5", CellType::String, "Fps"},
        {"Benchmark version", CellType::String, "4.0.13", CellType::Null, ""},
        {"Renderer", CellType::String, "GeForce/PCIe", CellType::Null, ""},
        {"*", CellType::String, "vsync", CellType::Null, ""},
        {"*", CellType::String, "throttled", CellType::Null, ""},
        {"fps_chart", CellType::Null, "", CellType::Null, ""},
    };
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(cursor->moveToPosition(row));
        EXPECT_EQ(cursor->getLong(0), row);
        EXPECT_EQ(stringAt(*cursor, 1), expected[row].title);
        EXPECT_EQ(cursor->getType(2), static_cast<int>(expected[row].majorType));
        EXPECT_EQ(stringAt(*cursor, 2), expected[row].major);
        EXPECT_EQ(cursor->getType(3), static_cast<int>(expected[row].minorType));
        EXPECT_EQ(stringAt(*cursor, 3), expected[row].minor);
        // The title column is not read as a number, so getDouble gives 0 there while getBool gives
        // true.
        EXPECT_EQ(cursor->getDouble(1), 0.0) << "a title is not parsed";
        EXPECT_TRUE(cursor->getBool(1));
    }
    cursor->moveToPosition(0);
    // The float cell keeps the unrounded score; only its text is shortened.
    EXPECT_EQ(cursor->getDouble(2), 1234.5678);
    cursor->close();
}

// A result without a score names its status by a dictionary key; a result
// with one, and every other row, leaves the column null.
TEST(ResultCursorTest, ResultRowsNameAStatusWithoutAScore) {
    const struct {
        tfw::Result::Status status;
        const char* value;
    } cases[] = {{tfw::Result::OK, ""},
                 {tfw::Result::CANCELLED, "STATUS_CANCELLED"},
                 {tfw::Result::FAILED, "STATUS_FAILED"},
                 {tfw::Result::INCOMPATIBLE, "STATUS_FAILED"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto cursor = makeResultCursor();
        tfw::ResultGroup group = sampleGroup();
        // Only the first result's status changes, so only row 0 may show a key, and INCOMPATIBLE
        // shares FAILED's key.
        group.results[0].status = c.status;
        cursor->setResultGroup(group);
        for (int row = 0; row < cursor->getCount(); ++row) {
            ASSERT_TRUE(cursor->moveToPosition(row));
            // Column 4 is "value". Every row except the altered result row reads "" there.
            EXPECT_EQ(stringAt(*cursor, 4), row == 0 ? c.value : "") << row;
        }
        cursor->close();
    }
}

TEST(ResultCursorTest, NewCursorShowsTheTwoInformationRows) {
    auto cursor = makeResultCursor();
    // Even with no group set, the cursor has the two information rows, with empty text and a null
    // minor.
    ASSERT_EQ(cursor->getCount(), 2);
    cursor->moveToPosition(0);
    EXPECT_EQ(stringAt(*cursor, 1), "Benchmark version");
    EXPECT_EQ(cursor->getType(2), static_cast<int>(CellType::String));
    EXPECT_EQ(stringAt(*cursor, 2), "");
    EXPECT_TRUE(cursor->isNull(3));
    cursor->moveToPosition(1);
    EXPECT_EQ(stringAt(*cursor, 1), "Renderer");
    EXPECT_EQ(stringAt(*cursor, 2), "");
    cursor->close();
}

TEST(ResultCursorTest, PositionsOutsideTheRowsReadNull) {
    auto cursor = makeResultCursor();
    cursor->setResultGroup(sampleGroup());
    // Covers one past the last row, negative positions and both ends of int.
    for (int position : {7, -1, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(cursor->moveToPosition(position));
        // For a position outside the rows, every column, including the invalid index -1, reads
        // null with type 0, "" and 0.
        for (int column = -1; column <= 4; ++column) {
            EXPECT_TRUE(cursor->isNull(column));
            EXPECT_EQ(cursor->getType(column), 0);
            EXPECT_EQ(stringAt(*cursor, column), "");
            EXPECT_EQ(cursor->getLong(column), 0);
        }
    }
    cursor->close();
}

TEST(ResultCursorTest, SetResultGroupAlwaysReportsAReset) {
    auto cursor = makeResultCursor();
    RecordingCallback callback;
    cursor->setCallback(&callback);
    cursor->setResultGroup(sampleGroup());
    cursor->setResultGroup(sampleGroup());
    // Each call reports an aboutToReset and reset pair, even when the new group equals the old
    // one.
    EXPECT_EQ(callback.events, (std::vector<std::string>{"aboutToReset", "reset", "aboutToReset", "reset"}));
    cursor->setCallback(nullptr);
    // With the callback cleared no events are recorded, and an empty group falls back to the two
    // information rows.
    cursor->setResultGroup(tfw::ResultGroup());
    EXPECT_EQ(callback.events.size(), 4u);
    EXPECT_EQ(cursor->getCount(), 2);
    cursor->close();
}

}  // namespace
