#pragma once

#include <cstddef>

// One row of the compare database's sqlite_master, as the server must write
// it: the compare-file check accepts exactly these rows and nothing else.
struct CompareSchemaRow {
    const char* type;
    const char* name;
    const char* table;
    // The statement that creates the object; SQLite keeps this very text.
    const char* sql;
};

extern const CompareSchemaRow compareSchemaRows[];
extern const size_t compareSchemaRowCount;
