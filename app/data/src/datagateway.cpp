/*
 * Keeps the results database. It opens the database in a directory, creates or upgrades its tables
 * under one savepoint, and stores and reads sessions, results, test selections, server messages
 * and metadata. Private holds the shared connection, the interrupt flag read by compare queries,
 * the busy timeout applied at each open, the directory of the latest open, and the name under
 * which an unreadable file was kept. When an open or check fails because the database is
 * unreadable, the file is set aside and a new one is opened, but only if the instance lock is held
 * here. A result row's raw column holds the JSON of its whole group.
 */
#include "datagateway.h"

#include <sqlite3.h>

#include <cstring>
#include <exception>

#include "databaseexception.h"
#include "embeddedfiles.h"
#include "error.h"
#include "format.h"
#include "instancelock.h"
#include "json/jsonvalue.h"
#include "log.h"
#include "result.h"
#include "savepoint.h"
#include "sqlitestatement.h"
#include "unreadabledatabase.h"

struct DataGateway::Private {
    std::shared_ptr<sqlite3> connection;
    // Set by interruptQueries; the compare queries' progress handler reads it to stop a running
    // read.
    std::atomic<bool> queriesInterrupted{false};
    // Kept so that each openDatabase applies it to the new connection.
    int busyTimeoutMs = DataGateway::defaultBusyTimeoutMs;
    // Of the latest open.
    std::string directory;
    // Empty unless the latest open or check set a file aside.
    std::string keptUnreadableFile;
};

namespace {

// Written to Metadata; initializeSchema runs every step whose bound is at or above the stored
// version.
const int schemaVersion = 4;

const char* const createMetadata =
    "CREATE TABLE IF NOT EXISTS 'Metadata' (     'key' TEXT PRIMARY KEY NOT NULL,     'number' INTEGER,     "
    "'text' TEXT )";
const char* const createSessions =
    "CREATE TABLE IF NOT EXISTS 'Sessions' (     'session_id' INTEGER PRIMARY KEY NOT NULL,     "
    "'is_finished' "
    "BOOLEAN NOT NULL,     'configuration_name' TEXT NOT NULL )";
const char* const createResults =
    "CREATE TABLE IF NOT EXISTS 'Results' (     'result_id' TEXT NOT NULL,     'session_id' INTEGER NOT "
    "NULL,     "
    "'score' DOUBLE NOT NULL,     'raw' TEXT NOT NULL,     PRIMARY KEY(result_id, session_id),     FOREIGN "
    "KEY(session_id) REFERENCES Sessions(session_id) )";
const char* const createTestSelections =
    "CREATE TABLE IF NOT EXISTS 'TestSelections' (     'test_id' TEXT PRIMARY KEY NOT NULL,     "
    "'is_selected' "
    "INTEGER )";
const char* const createServerMessages =
    "CREATE TABLE IF NOT EXISTS 'ServerMessages' (     'message_timestamp' TEXT PRIMARY KEY NOT NULL,     "
    "'message' TEXT )";

const char* const insertMetadata = "INSERT OR REPLACE INTO Metadata VALUES(?, ?, ?)";

// Row with ROWID in column 0 and raw in column 1. A text that does not read
// still gives a group, so that a query never loses a row.
tfw::ResultGroup readResultGroup(const Statement& statement) {
    // Read before parsing so that rowId is set even when the text does not parse.
    const std::string text = columnText(statement, 1);
    tfw::ResultGroup group;
    group.rowId = sqlite3_column_int64(statement.get(), 0);
    try {
        qel::JsonValue json;
        json.parse(text.c_str(), qel::throwOnError);
        group.fromJson(json);
    } catch (const std::exception&) {
    }
    return group;
}

std::vector<tfw::ResultGroup> readResultGroups(const Statement& statement) {
    std::vector<tfw::ResultGroup> groups;
    while (stepStatement(statement)) {
        groups.push_back(readResultGroup(statement));
    }
    return groups;
}

int readSchemaVersion(sqlite3* db) {
    try {
        Statement statement = prepareStatement(db, "SELECT number FROM Metadata WHERE key = 'version'");
        // A missing version row gives 0, so the database is taken as new.
        return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0) : 0;
    } catch (const DatabaseException&) {
        // No Metadata table yet.
        return 0;
    }
}

