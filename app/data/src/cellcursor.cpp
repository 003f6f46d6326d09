/*
 * Turns each typed read into one cellAt call for the current position plus a conversion from
 * cellvalue, so every subclass converts alike.
 */
#include "cellcursor.h"

int CellCursor::getType(int column) {
    return static_cast<int>(cellAt(column).type);
}

bool CellCursor::getBool(int column) {
    return cellToBool(cellAt(column));
}

int16_t CellCursor::getShort(int column) {
    return cellToShort(cellAt(column));
}

int CellCursor::getInt(int column) {
    return cellToInt(cellAt(column));
}

int64_t CellCursor::getLong(int column) {
    return cellToLong(cellAt(column));
}

float CellCursor::getFloat(int column) {
    return cellToFloat(cellAt(column));
}

double CellCursor::getDouble(int column) {
    return cellToDouble(cellAt(column));
}

// *data points into textBuffer_, which the next getString call on this cursor replaces.
size_t CellCursor::getString(int column, const char** data, size_t* length) {
    textBuffer_ = cellToString(cellAt(column));
    *data = textBuffer_.c_str();
    *length = textBuffer_.size();
    return textBuffer_.size();
}

bool CellCursor::isNull(int column) {
    return cellIsNull(cellAt(column));
}

int CellCursor::getPosition() {
    return position_;
}

// The position is kept even when it is out of range; the result only says whether it names a row
// from 0 to getCount() - 1.
bool CellCursor::moveToPosition(int position) {
    position_ = position;
    return position >= 0 && position < getCount();
}

void CellCursor::setCallback(CursorCallback* callback) {
    callback_ = callback;
}
