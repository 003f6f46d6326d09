/*
 * Pins how a TestItem shows up as cursor columns; an item is a TestInfo plus a variant index,
 * image directory, checked flag and incompatibility list. variantOf copies a shared test
 * description into an item and picks one of its postfixes. The cursor is then read back by column
 * name, and replaceRows swaps new rows in under an open cursor. The tests also cover the ordering
 * and duplicate rules of the incompatibility list, requirement lookup and row id uniqueness.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cursortestsupport.h"
#include "testitem.h"

using datatest::Column;
using datatest::expectColumns;
using datatest::integer;
using datatest::makeCursor;
using datatest::text;

namespace {

// With two postfixes, variant 0 gets the bare name and variant 1 the _off name. The requirements
// are listed in sorted order and include runalone, which sets isRunalone.
TestInfo aluTest() {
    TestInfo test;
    test.test_name = "gl_alu";
    test.group_name = "group_low_level";
    test.test_base = "alu";
    test.test_prefix = "gl_";
    test.variant_postfixes = {"", "_off"};
    test.requirements = {"battery", "runalone"};
    return test;
}

TestItem variantOf(const TestInfo& test, size_t variant) {
    TestItem item;
    // Assigning through the base reference copies only the TestInfo part, so the item's own fields
    // keep their defaults until they are set below.
    static_cast<TestInfo&>(item) = test;
    item.variantIndex = variant;
    item.imageDirectory = "/img";
    return item;
}

TEST(TestItemTest, Columns) {
    auto cursor = makeCursor(std::vector<TestItem>{TestItem()});
    cursor->moveToPosition(0);
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"icon", CellType::String},
                            {"description", CellType::String},
                            {"incompatibilityText", CellType::String},
                            {"isEnabled", CellType::Integer},
                            {"isChecked", CellType::Integer},
                            {"group", CellType::String},
                            {"variantOf", CellType::String},
                            {"variantName", CellType::String},
                            {"isRunalone", CellType::Integer}});
    cursor->close();
}

TEST(TestItemTest, TextsOfDefaultAndVariantRows) {
    // Index 2 is past the two postfixes, and the row then reads as the unsuffixed test: title
    // gl_alu with an empty variant name.
    TestItem outside = variantOf(aluTest(), 2);
    outside.checked = true;
    auto cursor = makeCursor(std::vector<TestItem>{TestItem(), variantOf(aluTest(), 1), outside});

    struct Expected {
        const char* title;
        const char* icon;
        const char* description;
        const char* group;
        const char* variantOf;
        const char* variantName;
        int isChecked;
        int isRunalone;
    };
    // A default item still formats its texts. Its icon is the empty directory, a slash, the empty
    // title and .png, and its description is the title plus _desc. variantOf holds the test name
    // and variantName the chosen postfix.
    const Expected expected[] = {
        {"", "/.png", "_desc", "", "", "", 0, 0},
        {"gl_alu_off", "/img/gl_alu_off.png", "gl_alu_off_desc", "group_low_level", "gl_alu", "_off", 0, 1},
        {"gl_alu", "/img/gl_alu.png", "gl_alu_desc", "group_low_level", "gl_alu", "", 1, 1},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(cursor->moveToPosition(row));
        const Expected& e = expected[row];
        EXPECT_EQ(text(*cursor, "title"), e.title);
        EXPECT_EQ(text(*cursor, "icon"), e.icon);
        EXPECT_EQ(text(*cursor, "description"), e.description);
        EXPECT_EQ(text(*cursor, "group"), e.group);
        EXPECT_EQ(text(*cursor, "variantOf"), e.variantOf);
        EXPECT_EQ(text(*cursor, "variantName"), e.variantName);
        EXPECT_EQ(text(*cursor, "incompatibilityText"), "");
        EXPECT_EQ(integer(*cursor, "isEnabled"), 1);
        EXPECT_EQ(integer(*cursor, "isChecked"), e.isChecked);
        EXPECT_EQ(integer(*cursor, "isRunalone"), e.isRunalone);
    }
    // id() is the test name plus the chosen postfix, the same text as the title column.
    EXPECT_EQ(variantOf(aluTest(), 1).id(), "gl_alu_off");
    cursor->close();
}

TEST(TestItemTest, IncompatibilitiesKeepOrderWithoutDuplicates) {
    auto cursor = makeCursor(std::vector<TestItem>{TestItem()});
    // Each call loads only this item into the cursor and returns the shown incompatibility text
    // and the enabled flag joined by a bar. So "Missing_battery|0" means that reason is shown and
    // the row is disabled.
    auto show = [&cursor](const TestItem& item) {
        std::vector<TestItem> rows{item};
        cursor->replaceRows(rows);
        cursor->moveToPosition(0);
        return text(*cursor, "incompatibilityText") + "|" + std::to_string(integer(*cursor, "isEnabled"));
    };
    TestItem item = variantOf(aluTest(), 0);
    // Adding the same reason twice keeps one copy.
    item.addIncompatibility("ApiNotSupported");
    item.addIncompatibility("ApiNotSupported");
    EXPECT_EQ(item.incompatibilities, std::vector<std::string>{"ApiNotSupported"});
    EXPECT_EQ(show(item), "ApiNotSupported|0");

    item.addIncompatibility("Missing_battery");
    // The column shows the last reason in the list.
    EXPECT_EQ(show(item), "Missing_battery|0");
    item.addIncompatibility("ApiNotSupported");
    EXPECT_EQ(show(item), "Missing_battery|0") << "a present reason is not moved to the end";

    item.removeIncompatibility("Missing_battery");
    EXPECT_EQ(show(item), "ApiNotSupported|0");
    item.removeIncompatibility("Missing_feature");
    EXPECT_EQ(item.incompatibilities, std::vector<std::string>{"ApiNotSupported"});

    // Removal drops every copy of a reason and keeps the others in order; removing a reason that
    // is not there changes nothing.
    item.incompatibilities = {"a", "b", "a", "c"};
    item.removeIncompatibility("a");
    EXPECT_EQ(item.incompatibilities, (std::vector<std::string>{"b", "c"}));
    item.removeIncompatibility("b");
    item.removeIncompatibility("c");
    // With no reasons left the text is empty and the row is enabled again.
    EXPECT_EQ(show(item), "|1");
    cursor->close();
}

TEST(TestItemTest, HasRequirementSearchesTheSortedList) {
    TestItem item = variantOf(aluTest(), 0);
    EXPECT_TRUE(item.hasRequirement("runalone"));
    EXPECT_TRUE(item.hasRequirement("battery"));
    EXPECT_FALSE(item.hasRequirement("single_context"));
    EXPECT_FALSE(TestItem().hasRequirement("runalone"));
}

TEST(TestItemTest, RowIdsAreDistinctAndChangeWithTheRows) {
    // The set only grows when ids differ, so a size of 2 shows the two rows got distinct ids.
    auto cursor = makeCursor(std::vector<TestItem>{variantOf(aluTest(), 0), variantOf(aluTest(), 1)});
    std::set<int64_t> ids;
    for (int row = 0; row < 2; ++row) {
        cursor->moveToPosition(row);
        ids.insert(integer(*cursor, "_id"));
    }
    EXPECT_EQ(ids.size(), 2u);

    // The old rows stay alive in the caller's vector, so the new ones cannot
    // share their addresses.
    std::vector<TestItem> rows{variantOf(aluTest(), 0), variantOf(aluTest(), 1)};
    cursor->replaceRows(rows);
    for (int row = 0; row < 2; ++row) {
        cursor->moveToPosition(row);
        EXPECT_EQ(ids.count(integer(*cursor, "_id")), 0u);
    }
    cursor->close();
}

}  // namespace
