#pragma once

// The columns of a row type T as a ListCursor<T> shows them. Each row type
// specialises it with three static operations:
//   static int columnCount();
//   static const char* columnName(int column);   // "" outside the table
//   static CellValue value(const T& row, int column);  // Null outside it
template <typename T>
struct ColumnTraits;
