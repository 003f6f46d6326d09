/*
 * Builds results databases in the layouts of older schema versions with raw SQL through
 * dbtest::Connection. It then opens their folder with DataGateway and reads the file again to see
 * what the migration left. The tests cover the step from each of versions 0 to 3 up to 4, rows
 * whose raw text cannot be read, a file already newer than 4, and a migration that fails partway.
 * Each Connection is closed by its scope before the gateway opens the same file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "databaseexception.h"
#include "databasetestsupport.h"
#include "datagateway.h"

using dbtest::Connection;
using dbtest::jsonOf;
using dbtest::makeResult;
using dbtest::TempDir;

namespace {

// Each statement creates one of the names in allTables. Results is keyed on result and session
// together and refers to Sessions.
const char* const metadataTable =
    "CREATE TABLE 'Metadata' ('key' TEXT PRIMARY KEY NOT NULL, 'number' INTEGER, 'text' TEXT)";
const char* const sessionsTable =
    "CREATE TABLE 'Sessions' ('session_id' INTEGER PRIMARY KEY NOT NULL, 'is_finished' BOOLEAN NOT NULL, "
    "'configuration_name' TEXT NOT NULL)";
const char* const resultsTable =
    "CREATE TABLE 'Results' ('result_id' TEXT NOT NULL, 'session_id' INTEGER NOT NULL, 'score' DOUBLE NOT "
    "NULL, "
    "'raw' TEXT NOT NULL, PRIMARY KEY(result_id, session_id), FOREIGN KEY(session_id) REFERENCES "
    "Sessions(session_id))";
const char* const selectionsTable =
    "CREATE TABLE 'TestSelections' ('test_id' TEXT PRIMARY KEY NOT NULL, 'is_selected' INTEGER)";
const char* const messagesTable =
    "CREATE TABLE 'ServerMessages' ('message_timestamp' TEXT PRIMARY KEY NOT NULL, 'message' TEXT)";

// A results file as a program of that schema version left it. Version 0
// had no Metadata table; TestSelections came with 2, ServerMessages with 4.
void buildFixture(Connection& db, int version) {
    // Sessions and Results exist at every version. Session 1000 is finished and 2000 is not, and
    // the inserted results use both.
    db.exec(sessionsTable);
    db.exec(resultsTable);
    if (version >= 1) {
        db.exec(metadataTable);
        // The version is held in the number column, with text left NULL.
        db.exec("INSERT INTO Metadata VALUES ('version', " + std::to_string(version) + ", NULL)");
    }
    if (version >= 2) {
        db.exec(selectionsTable);
        db.exec("INSERT INTO TestSelections VALUES ('gl_4', 1)");
    }
    if (version >= 4) {
        db.exec(messagesTable);
    }
    db.exec("INSERT INTO Sessions VALUES (1000, 1, 'cfg')");
    db.exec("INSERT INTO Sessions VALUES (2000, 0, 'cfg')");
}

// The text a migrated row holds: the group of its one result, indented.
std::string groupText(const tfw::Result& result) {
    tfw::ResultGroup group;
    group.addResult(result);
    return group.toJson().toString(false);
}

std::vector<std::string> tables(Connection& db) {
    return db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
}

const std::vector<std::string> allTables = {"Metadata", "Results", "ServerMessages", "Sessions",
                                            "TestSelections"};

TEST(MigrationTest, OlderVersionsReachVersion4) {
    // Versions 0 to 3 are upgraded here; 4 is the current version, and a newer file is tested
    // separately.
    for (int version = 0; version <= 3; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        TempDir dir;
        const std::string oldA = jsonOf(makeResult("a", 10.5));
        const std::string oldB = jsonOf(makeResult("b", 20.0));
        {
            Connection db(dir.file("results.sqlite"));
            buildFixture(db, version);
            db.insertResult("a", 1000, 10.5, oldA);
            db.insertResult("b", 2000, 20.0, oldB);
        }

        DataGateway gateway;
        gateway.open(dir.path());

        Connection db(dir.file("results.sqlite"));
        // Every version ends with all five tables, so Metadata, TestSelections and ServerMessages
        // are created wherever they are absent.
        EXPECT_EQ(allTables, tables(db));
        EXPECT_EQ("4", db.value("SELECT number FROM Metadata WHERE key = 'version'"));
        // Rows come back as their columns joined by '|'. Ids, sessions and scores are untouched by
        // the rewrite.
        EXPECT_EQ((std::vector<std::string>{"a|1000|10.5", "b|2000|20.0"}),
                  db.rows("SELECT result_id, session_id, score FROM Results ORDER BY result_id"));
        const std::vector<std::string> raw = db.rows("SELECT raw FROM Results ORDER BY result_id");
        ASSERT_EQ(2u, raw.size());
        // Rows from versions 0 to 2 hold a single result and are rewritten as a group. Version 3
        // rows keep their text byte for byte.
        if (version < 3) {
            // Each row now holds the group of its one result.
            EXPECT_EQ(groupText(makeResult("a", 10.5)), raw[0]);
            EXPECT_EQ(groupText(makeResult("b", 20.0)), raw[1]);
            // Reading through the gateway shows the rewritten row as one group holding result "a".
            ASSERT_EQ(1u, gateway.getResultsForSession(1000).size());
            EXPECT_EQ("a", gateway.getResultsForSession(1000)[0].results.at(0).result_id);
        } else {
            EXPECT_EQ((std::vector<std::string>{oldA, oldB}), raw);
        }
        if (version >= 2) {
            // Existing test selections survive the upgrade.
            EXPECT_EQ("gl_4|1", db.value("SELECT * FROM TestSelections"));
        }
    }
}

TEST(MigrationTest, TextThatDoesNotReadKeepsItsRowAsItWas) {
    TempDir dir;
    {
        Connection db(dir.file("results.sqlite"));
        buildFixture(db, 1);
        // One row is not JSON at all and one is JSON without a result, to show that rows which
        // cannot be converted are kept while others are still converted.
        db.insertResult("broken", 1000, 3.0, "{ not json");
        db.insertResult("partial", 1000, 4.0, "{\"version\": 3}");
        db.insertResult("good", 1000, 5.0, jsonOf(makeResult("good", 5.0)));
    }
    DataGateway gateway;
    gateway.open(dir.path());

    Connection db(dir.file("results.sqlite"));
    EXPECT_EQ(
        (std::vector<std::string>{"broken|3.0|{ not json", "partial|4.0|{\"version\": 3}"}),
        db.rows("SELECT result_id, score, raw FROM Results WHERE result_id != 'good' ORDER BY result_id"));
    // A failed conversion must not leave a row with an empty result id behind.
    EXPECT_EQ("0", db.value("SELECT count(*) FROM Results WHERE result_id = ''"));
    EXPECT_EQ(groupText(makeResult("good", 5.0)),
              db.value("SELECT raw FROM Results WHERE result_id = 'good'"));
}

TEST(MigrationTest, NewerVersionIsNotStampedBack) {
    TempDir dir;
    {
        Connection db(dir.file("results.sqlite"));
        buildFixture(db, 5);
        // Raises the stored version to 5. The gateway must read it and leave it, not write 4 over
        // it.
        db.exec("UPDATE Metadata SET number = 5");
    }
    DataGateway gateway;
    gateway.open(dir.path());
    EXPECT_EQ(5, gateway.getMetadata("version", 0));
}

TEST(MigrationTest, FailedMigrationChangesNothing) {
    TempDir dir;
    const std::string oldA = jsonOf(makeResult("a", 1.0));
    {
        Connection db(dir.file("results.sqlite"));
        buildFixture(db, 1);
        db.insertResult("a", 1000, 1.0, oldA);
        // No session 9999: re-storing this row breaks the foreign key.
        db.insertResult("b", 9999, 2.0, jsonOf(makeResult("b", 2.0)));
    }
    DataGateway gateway;
    try {
        gateway.open(dir.path());
        // Reached only if open did not throw.
        ADD_FAILURE() << "no exception";
    } catch (const DatabaseException& e) {
        // The code carried by DatabaseException is SQLite's constraint result.
        EXPECT_EQ(SQLITE_CONSTRAINT, e.code());
    }
    Connection db(dir.file("results.sqlite"));
    // Version 1, no new tables and the unchanged raw text of "a" show the whole migration was
    // undone, including any row it had already converted.
    EXPECT_EQ("1", db.value("SELECT number FROM Metadata WHERE key = 'version'"));
    EXPECT_EQ((std::vector<std::string>{"Metadata", "Results", "Sessions"}), tables(db));
    EXPECT_TRUE(db.value("SELECT raw FROM Results WHERE result_id = 'a'") == oldA);
}

}  // namespace
