#pragma once

#include <stdexcept>
#include <string>

// An SQLite failure, or one of the gateway's own (code 0).
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(const std::string& message, int code);
    ~DatabaseException() override;

    int code() const { return code_; }

private:
    int code_;
};

// Lets SQLITE_OK, SQLITE_ROW and SQLITE_DONE through; any other code throws
// with SQLite's generic text, never the connection's detailed message.
int checkSqliteResult(int code);
