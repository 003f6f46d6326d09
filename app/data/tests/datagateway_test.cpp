/*
 * Exercises DataGateway against a real SQLite file named results.sqlite in a fresh temporary
 * directory. It covers schema creation and versioning, metadata and test selections, sessions and
 * result groups, foreign keys, server messages, savepoints, the busy timeout, error codes and
 * resource loading. The fixture opens the gateway in SetUp, and most tests then look behind it
 * with a separate dbtest::Connection on the same file to check what was really written. Failures
 * reach the tests as DatabaseException, whose code codeOf returns, with -1 meaning no exception.
 * Tests that need other setup build their own TempDir and DataGateway.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "databaseexception.h"
#include "databasetestsupport.h"
#include "datagateway.h"
#include "savepoint.h"

using dbtest::codeOf;
using dbtest::Connection;
using dbtest::jsonOf;
using dbtest::makeGroup;
using dbtest::makeResult;
using dbtest::TempDir;

namespace {

// Builds the Session value that storeSession and storeResults take; only the id, the finished flag
// and the configuration name are set.
Session makeSession(int64_t id, bool finished, const std::string& configuration) {
    Session session;
    session.setId(id);
    session.setFinished(finished);
    session.setConfigurationName(configuration);
    return session;
}

class DataGatewayTest : public ::testing::Test {
protected:
    // Each test starts from a new, empty database created by this open.
    void SetUp() override { gateway.open(dir.path()); }

    std::string path() const { return dir.file("results.sqlite"); }

    // dir is declared before gateway, so gateway is destroyed first and only then does TempDir
    // remove the directory holding its file.
    TempDir dir;
    DataGateway gateway;
};

TEST_F(DataGatewayTest, NewDatabaseHasTheFiveTablesAtVersion4) {
    Connection db(path());
    EXPECT_EQ(
        (std::vector<std::string>{"Metadata", "Results", "ServerMessages", "Sessions", "TestSelections"}),
        db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    // The version row stores its number in the second column and NULL in the third.
    EXPECT_EQ("version|4|NULL", db.value("SELECT * FROM Metadata"));
    EXPECT_EQ(4, gateway.getMetadata("version", 0));

    // A second open creates nothing new and keeps the one version row.
    const std::string schema = db.value("SELECT group_concat(sql, ';') FROM sqlite_master");
    // A second gateway on the same directory must neither re-create tables nor add a second
    // version row.
    DataGateway again;
    again.open(dir.path());
    EXPECT_EQ(schema, db.value("SELECT group_concat(sql, ';') FROM sqlite_master"));
    EXPECT_EQ("1", db.value("SELECT count(*) FROM Metadata"));
}

TEST_F(DataGatewayTest, MetadataAndSelectionsReadBack) {
    // An absent key returns the given default; of the two writes, the last one wins.
    EXPECT_EQ(7, gateway.getMetadata("hideDesktop", 7));
    gateway.setMetadata("hideDesktop", 1);
    gateway.setMetadata("hideDesktop", 0);
    EXPECT_EQ(0, gateway.getMetadata("hideDesktop", 7));

    gateway.setTestSelection("gl_4", true);
    gateway.setTestSelection("gl_alu_off", true);
    gateway.setTestSelection("gl_alu_off", false);
    auto selections = gateway.getTestSelections();
    // Sorted here so the comparison does not depend on the order the gateway reads rows in.
    // Setting "gl_alu_off" twice leaves one entry with the later value.
    std::sort(selections.begin(), selections.end());
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"gl_4", true}, {"gl_alu_off", false}}), selections);
}

TEST_F(DataGatewayTest, SessionsNewestFirstWithEmptyConfigurationStoredAsText) {
    gateway.storeSession(makeSession(1000, false, "GL 4.5"));
    gateway.storeSession(makeSession(3000, false, ""));
    gateway.storeSession(makeSession(2000, false, "ES 3.1"));
    // Storing id 1000 again replaces its row rather than adding one, so three sessions remain and
    // 1000 reads as finished.
    gateway.storeSession(makeSession(1000, true, "GL 4.5"));

    const std::vector<Session> sessions = gateway.getSessions();
    ASSERT_EQ(3u, sessions.size());
    // Sessions come back by descending id (3000, 2000, 1000), not in the order they were stored.
    EXPECT_EQ(3000, sessions[0].getId());
    EXPECT_EQ("", sessions[0].getConfigurationName());
    EXPECT_EQ(2000, sessions[1].getId());
    EXPECT_FALSE(sessions[1].isFinished());
    EXPECT_EQ(1000, sessions[2].getId());
    EXPECT_TRUE(sessions[2].isFinished());
    EXPECT_EQ("GL 4.5", sessions[2].getConfigurationName());

    Connection db(path());
    // The empty configuration name is stored as text, not NULL.
    EXPECT_EQ("text", db.value("SELECT typeof(configuration_name) FROM Sessions WHERE session_id = 3000"));
}

TEST_F(DataGatewayTest, ResultGroupsStoredOneRowPerResult) {
    gateway.storeSession(makeSession(1000, false, "cfg"));
    gateway.storeSession(makeSession(2000, false, "cfg"));
    const tfw::ResultGroup group =
        makeGroup({makeResult("a", 10.0), makeResult("b", 20.0), makeResult("c", 30.0)});
    // Each of the three results gets its own row, and every row reads back as the whole group, so
    // each of the three groups read equals the one stored and every row id is distinct.
    gateway.storeResults(makeSession(1000, false, "cfg"), group);
    gateway.storeResults(makeSession(2000, false, "cfg"), makeGroup({makeResult("a", 15.0)}));
    gateway.storeResults(makeSession(2000, false, "cfg"), makeGroup({}));

    const std::vector<tfw::ResultGroup> groups = gateway.getResultsForSession(1000);
    ASSERT_EQ(3u, groups.size());
    std::vector<int64_t> rowIds;
    for (const tfw::ResultGroup& read : groups) {
        EXPECT_EQ(jsonOf(group), jsonOf(read));
        rowIds.push_back(read.rowId);
    }
    std::sort(rowIds.begin(), rowIds.end());
    EXPECT_TRUE(std::unique(rowIds.begin(), rowIds.end()) == rowIds.end());

    EXPECT_EQ(jsonOf(group), jsonOf(gateway.getResult(rowIds[1])));
    EXPECT_EQ(rowIds[1], gateway.getResult(rowIds[1]).rowId);
    // An unknown row id gives a default ResultGroup instead of throwing.
    EXPECT_EQ(jsonOf(tfw::ResultGroup()), jsonOf(gateway.getResult(999999)));

    // One group per result id, from its best row: "a" scored 15 in session 2000.
    const std::vector<tfw::ResultGroup> best = gateway.getBestResults();
    ASSERT_EQ(3u, best.size());
    for (const tfw::ResultGroup& read : best) {
        // The only single-result group is session 2000's "a", whose 15 beats session 1000's 10.
        if (read.results.size() == 1) {
            EXPECT_EQ(15.0, read.results[0].score);
        }
    }
    EXPECT_TRUE(gateway.getResultsForSession(3000).empty());
}

TEST_F(DataGatewayTest, UnreadableRawTextStillGivesItsRow) {
    gateway.storeSession(makeSession(1000, false, "cfg"));
    Connection db(path());
    // Inserted through the raw connection so the gateway never serialised it.
    db.insertResult("broken", 1000, 1.0, "{ not json");

    const std::vector<tfw::ResultGroup> groups = gateway.getResultsForSession(1000);
    ASSERT_EQ(1u, groups.size());
    // Text that does not parse gives a group with no results, but the row still comes back with
    // its real row id.
    EXPECT_TRUE(groups[0].results.empty());
    EXPECT_NE(-1, groups[0].rowId);
}

TEST_F(DataGatewayTest, ForeignKeysGuardResultsAndSessions) {
    // A result needs its session: nothing of it is written.
    EXPECT_EQ(SQLITE_CONSTRAINT, codeOf([&] {
                  // The session 5 row does not exist yet, so the insert fails and the count below
                  // shows no partial write.
                  gateway.storeResults(makeSession(5, false, ""), makeGroup({makeResult("a", 1)}));
              }));
    Connection db(path());
    EXPECT_EQ("0", db.value("SELECT count(*) FROM Results"));

    gateway.storeSession(makeSession(5, false, ""));
    gateway.storeResults(makeSession(5, false, ""), makeGroup({makeResult("a", 1)}));
    // A session with results cannot go first.
    EXPECT_EQ(SQLITE_CONSTRAINT,
              sqlite3_exec(gateway.getDatabase(), "DELETE FROM Sessions", nullptr, nullptr, nullptr));
    // The direct DELETE fails because session 5 now has a result, so the session row survives.
    EXPECT_EQ("1", db.value("SELECT count(*) FROM Sessions"));
}

TEST_F(DataGatewayTest, ClearResultsKeepsSelectionsMessagesAndMetadata) {
    gateway.storeSession(makeSession(5, false, ""));
    gateway.storeResults(makeSession(5, false, ""), makeGroup({makeResult("a", 1), makeResult("b", 2)}));
    gateway.setTestSelection("gl_4", true);
    gateway.storeServerMessage("2024-01-01", "hello");
    gateway.setMetadata("hideDesktop", 1);

    gateway.clearResults();
    EXPECT_TRUE(gateway.getSessions().empty());
    EXPECT_TRUE(gateway.getBestResults().empty());
    EXPECT_EQ(1u, gateway.getTestSelections().size());
    // Returning true means the timestamp is still known, so clearResults kept the ServerMessages
    // table.
    EXPECT_TRUE(gateway.storeServerMessage("2024-01-01", "hello"));
    EXPECT_EQ(1, gateway.getMetadata("hideDesktop", 0));
}

TEST_F(DataGatewayTest, ServerMessagesTellWhetherTheyWereSeen) {
    // storeServerMessage returns whether the timestamp was already stored. A repeated timestamp
    // replaces the text, as the "second" row below shows.
    EXPECT_FALSE(gateway.storeServerMessage("2024-01-01T10:00", "first"));
    EXPECT_TRUE(gateway.storeServerMessage("2024-01-01T10:00", "second"));
    EXPECT_FALSE(gateway.storeServerMessage("2024-02-01T10:00", "other"));
    Connection db(path());
    EXPECT_EQ((std::vector<std::string>{"2024-01-01T10:00|second", "2024-02-01T10:00|other"}),
              db.rows("SELECT * FROM ServerMessages ORDER BY message_timestamp"));
}

TEST_F(DataGatewayTest, SavepointsRollBackUnlessReleased) {
    {
        // outer is released, so "kept" survives. inner is destroyed unreleased, which rolls back
        // "undone" even though outer is later released.
        Savepoint outer(gateway.getDatabase());
        gateway.setTestSelection("kept", true);
        {
            Savepoint inner(gateway.getDatabase());
            gateway.setTestSelection("undone", true);
        }
        outer.release();
    }
    {
        // Destroyed without release, so "dropped" is rolled back.
        Savepoint dropped(gateway.getDatabase());
        gateway.setTestSelection("dropped", true);
    }
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"kept", true}}), gateway.getTestSelections());

    // A failure inside an operation's own savepoint leaves nothing half done.
    gateway.storeSession(makeSession(5, false, ""));
    gateway.storeResults(makeSession(5, false, ""), makeGroup({makeResult("a", 1)}));
    Connection db(path());
    // The trigger makes every Sessions delete fail. A Results count still at one shows that
    // whatever clearResults had removed inside its savepoint was undone.
    db.exec("CREATE TRIGGER refuse BEFORE DELETE ON Sessions BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_EQ(SQLITE_CONSTRAINT, codeOf([&] { gateway.clearResults(); }));
    EXPECT_EQ("1", db.value("SELECT count(*) FROM Results"));
}

// An outside reader (a backup, the sqlcipher tool) holds a read transaction
// for 600 ms while the program stores a session: the busy timeout makes the
// write wait for it rather than fail at once.
TEST(DataGatewayBusyTest, AWriteWaitsForAReaderWithinTheBusyTimeout) {
    struct Case {
        int timeoutMs;
        int expectedCode;
    };
    // With the default timeout the write is expected to succeed (-1); with 100 ms it gives up with
    // SQLITE_BUSY before the reader commits.
    for (const Case& c : {Case{DataGateway::defaultBusyTimeoutMs, -1}, Case{100, SQLITE_BUSY}}) {
        SCOPED_TRACE(c.timeoutMs);
        TempDir dir;
        DataGateway gateway;
        gateway.open(dir.path());
        gateway.setBusyTimeout(c.timeoutMs);

        Connection reader(dir.file("results.sqlite"));
        // BEGIN followed by a SELECT keeps the reader's read transaction, and so its lock, open
        // until the COMMIT in the thread.
        reader.exec("BEGIN");
        EXPECT_EQ("0", reader.value("SELECT count(*) FROM Sessions"));
        std::thread release([&reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            reader.exec("COMMIT");
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(c.expectedCode, codeOf([&] { gateway.storeSession(makeSession(1000, true, "cfg")); }));
        const auto waited = std::chrono::steady_clock::now() - started;
        release.join();
        if (c.expectedCode == -1) {
            // The bound is below 600 ms because the thread's sleep starts before started is taken.
            EXPECT_GE(waited, std::chrono::milliseconds(500));
            EXPECT_EQ(1u, gateway.getSessions().size());
        } else {
            // The failed write leaves no session stored.
            EXPECT_TRUE(gateway.getSessions().empty());
        }
    }
}

TEST(DataGatewayErrors, CheckedCodesAndMissingConnection) {
    struct Case {
        int code;
        bool throws;
    };
    // 0, 100 and 101 are SQLITE_OK, SQLITE_ROW and SQLITE_DONE, which checkSqliteResult returns
    // unchanged. Any other code, -1 included, throws with sqlite3_errstr's text as the message.
    for (const Case& c : {Case{0, false}, Case{100, false}, Case{101, false}, Case{1, true}, Case{19, true},
                          Case{-1, true}}) {
        bool threw = false;
        try {
            EXPECT_EQ(c.code, checkSqliteResult(c.code));
        } catch (const DatabaseException& e) {
            threw = true;
            EXPECT_EQ(c.code, e.code());
            EXPECT_STREQ(sqlite3_errstr(c.code), e.what());
        }
        EXPECT_EQ(c.throws, threw) << c.code;
    }
    EXPECT_STREQ("constraint failed", DatabaseException(sqlite3_errstr(19), 19).what());

    DataGateway gateway;
    EXPECT_EQ(nullptr, gateway.getDatabase());
    // Without open there is no connection: gateway calls and a Savepoint on the null handle all
    // throw SQLITE_MISUSE.
    EXPECT_EQ(SQLITE_MISUSE, codeOf([&] { gateway.getSessions(); }));
    EXPECT_EQ(SQLITE_MISUSE, codeOf([&] { gateway.setMetadata("a", 1); }));
    EXPECT_EQ(SQLITE_MISUSE, codeOf([&] { Savepoint savepoint(gateway.getDatabase()); }));

    // The open fails: there is no such directory.
    EXPECT_EQ(SQLITE_CANTOPEN, codeOf([&] { gateway.open("/nonexistent/vistrel"); }));
    // A failed open leaves no half-open handle behind.
    EXPECT_EQ(nullptr, gateway.getDatabase());
}

// A folder under `root` whose results database path is `length` bytes long.
std::string folderForDatabasePath(const std::string& root, size_t length) {
    // Adds components until the total reaches length. For example, a remainder of 201 takes 198
    // bytes ("/" plus 198 makes 199) and then a final "/d" for the last 2.
    const std::string file = "/results.sqlite";
    std::string folder = root;
    // The root itself must be new, so each call gets its own tree.
    EXPECT_EQ(0, ::mkdir(folder.c_str(), 0700)) << folder;
    while (folder.size() + file.size() < length) {
        const size_t left = length - file.size() - folder.size();
        // Components of at most 200 bytes, none shorter than 2 ("/x").
        const size_t take = left > 202 ? 200 : left <= 200 ? left - 1 : left - 3;
        folder += "/" + std::string(take, 'd');
        EXPECT_EQ(0, ::mkdir(folder.c_str(), 0700)) << folder;
    }
    // Fails if the loop overshot or the root was already longer than length.
    EXPECT_EQ(length, folder.size() + file.size());
    return folder;
}

TEST(DataGatewayErrors, AnOpenThatFailsNamesTheFileAndATooLongPath) {
    auto failure = [](const std::string& folder) {
        try {
            // A DataGateway built only for this call, so each call opens from scratch; an empty
            // return means the open succeeded.
            DataGateway().open(folder);
        } catch (const DatabaseException& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // The message names the full database file, not just the folder that was given.
    EXPECT_EQ("unable to open database file /nonexistent/vistrel/results.sqlite", failure("/nonexistent/vistrel"));

    TempDir dir;
    // SQLite's file layer takes paths of mxPathname bytes; the journal adds
    // "-journal" to the database's.
    const size_t longest = static_cast<size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - 8;
    // A path of exactly longest bytes opens, and one byte more gives the too-long message with
    // both sizes.
    EXPECT_EQ("", failure(folderForDatabasePath(dir.path() + "/fits", longest)));
    const std::string tooLong = folderForDatabasePath(dir.path() + "/long", longest + 1);
    EXPECT_EQ("unable to open database file " + tooLong + "/results.sqlite: the path is too long (" +
                  std::to_string(longest + 1) + " bytes; the database takes " + std::to_string(longest) +
                  " at most)",
              failure(tooLong));
}

TEST(DataGatewayResources, EmbeddedFilesAndDescriptors) {
    DataGateway gateway;
    try {
        gateway.loadResource("no/such/file.json");
        ADD_FAILURE() << "no exception";
    } catch (const DatabaseException& e) {
        EXPECT_STREQ("Cannot load resource: no/such/file.json", e.what());
        // A missing resource throws with code 0, not an SQLite code.
        EXPECT_EQ(0, e.code());
    }
    const std::string list = gateway.loadResource("testlist_3.1.json");
#ifdef VISTREL_DATA_FILES_DIR
    // When the data directory is known at build time, the embedded resource must match the file on
    // disk byte for byte.
    EXPECT_EQ(dbtest::readFile(VISTREL_DATA_FILES_DIR "/testlist_3.1.json"), list);
#else
    EXPECT_FALSE(list.empty());
#endif

    const tfw::Descriptor descriptor = gateway.loadDescriptor("gl_4");
    EXPECT_EQ("gl_4", descriptor.test_id);
    // An unknown test id gives a default Descriptor instead of throwing.
    EXPECT_EQ(jsonOf(tfw::Descriptor()), jsonOf(gateway.loadDescriptor("gl_unknown")));
}

}  // namespace
