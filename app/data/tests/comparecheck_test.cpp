// The compare-file checker as the gateway runs it: the real program on real
// files, each made here the way a server (or a hostile one) could make it.
#include "comparecheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "comparefilesupport.h"

using dbtest::TempDir;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// 30 s, far beyond what these small files need, so a slow machine does not turn a verdict into a
// timeout.
const int kTimeoutMs = 30000;

// Runs the real checker with a fresh stop flag that is never set, so only the file decides the
// answer.
std::string check(const std::string& path) {
    std::atomic<bool> cancel{false};
    return checkCompareFile(compareCheckerPath(), path, kTimeoutMs, cancel);
}

// Overwrites the file's bytes at `offset`.
void scribble(const std::string& path, long offset, const std::string& bytes) {
    // The whole file is read, patched in memory and written back.
    std::string content = dbtest::readFile(path);
    // replace keeps the file size while offset plus length stays within it; an offset past the end
    // throws std::out_of_range.
    content.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    dbtest::writeFile(path, content);
}

TEST(CompareCheck, AcceptsExactlyTheExpectedSchemaIntact) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        // Empty: accepted.
        std::string reason;
    };
    // The server-made file is the only one accepted; every other case changes one thing and must
    // be refused with a reason that starts as given.
    const std::vector<Case> cases = {
        {"as the server makes it", [](const std::string& path) { dbtest::writeCompareFile(path); }, ""},
        {"schema row that crashes SQLite", dbtest::writeCraftedSchemaFile,
         "the check ended by signal 11 (Segmentation fault)"},
        {"endless view in a row of type table", dbtest::writeDisguisedViewFile,
         "unexpected schema row: table result"},
        {"a view besides", [](const std::string& path) {
             dbtest::writeCompareFile(path, "CREATE VIEW best AS SELECT * FROM result");
         }, "unexpected schema row: view best"},
        {"a trigger", [](const std::string& path) {
             dbtest::writeCompareFile(path, "CREATE TRIGGER t AFTER INSERT ON device BEGIN DELETE FROM result; END");
         }, "unexpected schema row: trigger t"},
        {"a table of its own", [](const std::string& path) {
             dbtest::writeCompareFile(path, "CREATE TABLE notes (text)");
         }, "unexpected schema row: table notes"},
        {"another column", [](const std::string& path) {
             dbtest::writeCompareFile(path, "ALTER TABLE device ADD COLUMN price REAL");
         }, "unexpected schema row: table device"},
        {"an index missing", [](const std::string& path) {
             dbtest::writeCompareFile(path, "DROP INDEX device_by_name");
         }, "schema row missing: index device_by_name"},
        {"statistics of ANALYZE", [](const std::string& path) {
             dbtest::writeCompareFile(path, "ANALYZE");
         }, "unexpected schema row: table sqlite_stat1"},
        {"an index entry lost", [](const std::string& path) {
             // Pointing the index result_by_test at result_by_device's pages leaves the schema
             // text intact, so only the integrity check can see the mismatch.
             dbtest::writeCompareFile(path, "PRAGMA writable_schema = ON;"
                                            "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM "
                                            "sqlite_master WHERE name = 'result_by_device') "
                                            "WHERE name = 'result_by_test'");
         }, "integrity check failed: "},
        {"not a database", [](const std::string& path) { dbtest::writeFile(path, std::string(4096, 'x')); },
         "file is encrypted or is not a database"},
        {"no file", [](const std::string&) {}, "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named after it, in one shared folder.
        const std::string path = dir.file(std::string(c.name) + ".sqlite");
        c.write(path);
        // An accepted file yields an empty reason; a refused one yields text, compared by its
        // start only.
        if (c.reason.empty()) {
            EXPECT_EQ("", check(path));
        } else {
            EXPECT_THAT(check(path), StartsWith(c.reason));
        }
    }
}

TEST(CompareCheck, DamagedPagesAreRefused) {
    TempDir dir;
    const std::string path = dir.file("damaged.sqlite");
    dbtest::writeCompareFile(path);
    // Read inside a block so that the connection is closed before the file is overwritten.
    long pageSize = 0;
    long devicePage = 0;
    {
        dbtest::Connection db(path);
        pageSize = std::stol(db.value("PRAGMA page_size"));
        // Page numbers count from 1, so page n starts at (n - 1) * pageSize; with 4096-byte pages,
        // page 2 starts at byte 4096 and the write lands at 4099.
        devicePage = std::stol(db.value("SELECT rootpage FROM sqlite_master WHERE name = 'device'"));
    }
    // The device table's page now counts more cells than it holds.
    scribble(path, (devicePage - 1) * pageSize + 3, std::string("\x7f\x7f", 2));
    // Either message is a refusal, depending on where SQLite meets the damaged page.
    EXPECT_THAT(check(path), testing::AnyOf(StartsWith("integrity check failed"),
                                            StartsWith("database disk image is malformed")));
}

TEST(CompareCheck, RefusesWhenTheCheckerCannotRunOrIsStopped) {
    TempDir dir;
    const std::string path = dir.file("top-results.sqlite");
    dbtest::writeCompareFile(path);
    std::atomic<bool> cancel{false};

    // A checker path that does not exist makes the run itself fail, reported with the system's
    // error text.
    EXPECT_THAT(checkCompareFile(dir.file("no-checker"), path, kTimeoutMs, cancel),
                HasSubstr("could not run: No such file or directory"));

    // A checker that never answers: the time limit, then the caller's stop, end it.
    const std::string sleeper = dir.file("sleeper");
    // exec replaces the shell with sleep, so the started process is the sleeper itself.
    dbtest::writeFile(sleeper, "#!/bin/sh\nexec sleep 60\n");
    ASSERT_EQ(0, chmod(sleeper.c_str(), 0700));
    // A limit of 300 ms reads back as 0.3 s.
    EXPECT_EQ("the check took longer than 0.3 s", checkCompareFile(sleeper, path, 300, cancel));
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    // The 30 s limit is far off; the stop set after 200 ms ends the run first.
    EXPECT_EQ("the check was interrupted", checkCompareFile(sleeper, path, kTimeoutMs, cancel));
    stopper.join();

    // A checker that refuses with text of the file's making: one line, printable, short.
    const std::string noisy = dir.file("noisy");
    // The script prints "bad", an escape, "[31m", a newline, "name" and 300 zeros, 313 characters
    // in all, then exits with 1.
    dbtest::writeFile(noisy, "#!/bin/sh\nprintf 'bad\\033[31m\\nname%0300d' 0; exit 1\n");
    ASSERT_EQ(0, chmod(noisy.c_str(), 0700));
    // The stopper left the flag set; without clearing it, this run would be reported as
    // interrupted.
    cancel = false;
    const std::string reason = checkCompareFile(noisy, path, kTimeoutMs, cancel);
    // The escape and the newline each come back as "?", and the 313 characters are cut to 203.
    EXPECT_THAT(reason, StartsWith("bad?[31m?name000"));
    EXPECT_EQ(203u, reason.size());
}

}  // namespace
