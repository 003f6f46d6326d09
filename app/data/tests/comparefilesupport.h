#pragma once

// Compare databases for the tests: the server's plain file, and the two
// hostile ones that the synchronisation could deliver in its place.
#include <string>

#include "compareschema.h"
#include "databasetestsupport.h"

namespace dbtest {

inline const char* compareRows() {
    return "INSERT INTO device VALUES (1, 'Alpha Phone', 'img/devices/alpha.png', 'phone');"
           "INSERT INTO device VALUES (2, 'Beta Desktop', 'img/beta.png', 'desktop');"
           "INSERT INTO device VALUES (3, 'Gamma Tablet', NULL, NULL);"
           "INSERT INTO device VALUES (4, 'alpha_tab', 'a.png', 'tablet');"
           "INSERT INTO result VALUES (10, 1, 100, 10, 'gl', 'nightgrid', 'on', '');"
           "INSERT INTO result VALUES (11, 2, 300, 30, 'gl', 'nightgrid', 'on', '');"
           "INSERT INTO result VALUES (12, 3, 200, 20, 'gl', 'nightgrid', 'on', '');"
           "INSERT INTO result VALUES (13, 4, 50, 5, 'gl', 'nightgrid', 'on', '');"
           "INSERT INTO result VALUES (14, 1, 80, 8, 'gl', 'nightgrid', 'off', '');"
           "INSERT INTO result VALUES (15, 1, 7, 0.5, 'gl', 'alu', 'on', 'fill');"
           "INSERT INTO result VALUES (16, 1, 9, 0.9, 'es', 'fernwood', 'on', '');";
}

// A compare database as the server makes it, then `extra` statements.
inline void writeCompareFile(const std::string& path, const std::string& extra = "") {
    Connection db(path);
    db.exec("PRAGMA synchronous = OFF");
    for (size_t i = 0; i < compareSchemaRowCount; ++i) {
        db.exec(compareSchemaRows[i].sql);
    }
    db.exec(compareRows());
    if (!extra.empty()) {
        db.exec(extra);
    }
}

// A schema row rewritten to a statement that SQLite will not load back: the
// program's SQLite crashed on it while attaching.
inline void writeCraftedSchemaFile(const std::string& path) {
    writeCompareFile(path,
                     "CREATE TABLE extra (x); PRAGMA writable_schema = ON;"
                     "UPDATE sqlite_master SET sql = 'CREATE TABLE extra AS SELECT 1 AS x' "
                     "WHERE name = 'extra'; PRAGMA writable_schema = OFF");
}

// The result table's row, still of type 'table', holding an endless
// recursive view: every query of the result table runs for ever.
inline void writeDisguisedViewFile(const std::string& path) {
    writeCompareFile(path,
                     "DROP INDEX result_by_test; DROP INDEX result_by_device; PRAGMA writable_schema = ON;"
                     "UPDATE sqlite_master SET sql = 'CREATE VIEW result AS WITH RECURSIVE n(i) AS "
                     "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS _id, 1 AS device_id, "
                     "i AS score, 0 AS fps, ''gl'' AS api, ''x'' AS test_base, ''on'' AS variant, "
                     "'''' AS sub_type FROM n' WHERE name = 'result'; PRAGMA writable_schema = OFF");
}

// Statements that add device 5, named `nameLength` times "W" with a picture
// path as long, and `results` results of it for the on-screen nightgrid test,
// scored from 1000 down.
inline std::string longNameRows(int nameLength, int results) {
    const std::string n = std::to_string(nameLength);
    return "INSERT INTO device VALUES (5, printf('%.*c', " + n + ", 'W'), printf('img/%.*c.png', " + n +
           ", 'p'), 'phone');"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(results) +
           ") INSERT INTO result SELECT 100 + i, 5, 1000 - i * 1e-3, 60, 'gl', 'nightgrid', 'on', '' FROM n";
}

// A compare file in WAL mode: SQLite keeps its -wal and -shm files beside it
// while it is open, and the header says so (bytes 18 and 19 are 2).
inline void writeWalFile(const std::string& path) {
    writeCompareFile(path, "PRAGMA journal_mode = WAL");
}

}  // namespace dbtest
