/*
 * Carries an SQLite or gateway failure code beside its message; checkSqliteResult turns any code
 * other than success into one.
 */
#include "databaseexception.h"

#include <sqlite3.h>

DatabaseException::DatabaseException(const std::string& message, int code)
    : std::runtime_error(message), code_(code) {}

DatabaseException::~DatabaseException() = default;

int checkSqliteResult(int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) {
        return code;
    }
    const char* text = sqlite3_errstr(code);
    throw DatabaseException(text != nullptr ? text : "unknown error", code);
}
