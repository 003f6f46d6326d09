#pragma once

#include <string>

#include "cellvalue.h"
#include "cursor.h"

// The part that all cursors share: a current position, the observer, and
// getters that compute the cell of the current row afresh and convert it.
class CellCursor : public Cursor {
public:
    int getType(int column) override;
    bool getBool(int column) override;
    int16_t getShort(int column) override;
    int getInt(int column) override;
    int64_t getLong(int column) override;
    float getFloat(int column) override;
    double getDouble(int column) override;
    size_t getString(int column, const char** data, size_t* length) override;
    bool isNull(int column) override;
    int getPosition() override;
    bool moveToPosition(int position) override;
    void setCallback(CursorCallback* callback) override;

protected:
    // The cell of `column` in the row at the current position.
    virtual CellValue cellAt(int column) const = 0;

    CursorCallback* callback() const { return callback_; }
    int position() const { return position_; }

private:
    CursorCallback* callback_ = nullptr;
    int position_ = 0;
    std::string textBuffer_;
};
