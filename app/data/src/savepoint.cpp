#include "savepoint.h"

#include <sqlite3.h>

#include "sqlitestatement.h"

Savepoint::Savepoint(sqlite3* db) : db(db) {
    executeStatement(db, "SAVEPOINT sp");
}

Savepoint::~Savepoint() {
    if (!released) {
        // A destructor must not throw; a failed rollback leaves nothing better to do.
        sqlite3_exec(db, "ROLLBACK TO sp", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE sp", nullptr, nullptr, nullptr);
    }
}

void Savepoint::release() {
    executeStatement(db, "RELEASE sp");
    released = true;
}
