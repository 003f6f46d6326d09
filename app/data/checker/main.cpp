// vistrel-compare-check FILE: decides, in a process of its own, whether the
// program may attach the compare database at FILE. Exit 0 accepts it; exit 1
// refuses it with the reason on standard output. A file that crashes or
// stalls SQLite ends this process, never the program.
//
// It opens the file with the program's own SQLite as the attach does (read-only,
// immutable), so that a file it accepts is one that SQLite has already read in
// full: every schema row is one of ours (no views, triggers or statements of
// the server's own) and the integrity check walked every page.
#include <sqlite3.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "compareschema.h"
#include "comparefileuri.h"
#include "standarddescriptors.h"

namespace {

using SchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

std::string text(sqlite3_stmt* statement, int column) {
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value != nullptr ? reinterpret_cast<const char*>(value) : std::string();
}

// Runs the query and gives its rows; false, with the reason, on any failure.
bool readRows(sqlite3* db, const char* sql, int columns, std::vector<std::vector<std::string>>& rows,
              std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < columns; ++column) {
                row.push_back(text(statement, column));
            }
            rows.push_back(row);
        }
    }
    if (code != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

std::string describe(const SchemaRow& row) {
    return std::get<0>(row) + " " + std::get<1>(row);
}

// The first difference between the file's schema rows and ours; empty when
// they are the same set.
std::string compareSchema(const std::vector<std::vector<std::string>>& rows) {
    std::set<SchemaRow> expected;
    for (size_t i = 0; i < compareSchemaRowCount; ++i) {
        const CompareSchemaRow& row = compareSchemaRows[i];
        expected.emplace(row.type, row.name, row.table, row.sql);
    }
    std::set<SchemaRow> found;
    for (const std::vector<std::string>& row : rows) {
        const SchemaRow schemaRow(row[0], row[1], row[2], row[3]);
        if (expected.count(schemaRow) == 0 || !found.insert(schemaRow).second) {
            return "unexpected schema row: " + describe(schemaRow);
        }
    }
    for (const SchemaRow& row : expected) {
        if (found.count(row) == 0) {
            return "schema row missing: " + describe(row);
        }
    }
    return std::string();
}

// The server makes the file in rollback-journal mode (the header's two file
// format bytes, 18 and 19, both 1). SQLite keeps a WAL-mode file beside two
// others that even a reader creates in the synchronised folder, so such a
// file is refused before SQLite opens it. A file too short for a header is
// left to SQLite, which says what it is not.
std::string journalModeReason(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return std::string();
    }
    unsigned char header[20] = {};
    const size_t read = std::fread(header, 1, sizeof(header), file);
    std::fclose(file);
    if (read < sizeof(header) || std::memcmp(header, "SQLite format 3", 16) != 0 ||
        (header[18] == 1 && header[19] == 1)) {
        return std::string();
    }
    return "not in rollback-journal mode (file format " + std::to_string(header[18]) + "/" +
           std::to_string(header[19]) + (header[18] == 2 || header[19] == 2 ? ", WAL)" : ")");
}

std::string check(const char* path) {
    std::string reason = journalModeReason(path);
    if (!reason.empty()) {
        return reason;
    }
    // Immutable: SQLite takes no lock and looks for no journal, so nothing
    // is written beside the file.
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(compareFileUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                     nullptr);
    if (code != SQLITE_OK) {
        reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    std::vector<std::vector<std::string>> rows;
    if (reason.empty() && readRows(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", 4, rows, reason)) {
        reason = compareSchema(rows);
    }
    rows.clear();
    if (reason.empty() && readRows(db, "PRAGMA integrity_check(1)", 1, rows, reason) &&
        (rows.size() != 1 || rows[0][0] != "ok")) {
        reason = "integrity check failed: " + (rows.empty() ? std::string() : rows[0][0]);
    }
    sqlite3_close(db);
    return reason;
}

}  // namespace

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    if (argc != 2) {
        std::fputs("usage: vistrel-compare-check FILE\n", stderr);
        return 2;
    }
    // A crash here is an answer, not something to keep.
    prctl(PR_SET_DUMPABLE, 0);

    const std::string reason = check(argv[1]);
    if (reason.empty()) {
        return 0;
    }
    std::fputs(reason.c_str(), stdout);
    return 1;
}