// Throws DatabaseException code SQLITE_CORRUPT with the first problem found.
void quickCheck(sqlite3* db) {
    Statement statement = prepareStatement(db, "PRAGMA quick_check");
    // A check that returns no row gives an empty verdict, which fails too.
    const std::string verdict = stepStatement(statement) ? columnText(statement, 0) : std::string();
    if (verdict != "ok") {
        throw DatabaseException("The results database failed its check: " + verdict, SQLITE_CORRUPT);
    }
}

// Why a database file could not be opened, naming it. SQLite opens no
// database whose journal's path ("-journal" added) would be longer than its
// file system layer takes.
std::string openFailure(const std::string& path, int code) {
    const std::string failure = std::string(sqlite3_errstr(code)) + " " + path;
    const sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    // The limit is the layer's mxPathname less the 8 bytes of "-journal"; for a layer taking 512,
    // a path of 505 bytes or more gets the extra text.
    const size_t longest = files != nullptr ? static_cast<size_t>(files->mxPathname) - std::strlen("-journal") : 0;
    if (code == SQLITE_CANTOPEN && files != nullptr && path.size() > longest) {
        return failure + ": the path is too long (" + std::to_string(path.size()) + " bytes; the database takes " +
               std::to_string(longest) + " at most)";
    }
    return failure;
}

}  // namespace

DataGateway::DataGateway() : d(new Private) {}

DataGateway::~DataGateway() = default;

sqlite3* DataGateway::getDatabase() const {
    return d->connection.get();
}

void DataGateway::interruptQueries() {
    d->queriesInterrupted.store(true);
}

const std::atomic<bool>& DataGateway::queriesInterrupted() const {
    return d->queriesInterrupted;
}

void DataGateway::open(const std::string& directory) {
    // Both steps form the attempt and also the reopen after a set-aside, so a fresh file gets its
    // schema.
    openOrSetAside(directory, [this, &directory] {
        openDatabase(directory + "/results.sqlite");
        initializeSchema();
    });
}

void DataGateway::openOrSetAside(const std::string& directory, const std::function<void()>& openFiles) {
    d->directory = directory;
    // The same function opens the first time and reopens after the file is set aside.
    setAsideIfUnreadable(openFiles, openFiles);
}

void DataGateway::checkDatabase() {
    // The check runs on the open connection; if it fails and may set aside, the whole directory is
    // opened again, which makes a new database.
    setAsideIfUnreadable([this] { quickCheck(getDatabase()); }, [this] { open(d->directory); });
}

void DataGateway::setAsideIfUnreadable(const std::function<void()>& attempt, const std::function<void()>& reopen) {
    // Cleared first so that a successful attempt never reports an older set-aside.
    d->keptUnreadableFile.clear();
    try {
        attempt();
        return;
    } catch (const DatabaseException& e) {
        if (!maySetAside(e)) {
            throw;
        }
    }
    // Runs after the handler has ended; keptUnreadableFile is set only once reopen returns, so a
    // reopen that throws leaves it empty.
    const std::string kept = setAside();
    reopen();
    d->keptUnreadableFile = kept;
}

const std::string& DataGateway::keptUnreadableFile() const {
    return d->keptUnreadableFile;
}

bool DataGateway::maySetAside(const DatabaseException& error) const {
    if (!isUnreadableDatabase(error)) {
        return false;
    }
    // Logged before the lock test, so the warning appears even when the file is left alone.
    qel::log::write(qel::log::eWarn, qel::format("Results database unreadable: %s") % error.what());
    // A program that only shares the folder leaves its files to their owner.
    return InstanceLock::isHeldHere(d->directory);
}

std::string DataGateway::setAside() {
    // The gateway drops its connection before the file is set aside.
    d->connection.reset();
    const std::string kept = setAsideUnreadableDatabase(d->directory);
    qel::log::write(qel::log::eWarn, qel::format("Results database kept as %s; a new one is made") % kept);
    return kept;
}

void DataGateway::setBusyTimeout(int milliseconds) {
    // Stored even without a connection, so the next open applies it.
    d->busyTimeoutMs = milliseconds;
    if (d->connection) {
        sqlite3_busy_timeout(d->connection.get(), milliseconds);
    }
}

