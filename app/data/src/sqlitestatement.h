#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Finalized by its deleter on every path, exceptions included.
using Statement = std::shared_ptr<sqlite3_stmt>;

// Throws DatabaseException with SQLite's misuse code when there is no
// connection, as SQLite itself would for a null handle.
void requireConnection(sqlite3* db);

Statement prepareStatement(sqlite3* db, const char* sql);
// Runs statements that return no rows.
void executeStatement(sqlite3* db, const char* sql);

void bindText(const Statement& statement, int index, const std::string& text);
void bindInt(const Statement& statement, int index, int value);
void bindInt64(const Statement& statement, int index, int64_t value);
void bindDouble(const Statement& statement, int index, double value);
void bindNull(const Statement& statement, int index);
// Checked; returns true for a row, false when done.
bool stepStatement(const Statement& statement);
void resetStatement(const Statement& statement);

// The empty text for NULL.
std::string columnText(const Statement& statement, int column);
