#pragma once

#include <cstddef>

// The columns of a row type T as a ListCursor<T> shows them. Each row type
// specialises it with three static operations:
//   static int columnCount();
//   static const char* columnName(int column);   // "" outside the table
//   static CellValue value(const T& row, int column);  // Null outside it
template <typename T>
struct ColumnTraits;

// A column's name from a row type's table of names; "" outside it.
template <std::size_t N>
const char* columnNameAt(const char* const (&names)[N], int column) {
    return column >= 0 && static_cast<std::size_t>(column) < N ? names[column] : "";
}
