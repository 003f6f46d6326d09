#pragma once

#include <string>

#include "cellvalue.h"
#include "columntraits.h"

// A language code of the service's dictionary.
using Language = std::string;

// The row is a single text: every column index is "title" and reads it.
template <>
struct ColumnTraits<Language> {
    static int columnCount() { return 1; }
    static const char* columnName(int) { return "title"; }
    static CellValue value(const Language& row, int) { return CellValue::fromString(row); }
};
