#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cellvalue.h"
#include "cursor.h"
#include "listcursor.h"

namespace datatest {

// Notes every notification as text, e.g. "aboutToChange 0 -1".
class RecordingCallback : public CursorCallback {
public:
    void cursorAboutToChange(int first, int last) override {
        events.push_back("aboutToChange " + std::to_string(first) + " " + std::to_string(last));
    }
    void cursorChanged(int first, int last) override {
        events.push_back("changed " + std::to_string(first) + " " + std::to_string(last));
    }
    void cursorAboutToReset() override { events.push_back("aboutToReset"); }
    void cursorReset() override { events.push_back("reset"); }

    std::vector<std::string> events;
};

// A self-owning list cursor over the given rows, as the service makes one.
template <typename T>
std::shared_ptr<ListCursor<T>> makeCursor(std::vector<T> rows) {
    auto cursor = std::make_shared<ListCursor<T>>();
    cursor->self = cursor;
    cursor->replaceRows(rows);
    return cursor;
}

inline std::string stringAt(Cursor& cursor, int column) {
    const char* data = nullptr;
    size_t length = 0;
    cursor.getString(column, &data, &length);
    return std::string(data, length);
}

inline int columnIndex(Cursor& cursor, const std::string& name) {
    for (int column = 0; column < cursor.getColumnCount(); ++column) {
        if (name == cursor.getColumnName(column)) {
            return column;
        }
    }
    ADD_FAILURE() << "no column " << name;
    return -1;
}

// The text of the named column in the current row.
inline std::string text(Cursor& cursor, const std::string& name) {
    return stringAt(cursor, columnIndex(cursor, name));
}

inline int64_t integer(Cursor& cursor, const std::string& name) {
    return cursor.getLong(columnIndex(cursor, name));
}

inline double real(Cursor& cursor, const std::string& name) {
    return cursor.getDouble(columnIndex(cursor, name));
}

inline int type(Cursor& cursor, const std::string& name) {
    return cursor.getType(columnIndex(cursor, name));
}

struct Column {
    const char* name;
    CellType type;
};

// Checks the names in order and the cell types of the current row, and that
// the index past the table has no name and reads Null.
inline void expectColumns(Cursor& cursor, const std::vector<Column>& columns) {
    ASSERT_EQ(cursor.getColumnCount(), static_cast<int>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        EXPECT_STREQ(cursor.getColumnName(column), columns[i].name);
        EXPECT_EQ(cursor.getType(column), static_cast<int>(columns[i].type)) << columns[i].name;
    }
    const int past = cursor.getColumnCount();
    EXPECT_STREQ(cursor.getColumnName(past), "");
    EXPECT_STREQ(cursor.getColumnName(-1), "");
    EXPECT_EQ(cursor.getType(past), static_cast<int>(CellType::Null));
    EXPECT_TRUE(cursor.isNull(past));
    EXPECT_EQ(stringAt(cursor, past), "");
    EXPECT_EQ(cursor.getLong(past), 0);
    EXPECT_FALSE(cursor.getBool(past));
}

}  // namespace datatest
