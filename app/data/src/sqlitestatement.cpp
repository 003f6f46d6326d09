/*
 * Thin wrappers over the SQLite C API that pass every result code through checkSqliteResult, so
 * callers only make checked calls. A statement is held in a shared_ptr with sqlite3_finalize as
 * its deleter. Binding, stepping, resetting and reading columns all act on that one handle.
 */
#include "sqlitestatement.h"

#include <sqlite3.h>

#include "databaseexception.h"

void requireConnection(sqlite3* db) {
    if (db == nullptr) {
        // SQLITE_MISUSE goes through the same check, so a missing connection is reported the way
        // SQLite's own errors are.
        checkSqliteResult(SQLITE_MISUSE);
    }
}

Statement prepareStatement(sqlite3* db, const char* sql) {
    requireConnection(db);
    sqlite3_stmt* raw = nullptr;
    // With -1, SQLite reads sql up to its NUL. The tail is not requested, so only the first
    // statement in sql is prepared.
    const int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // shared_ptr finalizes the handle itself when its own allocation fails.
    Statement statement(raw, sqlite3_finalize);
    checkSqliteResult(code);
    return statement;
}

void executeStatement(sqlite3* db, const char* sql) {
    requireConnection(db);
    checkSqliteResult(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

void bindText(const Statement& statement, int index, const std::string& text) {
    // Passing the byte size keeps embedded NUL bytes. SQLITE_TRANSIENT makes SQLite copy the text,
    // so the string need not outlive the call.
    checkSqliteResult(sqlite3_bind_text(statement.get(), index, text.data(), static_cast<int>(text.size()),
                                        SQLITE_TRANSIENT));
}

void bindInt(const Statement& statement, int index, int value) {
    checkSqliteResult(sqlite3_bind_int(statement.get(), index, value));
}

void bindInt64(const Statement& statement, int index, int64_t value) {
    checkSqliteResult(sqlite3_bind_int64(statement.get(), index, value));
}

void bindDouble(const Statement& statement, int index, double value) {
    checkSqliteResult(sqlite3_bind_double(statement.get(), index, value));
}

void bindNull(const Statement& statement, int index) {
    checkSqliteResult(sqlite3_bind_null(statement.get(), index));
}

bool stepStatement(const Statement& statement) {
    // SQLITE_DONE gives false; any error code is handled by the check before the comparison.
    return checkSqliteResult(sqlite3_step(statement.get())) == SQLITE_ROW;
}

void resetStatement(const Statement& statement) {
    checkSqliteResult(sqlite3_reset(statement.get()));
}

std::string columnText(const Statement& statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement.get(), column);
    if (text == nullptr) {
        return std::string();
    }
    // The length is read after sqlite3_column_text, so it counts the bytes of that text form,
    // embedded NULs included.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement.get(), column)));
}
