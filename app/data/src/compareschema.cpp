#include "compareschema.h"

// The tables the compare and duel queries read, and the indexes that keep
// them fast: the compare list looks a test up and reads it best first, the
// duel looks a device up by its exact name and reads its results per API.
const CompareSchemaRow compareSchemaRows[] = {
    {"table", "device", "device",
     "CREATE TABLE device (_id INTEGER PRIMARY KEY, name TEXT NOT NULL, image TEXT, form_factor TEXT)"},
    {"table", "result", "result",
     "CREATE TABLE result (_id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL REFERENCES device(_id), "
     "score REAL, fps REAL, api TEXT, test_base TEXT, variant TEXT, sub_type TEXT)"},
    {"index", "result_by_test", "result",
     "CREATE INDEX result_by_test ON result (test_base, variant, sub_type, score)"},
    {"index", "result_by_device", "result", "CREATE INDEX result_by_device ON result (device_id, api)"},
    {"index", "device_by_name", "device", "CREATE INDEX device_by_name ON device (name)"},
};
const size_t compareSchemaRowCount = sizeof(compareSchemaRows) / sizeof(compareSchemaRows[0]);