void DataGateway::openDatabase(const std::string& path) {
    sqlite3* raw = nullptr;
    // URI names are enabled for the read-only attach of the compare database.
    const int code = sqlite3_open_v2(path.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    // Wrapped before the code is checked because SQLite usually returns a handle even on failure,
    // and that handle must be closed.
    std::shared_ptr<sqlite3> connection(raw, sqlite3_close);
    if (code != SQLITE_OK) {
        throw DatabaseException(openFailure(path, code), code);
    }
    sqlite3_busy_timeout(raw, d->busyTimeoutMs);
    // SQLite enforces foreign keys per connection and leaves them off by default; this makes
    // Results rows need their Sessions row.
    executeStatement(raw, "PRAGMA foreign_keys = ON");
    // Stored only after setup succeeds; on a throw the local pointer closes the new handle and the
    // previous connection stays.
    d->connection = connection;
}

void DataGateway::initializeSchema() {
    sqlite3* db = getDatabase();
    // Every creation, migration and the version write happen between the savepoint and its
    // release.
    Savepoint savepoint(db);
    const int version = readSchemaVersion(db);

    // The bounds cascade: version 0 runs every step, version 2 creates ServerMessages, migrates
    // raw and writes the version, version 3 only creates ServerMessages and writes it, and version
    // 4 runs nothing.
    if (version <= 0) {
        executeStatement(db, createMetadata);
        executeStatement(db, createSessions);
        executeStatement(db, createResults);
    }
    if (version <= 1) {
        executeStatement(db, createTestSelections);
    }
    if (version <= 3) {
        executeStatement(db, createServerMessages);
    }

    if (version <= 2) {
        // Before version 3 a row's raw held one result rather than its group.
        std::vector<std::pair<Session, tfw::ResultGroup>> groups;
        Statement statement = prepareStatement(db, "SELECT session_id, raw FROM Results");
        while (stepStatement(statement)) {
            tfw::Result result;
            try {
                qel::JsonValue json;
                json.parse(columnText(statement, 1).c_str(), qel::throwOnError);
                result.fromJson(json);
            } catch (const std::exception&) {
                // Keep the old text rather than store a made-up result beside it.
                continue;
            }
            Session session;
            session.setId(sqlite3_column_int64(statement.get(), 0));
            tfw::ResultGroup group;
            group.addResult(result);
            groups.emplace_back(session, group);
        }
        // The read is finished before storeResults writes to the same table, and all rows are
        // collected first for that reason.
        statement.reset();
        for (const auto& entry : groups) {
            storeResults(entry.first, entry.second);
        }
    }

    // A newer program's database keeps its own version.
    if (version < schemaVersion) {
        Statement statement = prepareStatement(db, insertMetadata);
        bindText(statement, 1, "version");
        bindInt(statement, 2, schemaVersion);
        bindNull(statement, 3);
        stepStatement(statement);
    }
    savepoint.release();
}

void DataGateway::setMetadata(const std::string& key, int value) {
    Statement statement = prepareStatement(getDatabase(), insertMetadata);
    bindText(statement, 1, key);
    bindInt(statement, 2, value);
    bindNull(statement, 3);
    stepStatement(statement);
}

int DataGateway::getMetadata(const std::string& key, int defaultValue) {
    Statement statement = prepareStatement(getDatabase(), "SELECT number FROM Metadata WHERE key = ?");
    bindText(statement, 1, key);
    // Any outcome other than a row, including a failed step, gives defaultValue instead of
    // throwing.
    if (sqlite3_step(statement.get()) == SQLITE_ROW) {
        return sqlite3_column_int(statement.get(), 0);
    }
    return defaultValue;
}

void DataGateway::clearResults() {
    sqlite3* db = getDatabase();
    // Both deletes commit together, or neither does.
    Savepoint savepoint(db);
    // Results first: they refer to their sessions.
    executeStatement(db, "DELETE FROM Results");
    executeStatement(db, "DELETE FROM Sessions");
    savepoint.release();
}

void DataGateway::storeResults(const Session& session, const tfw::ResultGroup& group) {
    Statement statement =
        prepareStatement(getDatabase(), "INSERT OR REPLACE INTO Results VALUES (?, ?, ?, ?)");
    // Serialised once: every result of the group stores the same text under its own result_id, so
    // any one of its rows gives back the whole group.
    const std::string raw = group.toJson().toString(false);
    for (const tfw::Result& result : group.results) {
        // The one prepared statement is reused for each result of the group.
        resetStatement(statement);
        bindText(statement, 1, result.result_id);
        bindInt64(statement, 2, session.getId());
        bindDouble(statement, 3, result.score);
        bindText(statement, 4, raw);
        stepStatement(statement);
    }
}

void DataGateway::storeSession(const Session& session) {
    Statement statement = prepareStatement(getDatabase(), "INSERT OR REPLACE INTO Sessions VALUES (?, ?, ?)");
    bindInt64(statement, 1, session.getId());
    bindInt(statement, 2, session.isFinished() ? 1 : 0);
    // The column is NOT NULL: an unnamed configuration is the empty text.
    bindText(statement, 3, session.getConfigurationName());
    stepStatement(statement);
}

void DataGateway::setTestSelection(const std::string& testId, bool selected) {
    Statement statement =
        prepareStatement(getDatabase(), "INSERT OR REPLACE INTO TestSelections VALUES(?, ?)");
    bindText(statement, 1, testId);
    bindInt(statement, 2, selected ? 1 : 0);
    stepStatement(statement);
}

bool DataGateway::storeServerMessage(const std::string& timestamp, const std::string& message) {
    sqlite3* db = getDatabase();
    Savepoint savepoint(db);
    Statement select = prepareStatement(db, "SELECT * FROM ServerMessages WHERE message_timestamp = ?");
    bindText(select, 1, timestamp);
    // Looked up before the insert, so the return says whether this timestamp was already stored;
    // the message is replaced either way.
    const bool known = stepStatement(select);
    select.reset();

    Statement insert = prepareStatement(db, "INSERT OR REPLACE INTO ServerMessages VALUES(?, ?)");
    bindText(insert, 1, timestamp);
    bindText(insert, 2, message);
    stepStatement(insert);
    insert.reset();
    savepoint.release();
    return known;
}

std::vector<std::pair<std::string, bool>> DataGateway::getTestSelections() {
    Statement statement = prepareStatement(getDatabase(), "SELECT test_id, is_selected FROM TestSelections");
    std::vector<std::pair<std::string, bool>> selections;
    while (stepStatement(statement)) {
        selections.emplace_back(columnText(statement, 0), sqlite3_column_int(statement.get(), 1) != 0);
    }
    return selections;
}

std::vector<Session> DataGateway::getSessions() {
    // Newest id first; the columns are read by position: id, finished flag, configuration name.
    Statement statement = prepareStatement(getDatabase(), "SELECT * FROM Sessions ORDER BY session_id DESC");
    std::vector<Session> sessions;
    while (stepStatement(statement)) {
        Session session;
        session.setId(sqlite3_column_int64(statement.get(), 0));
        session.setFinished(sqlite3_column_int(statement.get(), 1) != 0);
        session.setConfigurationName(columnText(statement, 2));
        sessions.push_back(session);
    }
    return sessions;
}

std::vector<tfw::ResultGroup> DataGateway::getResultsForSession(int64_t sessionId) {
    Statement statement =
        prepareStatement(getDatabase(), "SELECT ROWID, raw FROM Results WHERE session_id = ?");
    bindInt64(statement, 1, sessionId);
    return readResultGroups(statement);
}

std::vector<tfw::ResultGroup> DataGateway::getBestResults() {
    // SQLite takes the bare columns from the row that holds the maximum.
    Statement statement =
        prepareStatement(getDatabase(), "SELECT ROWID, raw, MAX(score) FROM Results GROUP BY result_id");
    return readResultGroups(statement);
}

tfw::ResultGroup DataGateway::getResult(int64_t rowId) {
    Statement statement = prepareStatement(getDatabase(), "SELECT ROWID, raw FROM Results WHERE ROWID = ?");
    bindInt64(statement, 1, rowId);
    // An unknown rowId gives a default group.
    return stepStatement(statement) ? readResultGroup(statement) : tfw::ResultGroup();
}

std::string DataGateway::loadResource(const std::string& name) {
    int size = 0;
    const void* data = findEmbeddedResource(name.c_str(), &size);
    if (data == nullptr) {
        // Code 0 marks a gateway failure rather than an SQLite one.
        throw DatabaseException("Cannot load resource: " + name, 0);
    }
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

tfw::Descriptor DataGateway::loadDescriptor(const std::string& testId) {
    tfw::Descriptor descriptor;
    // No size is asked for, since parsing stops at the trailing zero byte; a missing file gives
    // the default descriptor.
    const void* data = findEmbeddedResource(("config/" + testId + ".json").c_str(), nullptr);
    if (data == nullptr) {
        return descriptor;
    }
    try {
        qel::JsonValue json;
        // Every embedded file is followed by a zero byte.
        json.parse(static_cast<const char*>(data), qel::throwOnError);
        descriptor.fromJson(json);
    } catch (const std::exception&) {
    }
    return descriptor;
}
