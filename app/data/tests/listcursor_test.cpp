/*
 * Tests for ListCursor, which presents a vector of rows (here Session or Language) through a
 * column, position and typed-read interface. replaceRows swaps the cursor's rows with the caller's
 * vector and reports the swap to a CursorCallback as either a change or a reset. The tests build
 * cursors with makeCursor, read text with stringAt and record notifications with
 * RecordingCallback. Each test closes its cursors at the end, since close also drops the cursor's
 * reference to itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cursortestsupport.h"
#include "language.h"
#include "session.h"

using datatest::makeCursor;
using datatest::RecordingCallback;
using datatest::stringAt;

namespace {

// Only the id and the configuration name are set. Column 1 of such a row reads "BestResults"
// without being set here.
Session session(int64_t id, const std::string& configuration) {
    Session row;
    row.setId(id);
    row.setConfigurationName(configuration);
    return row;
}

// All rows have id -1, and row i is named "config i". For example, sessions(2) reads "config 0"
// and "config 1" in column 2.
std::vector<Session> sessions(int count) {
    std::vector<Session> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back(session(-1, "config " + std::to_string(i)));
    }
    return rows;
}

// An empty cursor still reports the row type's column layout: three columns for Session, with
// column 2 named "configuration". Reading from it throws because no row exists at position 0.
TEST(ListCursorTest, NewCursorHasNoRowsAndThrowsOnRead) {
    ListCursor<Session> cursor;
    EXPECT_EQ(cursor.getCount(), 0);
    EXPECT_EQ(cursor.getPosition(), 0);
    EXPECT_EQ(cursor.getColumnCount(), 3);
    EXPECT_STREQ(cursor.getColumnName(2), "configuration");
    EXPECT_FALSE(cursor.moveToPosition(0));
    EXPECT_THROW(cursor.getType(0), std::out_of_range);
}

// moveToPosition returns whether a row exists at the target, but it stores the position either
// way. With two rows, -1, 2 and 1000 return false, and every read then throws. The moves to 1 and
// 0 show that valid positions read normally again.
TEST(ListCursorTest, PositionIsStoredEvenOutsideTheRows) {
    auto cursor = makeCursor(sessions(2));
    struct Move {
        int position;
        bool exists;
    };
    for (const Move& move :
         {Move{-1, false}, Move{2, false}, Move{1000, false}, Move{1, true}, Move{0, true}}) {
        SCOPED_TRACE(move.position);
        EXPECT_EQ(cursor->moveToPosition(move.position), move.exists);
        EXPECT_EQ(cursor->getPosition(), move.position);
        if (move.exists) {
            EXPECT_EQ(stringAt(*cursor, 2), "config " + std::to_string(move.position));
        } else {
            const char* data = nullptr;
            size_t length = 0;
            EXPECT_THROW(cursor->getString(2, &data, &length), std::out_of_range);
            EXPECT_THROW(cursor->isNull(0), std::out_of_range);
            EXPECT_THROW(cursor->getBool(0), std::out_of_range);
            EXPECT_THROW(cursor->getDouble(0), std::out_of_range);
        }
    }
    cursor->close();
}

// The returned length matches the text: 19 characters for "first configuration" and 11 for
// "BestResults". The text is also NUL-terminated.
TEST(ListCursorTest, GetStringReusesOneBufferPerCursor) {
    auto cursor = makeCursor(std::vector<Session>{session(-1, "first configuration")});
    cursor->moveToPosition(0);
    const char* first = nullptr;
    size_t firstLength = 0;
    EXPECT_EQ(cursor->getString(2, &first, &firstLength), 19u);
    EXPECT_EQ(std::string(first, firstLength), "first configuration");

    const char* second = nullptr;
    size_t secondLength = 0;
    EXPECT_EQ(cursor->getString(1, &second, &secondLength), 11u);
    EXPECT_EQ(std::string(second, secondLength), "BestResults");
    EXPECT_EQ(second[secondLength], '\0');

    // The text survives moves and row replacement, until the next getString.
    std::vector<Session> none;
    // Emptying the rows and moving to a missing position leave the text from the last getString
    // readable.
    cursor->replaceRows(none);
    cursor->moveToPosition(5);
    EXPECT_EQ(std::string(second, secondLength), "BestResults");
    cursor->close();
}

// A change pair covers rows 0 to count-1, so an empty cursor reports "0 -1". Any difference in
// count, including growth from empty, gives a reset pair instead.
TEST(ListCursorTest, ReplaceRowsTellsChangeOrReset) {
    struct Case {
        const char* label;
        int before;
        int after;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"empty to empty", 0, 0, {"aboutToChange 0 -1", "changed 0 -1"}},
        {"same count", 3, 3, {"aboutToChange 0 2", "changed 0 2"}},
        {"rows appended", 2, 3, {"aboutToReset", "reset"}},
        {"rows removed", 3, 1, {"aboutToReset", "reset"}},
        {"empty to rows", 0, 4, {"aboutToReset", "reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto cursor = makeCursor(sessions(c.before));
        RecordingCallback callback;
        cursor->setCallback(&callback);
        std::vector<Session> rows = sessions(c.after);
        cursor->replaceRows(rows);
        EXPECT_EQ(callback.events, c.events);
        EXPECT_EQ(cursor->getCount(), c.after);
        // replaceRows swaps the vectors rather than copying, so the caller's vector comes back
        // with the old row count.
        EXPECT_EQ(rows.size(), static_cast<size_t>(c.before)) << "the caller receives the old rows";
        cursor->close();
    }
}

// The observer sees the old rows before and the new ones after the exchange.
class CountingCallback : public CursorCallback {
public:
    explicit CountingCallback(Cursor& observed) : cursor(observed) {}
    void cursorAboutToChange(int, int) override { counts.push_back(cursor.getCount()); }
    void cursorChanged(int, int) override { counts.push_back(cursor.getCount()); }
    void cursorAboutToReset() override { counts.push_back(cursor.getCount()); }
    void cursorReset() override { counts.push_back(cursor.getCount()); }

    Cursor& cursor;
    std::vector<int> counts;
};

TEST(ListCursorTest, NotificationsBracketTheExchange) {
    auto cursor = makeCursor(sessions(1));
    CountingCallback callback(*cursor);
    cursor->setCallback(&callback);
    std::vector<Session> rows = sessions(3);
    cursor->replaceRows(rows);
    // The 1 is read at aboutToReset, before the swap, and the 3 is read at reset, after it. The
    // count moved from 1 to 3, so the pair is a reset.
    EXPECT_EQ(callback.counts, (std::vector<int>{1, 3}));

    cursor->setCallback(nullptr);
    rows = sessions(5);
    cursor->replaceRows(rows);
    EXPECT_EQ(callback.counts, (std::vector<int>{1, 3})) << "no callback, no notification";
    EXPECT_EQ(cursor->getCount(), 5);
    cursor->close();
}

TEST(ListCursorTest, ShrinkingBelowThePositionMakesReadsThrowUntilMoved) {
    auto cursor = makeCursor(sessions(3));
    ASSERT_TRUE(cursor->moveToPosition(2));
    std::vector<Session> rows = sessions(1);
    cursor->replaceRows(rows);
    // Shrinking to one row keeps position 2, so reads throw until the cursor is moved back inside
    // the rows.
    EXPECT_EQ(cursor->getPosition(), 2);
    EXPECT_THROW(cursor->getLong(0), std::out_of_range);
    ASSERT_TRUE(cursor->moveToPosition(0));
    EXPECT_EQ(stringAt(*cursor, 2), "config 0");
    cursor->close();
}

// self is a shared_ptr the cursor holds to itself. close releases it, after which only other
// holders, such as a posted update, keep the cursor alive.
TEST(ListCursorTest, CloseDropsTheSelfReference) {
    auto cursor = std::make_shared<ListCursor<Session>>();
    cursor->self = cursor;
    std::weak_ptr<ListCursor<Session>> watch = cursor;
    std::shared_ptr<ListCursor<Session>> pending = cursor;  // as a posted update holds it
    cursor.reset();

    pending->close();
    EXPECT_FALSE(watch.expired()) << "a pending holder keeps the cursor alive";
    pending.reset();
    EXPECT_TRUE(watch.expired());

    auto lone = std::make_shared<ListCursor<Session>>();
    lone->self = lone;
    // After lone.reset only self owns the cursor, so close is reached through this raw pointer and
    // is its last use.
    Cursor* raw = lone.get();
    watch = lone;
    lone.reset();
    raw->close();
    EXPECT_TRUE(watch.expired()) << "without other holders close destroys the cursor";
}

// Language rows are built from their codes and have one column. Every column index, even -1 or 5,
// answers with the name "title", the String type and the code, while getLong returns 0.
TEST(ListCursorTest, LanguageRowsAnswerEveryColumnWithTheirCode) {
    auto cursor = makeCursor<Language>({"de", "pt-BR"});
    EXPECT_EQ(cursor->getColumnCount(), 1);
    ASSERT_TRUE(cursor->moveToPosition(1));
    for (int column : {0, 1, 5, -1}) {
        SCOPED_TRACE(column);
        EXPECT_STREQ(cursor->getColumnName(column), "title");
        EXPECT_EQ(cursor->getType(column), static_cast<int>(CellType::String));
        EXPECT_EQ(stringAt(*cursor, column), "pt-BR");
        EXPECT_FALSE(cursor->isNull(column));
        EXPECT_EQ(cursor->getLong(column), 0);
    }
    cursor->close();
}

}  // namespace
