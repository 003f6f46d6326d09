#pragma once

struct sqlite3;

// Undoes every write made since it was opened unless released. All
// savepoints share the name sp and nest: SQLite applies RELEASE and
// ROLLBACK TO to the innermost one of that name.
class Savepoint {
public:
    explicit Savepoint(sqlite3* db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();

private:
    sqlite3* db;
    bool released = false;
};
