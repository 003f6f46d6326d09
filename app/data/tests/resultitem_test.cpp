/*
 * Checks ResultItem, a TestInfo that also holds one tfw::ResultGroup and picks a result column and
 * a variant by index. The item is read both through a cursor made from a list of items and through
 * its own getters. Cursor columns are read by name with the datatest helpers. The expected texts
 * show how titles, ids and icon paths are joined from the test's parts. They also show how score,
 * fps, configuration, flags and status become the major, minor and status columns, with dictionary
 * keys such as "Results_NA" appearing as raw keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cursortestsupport.h"
#include "resultitem.h"

using datatest::expectColumns;
using datatest::integer;
using datatest::makeCursor;
using datatest::real;
using datatest::text;

namespace {

// Two variants times two result columns give four rows; each result column pairs a name postfix
// with a unit.
TestInfo twoColumnTest() {
    TestInfo test;
    test.test_name = "gl_battery";
    test.test_base = "battery";
    test.test_prefix = "gl_";
    test.group_name = "group_battery";
    test.variant_postfixes = {"", "_off"};
    test.results = {{"_performance", "Frame"}, {"_lifetime", "min"}};
    return test;
}

// A single result column with an empty postfix, so a title is just the test name plus the variant.
TestInfo framesTest() {
    TestInfo test;
    test.test_name = "gl_alu";
    test.test_base = "alu";
    test.test_prefix = "gl_";
    test.variant_postfixes = {"", "_off"};
    test.results = {{"", "Frames"}};
    return test;
}

// fps goes into gfx_result, the source of the secondary score and of the minor's fps text.
tfw::Result result(tfw::Result::Status status, double score, double fps, const std::string& error = "") {
    tfw::Result r;
    r.status = status;
    r.score = score;
    r.gfx_result.fps = fps;
    r.error_string = error;
    return r;
}

ResultItem itemWith(const TestInfo& test, const tfw::Result& r, const std::string& configuration = "",
                    std::vector<std::string> flags = {}) {
    ResultItem item;
    // Copies the test's fields into the item's TestInfo base; the group is set separately below.
    static_cast<TestInfo&>(item) = test;
    tfw::ResultGroup group;
    // Row id 42 lets GroupAccessors see the group's id come through.
    group.rowId = 42;
    group.configuration = configuration;
    group.flags = std::move(flags);
    group.results.push_back(r);
    item.setResultGroup(group);
    return item;
}

TEST(ResultItemTest, Columns) {
    // A default item has neither a test nor a group.
    auto cursor = makeCursor(std::vector<ResultItem>{ResultItem()});
    cursor->moveToPosition(0);
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"description", CellType::String},
                            {"major", CellType::String},
                            {"minor", CellType::String},
                            {"icon", CellType::String},
                            {"testId", CellType::String},
                            {"group", CellType::String},
                            {"variantOf", CellType::String},
                            {"variantName", CellType::String},
                            {"status", CellType::Integer},
                            {"primaryScore", CellType::Float},
                            {"primaryUnit", CellType::String},
                            {"secondaryScore", CellType::Float},
                            {"secondaryUnit", CellType::String}});
    // With no result the status is 0 and the major is "Results_NA". The description is the empty
    // test id plus "_desc", and the secondary unit is "Fps" regardless.
    EXPECT_EQ(integer(*cursor, "status"), 0);
    EXPECT_EQ(text(*cursor, "major"), "Results_NA");
    EXPECT_EQ(text(*cursor, "minor"), "");
    EXPECT_EQ(real(*cursor, "primaryScore"), 0.0);
    EXPECT_EQ(real(*cursor, "secondaryScore"), 0.0);
    EXPECT_EQ(text(*cursor, "primaryUnit"), "");
    EXPECT_EQ(text(*cursor, "secondaryUnit"), "Fps");
    EXPECT_EQ(text(*cursor, "title"), "");
    EXPECT_EQ(text(*cursor, "testId"), "");
    EXPECT_EQ(text(*cursor, "description"), "_desc");
    cursor->close();
}

TEST(ResultItemTest, MajorMinorAndStatus) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        ResultItem item;
        std::string major;
        std::string minor;
        int status;
    };
    // Scores print with six significant digits, so 1234.5678 gives "1234.57" and 12345678 gives
    // "1.23457e+07", with "*" added when the group has flags. The minor shows fps in parentheses,
    // skipped for -1 and NaN but shown for 0, followed by the configuration after a newline.
    // Failed and incompatible give status 2 and the error text as minor, except that "Results_NA"
    // gives "". Cancelled gives status 3 and an empty minor despite a configuration.
    const std::vector<Case> cases = {
        {"ok", itemWith(framesTest(), result(tfw::Result::OK, 5, 12.5)), "5 Frames", "(12.5 Fps)", 1},
        {"six significant digits", itemWith(framesTest(), result(tfw::Result::OK, 1234.5678, 60)),
         "1234.57 Frames", "(60 Fps)", 1},
        {"flagged", itemWith(framesTest(), result(tfw::Result::OK, 1234.5678, 60), "", {"vsync"}),
         "1234.57 Frames*", "(60 Fps)", 1},
        {"exponent form", itemWith(framesTest(), result(tfw::Result::OK, 12345678, 1e-7)),
         "1.23457e+07 Frames", "(1e-07 Fps)", 1},
        {"configuration only", itemWith(framesTest(), result(tfw::Result::OK, 5, -1), "GeForce"), "5 Frames",
         "GeForce", 1},
        {"NaN fps skipped", itemWith(framesTest(), result(tfw::Result::OK, 5, nan), "GeForce"), "5 Frames",
         "GeForce", 1},
        {"zero fps and configuration", itemWith(framesTest(), result(tfw::Result::OK, 5, 0), "GeForce"),
         "5 Frames", "(0 Fps)\nGeForce", 1},
        {"nothing for minor", itemWith(framesTest(), result(tfw::Result::OK, 5, -1)), "5 Frames", "", 1},
        {"failed without text", itemWith(framesTest(), result(tfw::Result::FAILED, 5, 60, "Results_NA")),
         "STATUS_FAILED", "", 2},
        {"failed with text", itemWith(framesTest(), result(tfw::Result::FAILED, 5, 60, "Shader compile")),
         "STATUS_FAILED", "Shader compile", 2},
        {"incompatible", itemWith(framesTest(), result(tfw::Result::INCOMPATIBLE, 5, 60, "NoES3")),
         "STATUS_FAILED", "NoES3", 2},
        {"cancelled", itemWith(framesTest(), result(tfw::Result::CANCELLED, 5, 60, "stopped"), "GeForce"),
         "STATUS_CANCELLED", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto cursor = makeCursor(std::vector<ResultItem>{c.item});
        cursor->moveToPosition(0);
        EXPECT_EQ(text(*cursor, "major"), c.major);
        EXPECT_EQ(text(*cursor, "minor"), c.minor);
        EXPECT_EQ(integer(*cursor, "status"), c.status);
        // getMajor gives the same text as the cursor's major column.
        EXPECT_EQ(c.item.getMajor(), c.major);
        cursor->close();
    }
}

TEST(ResultItemTest, RowsOfATestWithTwoResultColumns) {
    std::vector<ResultItem> rows;
    // Rows run by result column first, so both variants of one result column sit next to each
    // other.
    for (int resultIndex = 0; resultIndex < 2; ++resultIndex) {
        for (int variant = 0; variant < 2; ++variant) {
            ResultItem item;
            static_cast<TestInfo&>(item) = twoColumnTest();
            item.setResultIndex(resultIndex);
            item.setVariantIndex(variant);
            item.imageDirectory = "/img";
            rows.push_back(item);
        }
    }
    auto cursor = makeCursor(rows);
    struct Expected {
        const char* title;
        const char* testId;
        const char* variantOf;
        const char* variantName;
        const char* unit;
        const char* resultId;
    };
    const Expected expected[] = {
        {"gl_battery_performance", "gl_battery", "gl_battery_performance", "", "Frame",
         "battery_performance"},
        {"gl_battery_off_performance", "gl_battery_off", "gl_battery_performance", "_off", "Frame",
         "battery_off_performance"},
        {"gl_battery_lifetime", "gl_battery", "gl_battery_lifetime", "", "min", "battery_lifetime"},
        {"gl_battery_off_lifetime", "gl_battery_off", "gl_battery_lifetime", "_off", "min",
         "battery_off_lifetime"},
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const Expected& e = expected[row];
        ASSERT_TRUE(cursor->moveToPosition(row));
        EXPECT_EQ(text(*cursor, "title"), e.title);
        EXPECT_EQ(text(*cursor, "testId"), e.testId);
        // Description and icon follow testId and title. "gl_battery_off" gives
        // "gl_battery_off_desc", and "gl_battery_off_performance" gives
        // "/img/gl_battery_off_performance.png".
        EXPECT_EQ(text(*cursor, "description"), std::string(e.testId) + "_desc");
        EXPECT_EQ(text(*cursor, "icon"), "/img/" + std::string(e.title) + ".png");
        // variantOf drops the variant postfix, so both variants of one column point at the same
        // plain-variant title.
        EXPECT_EQ(text(*cursor, "variantOf"), e.variantOf);
        EXPECT_EQ(text(*cursor, "variantName"), e.variantName);
        EXPECT_EQ(text(*cursor, "group"), "group_battery");
        EXPECT_EQ(text(*cursor, "primaryUnit"), e.unit);
        EXPECT_EQ(text(*cursor, "secondaryUnit"), "Fps");
        EXPECT_EQ(text(*cursor, "major"), "Results_NA");
        // No group was set on these items, so the row id is -1.
        EXPECT_EQ(integer(*cursor, "_id"), -1) << "an empty group's row id";
        // The result id uses test_base rather than the prefixed name, for example
        // "battery_off_performance".
        EXPECT_EQ(rows[row].getResultId(), e.resultId);
    }
    cursor->close();
}

TEST(ResultItemTest, ResultIndexBeyondTheGroupsResults) {
    ResultItem item = itemWith(twoColumnTest(), result(tfw::Result::OK, 5, 60));
    // The group holds only one result, so index 1 reads as empty, while the unit and title still
    // come from the test's second column.
    item.setResultIndex(1);
    EXPECT_EQ(item.getMajor(), "Results_NA");
    EXPECT_EQ(item.getMinor(), "");
    EXPECT_EQ(item.getStatus(), 0);
    EXPECT_EQ(item.getPrimaryScore(), 0.0);
    EXPECT_EQ(item.getSecondaryScore(), 0.0);
    EXPECT_EQ(item.getErrorString(), "Results_NA");
    EXPECT_EQ(item.getPrimaryUnit(), "min") << "the unit still comes from the test";
    EXPECT_EQ(item.getTitle(), "gl_battery_lifetime");

    // Negative indices select neither a column nor a variant. The title falls back to the bare
    // test name, and the unit and variant name are empty.
    item.setResultIndex(-1);
    item.setVariantIndex(-1);
    EXPECT_EQ(item.getTitle(), "gl_battery");
    EXPECT_EQ(item.getPrimaryUnit(), "");
    EXPECT_EQ(item.getVariantName(), "");
}

TEST(ResultItemTest, GroupAccessors) {
    ResultItem item = itemWith(framesTest(), result(tfw::Result::OK, 5, 60), "GeForce", {"a", "b"});
    // Changes made to the group after setResultGroup show through the getters and the returned
    // copy.
    item.group.charts.emplace_back();
    item.group.test_id = "gl_alu";
    EXPECT_EQ(item.getRowId(), 42);
    EXPECT_EQ(item.getConfiguration(), "GeForce");
    EXPECT_TRUE(item.hasFlags());
    EXPECT_EQ(item.getFlags(), (std::vector<std::string>{"a", "b"}));
    // The unit "Frames" makes isFramesUnit true, and the secondary score is the result's fps of
    // 60.
    EXPECT_TRUE(item.isFramesUnit());
    EXPECT_EQ(item.getSecondaryScore(), 60.0);
    const tfw::ResultGroup copy = item.getResultGroup();
    EXPECT_EQ(copy.rowId, 42);
    EXPECT_EQ(copy.charts.size(), 1u);
    EXPECT_EQ(copy.test_id, "gl_alu");
    EXPECT_EQ(copy.results.size(), 1u);
    // A default item has no flags.
    EXPECT_FALSE(ResultItem().hasFlags());
}

}  // namespace
