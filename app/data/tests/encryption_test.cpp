/*
 * These tests check CommunityDataGateway's encrypted results database, from creating the
 * installation key with loadDatabaseKey through opening a new encrypted file and rejecting a wrong
 * key. They also convert a plain results.sqlite, of the current or an older version, into an
 * encrypted one, via a temporary encrypted.sqlite that must never be left behind. Plain files are
 * built with DataGateway or a raw Connection. Results are inspected with a separately keyed
 * Connection, whose dump of every row is compared before and after conversion. Each test works in
 * its own TempDir. A final test reads a file through the system sqlcipher shell.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "communitydatagateway.h"
#include "databaseexception.h"
#include "databasekey.h"
#include "databasetestsupport.h"
#include "datagateway.h"

using dbtest::Connection;
using dbtest::exists;
using dbtest::makeGroup;
using dbtest::makeResult;
using dbtest::readFile;
using dbtest::TempDir;
using dbtest::testKey;
using dbtest::writeFile;

namespace {

bool startsPlain(const std::string& path) {
    // Compares the 16-byte header of an unencrypted SQLite file, including its trailing NUL, hence
    // the explicit length. A shorter or encrypted file does not match.
    return readFile(path).compare(0, 16, std::string("SQLite format 3\0", 16)) == 0;
}

// Our own keyed connection, to look at an encrypted file behind the gateway.
void useKey(Connection& db, const std::string& key) {
    // rawKeyText yields x'…' hex text. Inside double quotes SQLCipher takes it as a raw key rather
    // than a passphrase to derive one from.
    db.exec("PRAGMA key = \"" + rawKeyText(key) + "\"");
}

// Every row of every table the program writes.
std::vector<std::string> contents(Connection& db) {
    std::vector<std::string> all;
    for (const char* table : {"Metadata", "Sessions", "Results", "TestSelections", "ServerMessages"}) {
        // ORDER BY 1, 2 makes the row order independent of storage order, so dumps of two files
        // can be compared as vectors. ServerMessages exists only in version 4, so this is used
        // only on version-4 files.
        for (const std::string& row : db.rows(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2")) {
            all.push_back(std::string(table) + ": " + row);
        }
    }
    return all;
}

Session makeSession(int64_t id, const std::string& configuration) {
    Session session;
    session.setId(id);
    session.setFinished(true);
    session.setConfigurationName(configuration);
    return session;
}

// A plain version-4 file with a row in every table.
void buildPlainDatabase(const TempDir& dir) {
    DataGateway plain;
    plain.open(dir.path());
    plain.storeSession(makeSession(1000, "GL 4.5"));
    plain.storeSession(makeSession(2000, ""));
    // Only the session id of the passed session matters here; the configuration name is left
    // empty.
    plain.storeResults(makeSession(1000, ""), makeGroup({makeResult("a", 1.5), makeResult("b", 2.5)}));
    plain.storeResults(makeSession(2000, ""), makeGroup({makeResult("a", 3.5)}));
    plain.setTestSelection("gl_4", true);
    plain.storeServerMessage("2024-01-01", "hello");
    plain.setMetadata("hideDesktop", 1);
}

// Returns the DatabaseException code, or -1 when open succeeds, so a successful open can never
// equal SQLITE_NOTADB (26).
int codeOf(DataGateway& gateway, const std::string& directory) {
    try {
        gateway.open(directory);
    } catch (const DatabaseException& e) {
        return e.code();
    }
    return -1;
}

TEST(DatabaseKeyTest, MadeOnceWithOwnerOnlyAccess) {
    TempDir dir;
    const std::string path = dir.file(databaseKeyFileName);
    // A leftover temporary file must be removed, not reused as the key.
    writeFile(path + ".new", "left by a crash");

    const std::string key = loadDatabaseKey(dir.path());
    ASSERT_EQ(databaseKeySize, key.size());
    EXPECT_EQ(key, readFile(path));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_FALSE(exists(path + ".new"));

    EXPECT_EQ(key, loadDatabaseKey(dir.path()));
    TempDir other;
    EXPECT_NE(key, loadDatabaseKey(other.path()));

    // A key file of the wrong size is reported, never replaced.
    writeFile(path, key.substr(0, 31));
    EXPECT_THROW(loadDatabaseKey(dir.path()), std::runtime_error);
    EXPECT_EQ(key.substr(0, 31), readFile(path));

    EXPECT_EQ("x'00ff10'", rawKeyText(std::string("\x00\xff\x10", 3)));
    // "x'", 64 hex digits and "'": a 32-byte key is two hex digits per byte, as the three-byte
    // example above shows.
    EXPECT_EQ(2u + 64u + 1u, rawKeyText(key).size());
}

TEST(EncryptionTest, NewDatabaseIsEncryptedAndReopens) {
    TempDir dir;
    {
        CommunityDataGateway gateway(testKey());
        gateway.open(dir.path());
        gateway.storeSession(makeSession(1000, "cfg"));
        gateway.setTestSelection("gl_4", true);
    }
    const std::string path = dir.file("results.sqlite");
    EXPECT_FALSE(startsPlain(path));
    // Creating a new database leaves no temporary conversion file behind.
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite")));

    CommunityDataGateway again(testKey());
    again.open(dir.path());
    EXPECT_EQ(4, again.getMetadata("version", 0));
    ASSERT_EQ(1u, again.getSessions().size());
    EXPECT_EQ(1u, again.getTestSelections().size());

    Connection keyed(path);
    useKey(keyed, testKey());
    // The page size is read through our own keyed connection, so it reflects the file rather than
    // the gateway's settings.
    EXPECT_EQ("1024", keyed.value("PRAGMA cipher_page_size"));
}

TEST(EncryptionTest, WrongKeyFailsWithCode26) {
    TempDir dir;
    {
        CommunityDataGateway gateway(testKey('a'));
        gateway.open(dir.path());
    }
    const std::string before = readFile(dir.file("results.sqlite"));
    CommunityDataGateway wrong(testKey('b'));
    // A different key and no key at all (plain DataGateway) both fail with SQLITE_NOTADB, and the
    // file's bytes stay unchanged.
    EXPECT_EQ(SQLITE_NOTADB, codeOf(wrong, dir.path()));
    DataGateway plain;
    EXPECT_EQ(SQLITE_NOTADB, codeOf(plain, dir.path()));
    EXPECT_EQ(before, readFile(dir.file("results.sqlite")));
}

TEST(EncryptionTest, PlainFileIsConvertedWithEveryRow) {
    TempDir dir;
    buildPlainDatabase(dir);
    std::vector<std::string> before;
    {
        Connection db(dir.file("results.sqlite"));
        before = contents(db);
    }
    ASSERT_EQ(9u, before.size());

    CommunityDataGateway gateway(testKey());
    gateway.open(dir.path());
    EXPECT_FALSE(startsPlain(dir.file("results.sqlite")));
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite")));
    // Three results in total: two in session 1000 and one in session 2000.
    EXPECT_EQ(3u, gateway.getResultsForSession(1000).size() + gateway.getResultsForSession(2000).size());

    Connection keyed(dir.file("results.sqlite"));
    useKey(keyed, testKey());
    // Every row of every table survives conversion unchanged.
    EXPECT_EQ(before, contents(keyed));
}

TEST(EncryptionTest, PlainOldVersionIsConvertedThenMigrated) {
    TempDir dir;
    {
        Connection db(dir.file("results.sqlite"));
        // A version-2 schema without the ServerMessages table. It must first be converted to
        // encrypted form, then migrated to version 4.
        db.exec(
            "CREATE TABLE 'Metadata' ('key' TEXT PRIMARY KEY NOT NULL, 'number' INTEGER, 'text' TEXT);"
            "CREATE TABLE 'Sessions' ('session_id' INTEGER PRIMARY KEY NOT NULL, 'is_finished' BOOLEAN NOT "
            "NULL, 'configuration_name' TEXT NOT NULL);"
            "CREATE TABLE 'Results' ('result_id' TEXT NOT NULL, 'session_id' INTEGER NOT NULL, 'score' "
            "DOUBLE "
            "NOT NULL, 'raw' TEXT NOT NULL, PRIMARY KEY(result_id, session_id));"
            "CREATE TABLE 'TestSelections' ('test_id' TEXT PRIMARY KEY NOT NULL, 'is_selected' INTEGER);"
            "INSERT INTO Metadata VALUES ('version', 2, NULL);"
            "INSERT INTO Sessions VALUES (1000, 1, 'cfg');");
        db.insertResult("a", 1000, 4.0, dbtest::jsonOf(makeResult("a", 4.0)));
    }
    CommunityDataGateway gateway(testKey());
    gateway.open(dir.path());
    EXPECT_FALSE(startsPlain(dir.file("results.sqlite")));
    EXPECT_EQ(4, gateway.getMetadata("version", 0));
    EXPECT_FALSE(gateway.storeServerMessage("t", "m"));
    const std::vector<tfw::ResultGroup> groups = gateway.getResultsForSession(1000);
    ASSERT_EQ(1u, groups.size());
    ASSERT_EQ(1u, groups[0].results.size());
    EXPECT_EQ(4.0, groups[0].results[0].score);
}

TEST(EncryptionTest, EmptyFileBecomesAnEncryptedDatabase) {
    TempDir dir;
    writeFile(dir.file("results.sqlite"), "");
    EXPECT_TRUE(isPlainDatabase(dir.file("results.sqlite")));
    CommunityDataGateway gateway(testKey());
    gateway.open(dir.path());
    EXPECT_EQ(4, gateway.getMetadata("version", 0));
    EXPECT_FALSE(startsPlain(dir.file("results.sqlite")));
    EXPECT_FALSE(isPlainDatabase(dir.file("results.sqlite")));
    EXPECT_FALSE(isPlainDatabase(dir.file("none.sqlite")));
}

TEST(EncryptionTest, LeftoversOfAnInterruptedConversionAreDiscarded) {
    TempDir dir;
    buildPlainDatabase(dir);
    std::vector<std::string> before;
    {
        Connection db(dir.file("results.sqlite"));
        before = contents(db);
    }
    // As a crash between the export and the rename leaves them.
    writeFile(dir.file("encrypted.sqlite"), std::string(4096, '\x5a'));
    writeFile(dir.file("encrypted.sqlite-journal"), std::string(1024, '\x33'));

    CommunityDataGateway gateway(testKey());
    gateway.open(dir.path());
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite")));
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite-journal")));
    Connection keyed(dir.file("results.sqlite"));
    useKey(keyed, testKey());
    EXPECT_EQ(before, contents(keyed));
}

TEST(EncryptionTest, FailedConversionLeavesThePlainFileAsItWas) {
    TempDir dir;
    const std::string path = dir.file("results.sqlite");
    {
        Connection db(path);
        // 1024-byte pages and 400 blobs of 100 bytes make the file well over 8192 bytes.
        // Overwriting only its last 8 KiB leaves the schema at the start readable.
        db.exec(
            "PRAGMA page_size = 1024; CREATE TABLE big (value BLOB);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO big SELECT randomblob(100) FROM n;");
    }
    // Schema intact, table pages damaged: the export fails part of the way through.
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), 8192u);
    bytes.replace(bytes.size() - 8192, 8192, std::string(8192, '\xff'));
    writeFile(path, bytes);

    CommunityDataGateway gateway(testKey());
    EXPECT_THROW(gateway.open(dir.path()), DatabaseException);
    // The failed export must leave the original byte for byte, with no temporary files.
    EXPECT_EQ(bytes, readFile(path));
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite")));
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite-journal")));
}

TEST(EncryptionTest, UnreadableResultsFileIsReportedNotConverted) {
    TempDir dir;
    // A directory where results.sqlite should be cannot be read. Both open and isPlainDatabase
    // must throw, and the directory must stay as it is.
    ASSERT_EQ(0, mkdir(dir.file("results.sqlite").c_str(), 0700));
    CommunityDataGateway gateway(testKey());
    EXPECT_THROW(gateway.open(dir.path()), std::exception);
    EXPECT_THROW(isPlainDatabase(dir.file("results.sqlite")), std::exception);
    EXPECT_FALSE(exists(dir.file("encrypted.sqlite")));
    struct stat info;
    ASSERT_EQ(0, stat(dir.file("results.sqlite").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// Runs the system's sqlcipher shell on the file with the script on stdin.
std::string runShell(const TempDir& dir, const std::string& database, const std::string& script) {
    const std::string input = dir.file("script.sql");
    const std::string output = dir.file("output.txt");
    writeFile(input, script);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>("/usr/bin/sqlcipher"), const_cast<char*>("-batch"),
                               const_cast<char*>(database.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(0, spawned);
    int status = 0;
    if (spawned == 0) {
        waitpid(pid, &status, 0);
    }
    return readFile(output);
}

TEST(EncryptionTest, SystemShellReadsTheFileWithTheInstallationKey) {
    if (access("/usr/bin/sqlcipher", X_OK) != 0) {
        GTEST_SKIP() << "no sqlcipher shell";
    }
    TempDir dir;
    {
        CommunityDataGateway gateway(loadDatabaseKey(dir.path()));
        gateway.open(dir.path());
    }
    // The key is read from the file loadDatabaseKey wrote, so the shell uses the same installation
    // key as the gateway.
    const std::string key = readFile(dir.file(databaseKeyFileName));
    const std::string query = "SELECT 'version=' || number FROM Metadata WHERE key = 'version';\n";
    EXPECT_NE(std::string::npos,
              runShell(dir, dir.file("results.sqlite"), "PRAGMA key = \"" + rawKeyText(key) + "\";\n" + query)
                  .find("version=4\n"));
    // Without the key the shell cannot read the file, so no "version=" line appears.
    EXPECT_EQ(std::string::npos, runShell(dir, dir.file("results.sqlite"), query).find("version="));
}

}  // namespace
