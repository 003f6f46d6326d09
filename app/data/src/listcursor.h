#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "cellcursor.h"
#include "columntraits.h"

// A cursor over a vector of rows of one row type, its columns given by
// ColumnTraits<T>. Its creator sets `self` (the cursor owns itself until
// `close`) and `query`, which the cursor's container runs on its own thread
// to produce new rows; the rows themselves change only through replaceRows
// on the GUI thread.
template <typename T>
class ListCursor : public CellCursor, public std::enable_shared_from_this<ListCursor<T>> {
public:
    std::shared_ptr<ListCursor> self;

private:
    std::vector<T> rows;

public:
    std::function<std::vector<T>()> query;

    void close() override {
        // The cursor may be destroyed when the local goes out of scope.
        std::shared_ptr<ListCursor> last;
        last.swap(self);
    }

    int getColumnCount() override { return ColumnTraits<T>::columnCount(); }
    const char* getColumnName(int column) override { return ColumnTraits<T>::columnName(column); }
    int getCount() override { return static_cast<int>(rows.size()); }

    // Exchanges the rows with `newRows` (which receives the old ones) and
    // tells the callback: a change of rows 0..n-1 when the count stays,
    // otherwise a reset.
    void replaceRows(std::vector<T>& newRows) {
        CursorCallback* observer = callback();
        if (observer == nullptr) {
            rows.swap(newRows);
            return;
        }
        const int oldCount = static_cast<int>(rows.size());
        if (rows.size() == newRows.size()) {
            observer->cursorAboutToChange(0, oldCount - 1);
            rows.swap(newRows);
            observer->cursorChanged(0, oldCount - 1);
        } else {
            observer->cursorAboutToReset();
            rows.swap(newRows);
            observer->cursorReset();
        }
    }

protected:
    CellValue cellAt(int column) const override {
        // A negative position turns into a huge index and throws as well.
        const T& row = rows.at(static_cast<size_t>(position()));
        return ColumnTraits<T>::value(row, column);
    }
};
