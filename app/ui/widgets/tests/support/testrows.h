#pragma once

#include <string>
#include <vector>

#include "cellvalue.h"
#include "columntraits.h"
#include "configuration.h"
#include "testitem.h"

// A test row as the test model makes one: id = name + variant postfix.
TestItem makeTestItem(const std::string& name, const std::string& group, bool checked = false,
                      bool runalone = false, const std::string& incompatibility = "");

Configuration makeConfiguration(int64_t id, const std::string& name, const std::string& type,
                                bool checked = false, bool enabled = true, const std::string& error = "");

// A row of any cells under column names chosen by the test: lets one real
// ListCursor show every cell type and any set of columns.
struct CellRow {
    std::vector<CellValue> cells;
    // The column names of every CellRow cursor; set before opening one.
    static std::vector<std::string> columns;
};

template <>
struct ColumnTraits<CellRow> {
    static int columnCount() { return static_cast<int>(CellRow::columns.size()); }
    static const char* columnName(int column) {
        return column >= 0 && column < columnCount() ? CellRow::columns[column].c_str() : "";
    }
    static CellValue value(const CellRow& row, int column) {
        return column >= 0 && static_cast<size_t>(column) < row.cells.size() ? row.cells[column]
                                                                             : CellValue::null();
    }
};
