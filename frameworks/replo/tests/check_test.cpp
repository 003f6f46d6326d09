/*
 * Tests the check step of a sync object made by ReploFactory::createSync. Each case serves an
 * index JSON from HttpFixture, connects against a temporary target directory, and compares check's
 * SyncInfo counts and byte totals with what the target holds. The cases cover matching by size and
 * md5, compressed transfer sizes, entry paths and md5 values that connect refuses or places under
 * the target, an uppercase md5, property and directory filters, a cancel before check, and an
 * unreadable local file. connect succeeds before every check that expects counts.
 */
#include "httpfixture.h"
#include "replo.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using replotest::entryJson;
using replotest::HttpFixture;
using replotest::indexJson;
using replotest::jsonString;
using replotest::md5Hex;
using replotest::TempDir;
using replotest::writeFile;

namespace {

// Holds one server and one TempDir, dir, which connected uses as the target.
class CheckTest : public testing::Test {
protected:
    // An object connected to index; connect must have succeeded.
    std::unique_ptr<replo::Replo> connected(const std::string& index) {
        server.serve("/index.json", index, "application/json");
        std::unique_ptr<replo::Replo> sync(
            replo::ReploFactory::createSync(server.url("/index.json"), dir.uri()));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(sync);
        const replo::SyncInfo info = sync->connect();
        EXPECT_EQ(info.code, 0) << info.message;
        return sync;
    }

    HttpFixture server;
    TempDir dir;
};

// What the target holds at an entry's path before check.
enum class Local { eAbsent, eSame, eOtherContentSameSize, eShorter, eOnlyPartialFile, eDirectory };

// One row of the table; needed says whether check must count the entry as one to download.
struct LocalCase {
    const char* name;
    std::string path;
    std::string content;
    bool withMd5;
    Local local;
    bool needed;
};

TEST_F(CheckTest, EachEntryIsNeededUnlessTheLocalFileMatches) {
    const std::string body = "The quick brown fox jumps over the lazy dog";
    // Each row gets its own TempDir target and its own single-entry index, so rows cannot see one
    // another's files.
    const std::vector<LocalCase> cases = {
        {"up to date", "a.txt", body, true, Local::eSame, false},
        {"up to date, nested", "sub/deeper/a.txt", body, true, Local::eSame, false},
        {"missing", "a.txt", body, true, Local::eAbsent, true},
        {"changed, same size", "a.txt", body, true, Local::eOtherContentSameSize, true},
        {"partly written", "a.txt", body, true, Local::eShorter, true},
        {"only a partial download", "a.txt", body, true, Local::eOnlyPartialFile, true},
        {"a directory in its place", "a.txt", std::string(4096, 'x'), false, Local::eDirectory, true},
        {"empty and present", "empty", "", true, Local::eSame, false},
        {"empty and missing", "empty", "", true, Local::eAbsent, true},
        // Without "md5" the size decides.
        {"no md5, same size", "a.txt", body, false, Local::eOtherContentSameSize, false},
        {"no md5, shorter", "a.txt", body, false, Local::eShorter, true},
        {"no md5, missing", "a.txt", body, false, Local::eAbsent, true},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir target;
        const std::string local = target / c.path;
        switch (c.local) {
            case Local::eAbsent:
                break;
            case Local::eSame:
                writeFile(local, c.content);
                break;
            case Local::eOtherContentSameSize:
                // Same size, other bytes: only the md5 can tell them apart, so without md5 this
                // entry counts as up to date.
                writeFile(local, std::string(c.content.size(), '#'));
                break;
            case Local::eShorter:
                // Keeps the first half: the 43-byte body leaves 21 bytes, a size mismatch whether
                // or not md5 is given.
                writeFile(local, c.content.substr(0, c.content.size() / 2));
                break;
            case Local::eOnlyPartialFile:
                // Only a file named path + "." + md5, the form partialFileName builds during sync,
                // exists; check still counts the entry as needed.
                writeFile(local + "." + md5Hex(c.content), c.content);
                break;
            case Local::eDirectory:
                // With no md5 and a 4096-byte content, size is the only test, yet a directory in
                // the file's place must still leave the entry needed.
                ASSERT_EQ(::mkdir(local.c_str(), 0755), 0);
                break;
        }
        std::string entry =
            "{\"path\":" + jsonString(c.path) + ",\"size\":" + std::to_string(c.content.size());
        if (c.withMd5) {
            entry += ",\"md5\":\"" + md5Hex(c.content) + "\"";
        }
        entry += "}";
        server.serve("/index.json", indexJson({entry}), "application/json");
        std::unique_ptr<replo::Replo> sync(
            replo::ReploFactory::createSync(server.url("/index.json"), target.uri()));
        ASSERT_EQ(sync->connect().code, 0);

        const replo::SyncInfo info = sync->check();
        // The totals count every entry whatever its local state; only the up-to-date fields follow
        // needed.
        const auto size = static_cast<std::int64_t>(c.content.size());
        EXPECT_EQ(info.code, 0);
        EXPECT_EQ(info.fileCount, c.needed ? 1 : 0);
        EXPECT_EQ(info.upToDateCount, c.needed ? 0 : 1);
        EXPECT_EQ(info.totalBytes, size);
        // No zsize is given, so the transfer size equals the size.
        EXPECT_EQ(info.totalTransferBytes, size);
        EXPECT_EQ(info.upToDateBytes, c.needed ? 0 : size);
        EXPECT_EQ(info.upToDateTransferBytes, c.needed ? 0 : size);
    }
}

TEST_F(CheckTest, SumsTransferSizesOfCompressedEntries) {
    const std::string fresh = "already here";
    // Sizes are 12 for fresh, 20 for packed and 30 for later.
    const std::string packed(20, 'p');
    const std::string later(30, 'l');
    writeFile(dir / "fresh.txt", fresh);
    writeFile(dir / "packed.bin", packed);
    // fresh is present (12 of 12); packed is present with zsize 7, so it is up to date and counts
    // 7 toward transfer; later is missing at zsize 1; plain's zsize 0 counts its full 30.
    auto sync = connected(indexJson(
        {entryJson("fresh.txt", fresh), entryJson("packed.bin", packed, "\"zsize\":7"),
         entryJson("later.bin", later, "\"zsize\":1"), entryJson("plain.bin", later, "\"zsize\":0")}));

    const replo::SyncInfo info = sync->check();
    EXPECT_EQ(info.fileCount, 2);
    EXPECT_EQ(info.upToDateCount, 2);
    // Transfer total 12 + 7 + 1 + 30 = 50, of which 19 are up to date, leaving the 31 below.
    EXPECT_EQ(info.totalTransferBytes, 12 + 7 + 1 + 30);
    EXPECT_EQ(info.totalBytes, 12 + 20 + 30 + 30);
    EXPECT_EQ(info.upToDateTransferBytes, 12 + 7);
    EXPECT_EQ(info.upToDateBytes, 12 + 20);
    // What the client offers to download.
    EXPECT_EQ(info.totalTransferBytes - info.upToDateTransferBytes, 31);

    // A second check sees the tree as it is now.
    writeFile(dir / "plain.bin", later);
    // Once plain.bin matches, only later.bin is still needed.
    EXPECT_EQ(sync->check().fileCount, 1);
}

// One entry that connect must refuse with the given message or accept at localPath.
struct HostileCase {
    std::string path;
    // JSON text of the "md5" member's value; empty: the content's digest.
    std::string md5;
    // Empty when the entry is accepted; then it lies at target / localPath.
    std::string refusal;
    std::string localPath;
};

TEST_F(CheckTest, HostileEntriesAreRefusedOrKeptInsideTheTarget) {
    const std::string content = "root:x:0:0:root:/root:/bin/sh\n";
    const std::vector<HostileCase> cases = {
        {"../x", "", "Refused entry path: \"../x\"", ""},
        {"a/../../x", "", "Refused entry path: \"a/../../x\"", ""},
        {"a/..", "", "Refused entry path: \"a/..\"", ""},
        {"..", "", "Refused entry path: \"..\"", ""},
        {"", "", "Refused entry path: \"\"", ""},
        {"/", "", "Refused entry path: \"/\"", ""},
        {"./", "", "Refused entry path: \"./\"", ""},
        {"/etc/passwd", "", "", "etc/passwd"},
        {"./a", "", "", "a"},
        {"a//b", "", "", "a/b"},
        {"x/./y/", "", "", "x/y"},
        // An escaped NUL is part of the path, which is then refused.
        {std::string("a\0/../../x", 10), "", "Refused entry path: \"a\\x00/../../x\"", ""},
        {"a.txt", "\"0123\"", "Refused md5 of entry: \"a.txt\"", ""},
        {"a.txt", "\"\"", "Refused md5 of entry: \"a.txt\"", ""},
        {"a.txt", "\"../../../../tmp/owned\"", "Refused md5 of entry: \"a.txt\"", ""},
        {"a.txt", "\"0123456789abcdef0123456789abcdeg\"", "Refused md5 of entry: \"a.txt\"", ""},
        {"a.txt", "\"0123456789abcdef0123456789abcdef0\"", "Refused md5 of entry: \"a.txt\"", ""},
        {"a.txt", "12345", "Refused md5 of entry: \"a.txt\"", ""},
        {"a.txt", "\"" + md5Hex(content).substr(0, 16) + "/" + md5Hex(content).substr(17) + "\"",
         "Refused md5 of entry: \"a.txt\"", ""},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE("path " + jsonString(c.path) + " md5 " + c.md5);
        TempDir target;
        // An empty md5 field means the content's true digest in JSON quotes.
        const std::string md5 = c.md5.empty() ? "\"" + md5Hex(content) + "\"" : c.md5;
        const std::string index = indexJson(
            {entryJson("first.txt", "first"), "{\"path\":" + jsonString(c.path) + ",\"md5\":" + md5 +
                                                  ",\"size\":" + std::to_string(content.size()) + "}"});
        server.serve("/index.json", index, "application/json");
        std::unique_ptr<replo::Replo> sync(
            replo::ReploFactory::createSync(server.url("/index.json"), target.uri()));
        // first.txt comes before the hostile entry in the index and matches it, so it can count as
        // up to date even when connect refuses the next entry.
        writeFile(target / "first.txt", "first");
        if (!c.localPath.empty()) {
            // The content lies where an accepted path resolves, such as "/etc/passwd" at
            // target/etc/passwd, so check finds it up to date only when it looked inside the
            // target.
            writeFile(target / c.localPath, content);
        }

        const replo::SyncInfo info = sync->connect();
        if (!c.refusal.empty()) {
            EXPECT_EQ(info.code, -1);
            EXPECT_EQ(info.message, c.refusal);
            // The entries before the refused one stay.
            EXPECT_EQ(sync->check().upToDateCount, 1);
            continue;
        }
        ASSERT_EQ(info.code, 0) << info.message;
        // Up to date only when check looked inside the target.
        const replo::SyncInfo checked = sync->check();
        // Two: first.txt plus the hostile entry.
        EXPECT_EQ(checked.upToDateCount, 2);
        EXPECT_EQ(checked.fileCount, 0);
    }
}

TEST_F(CheckTest, AnUppercaseMd5MatchesTheComputedDigest) {
    const std::string content = "case matters not";
    // Uppercases only the letters a to f of the hex digest; the digits stay as they are.
    std::string upper = md5Hex(content);
    for (char& ch : upper) {
        if (ch >= 'a' && ch <= 'f') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    writeFile(dir / "a.txt", content);
    auto sync = connected(indexJson(
        {"{\"path\":\"a.txt\",\"md5\":\"" + upper + "\",\"size\":" + std::to_string(content.size()) + "}"}));
    EXPECT_EQ(sync->check().upToDateCount, 1);
}

// Example: {"es31"} drops gl.txt, leaving 4 files and 13 bytes; {"vulkan"} drops both tagged
// entries; the excluded directory "absent" names no entry and changes nothing.
TEST_F(CheckTest, PropertyFilterAndExcludedDirectoriesChooseTheCountedEntries) {
    const std::string index =
        indexJson({entryJson("common.txt", "c"), entryJson("gl.txt", "gg", "\"properties\":\"gl\""),
                   entryJson("es.txt", "eee", "\"properties\":\"es31\""), entryJson("media/v.bin", "vvvv"),
                   entryJson("notes", "nnnnn")});
    struct {
        std::vector<std::string> properties;
        std::vector<std::string> excluded;
        int fileCount;
        std::int64_t totalBytes;
    } cases[] = {
        {{}, {}, 5, 1 + 2 + 3 + 4 + 5},
        {{"es31"}, {}, 4, 1 + 3 + 4 + 5},
        {{"es31", "gl"}, {}, 5, 1 + 2 + 3 + 4 + 5},
        {{"vulkan"}, {}, 3, 1 + 4 + 5},
        {{}, {"media"}, 4, 1 + 2 + 3 + 5},
        {{}, {"notes", "media"}, 3, 1 + 2 + 3},
        {{"gl"}, {"media", "absent"}, 3, 1 + 2 + 5},
    };
    server.serve("/index.json", index, "application/json");
    for (const auto& c : cases) {
        std::unique_ptr<replo::Replo> sync(
            replo::ReploFactory::createSync(server.url("/index.json"), dir.uri()));
        // Properties and excluded directories are added before connect in every case.
        for (const std::string& p : c.properties) {
            sync->addProperty(p);
        }
        for (const std::string& e : c.excluded) {
            sync->addExcludedDirectory(e);
        }
        ASSERT_EQ(sync->connect().code, 0);
        const replo::SyncInfo info = sync->check();
        EXPECT_EQ(info.fileCount, c.fileCount);
        EXPECT_EQ(info.totalBytes, c.totalBytes);
    }
}

TEST_F(CheckTest, ACancelStopsTheCheckAndKeepsTheConnectResult) {
    auto sync = connected(indexJson({entryJson("a.txt", "alpha"), entryJson("b.txt", "beta")}));
    sync->cancel();
    // The cancel set before check leaves code 0, an empty message and zero counts.
    const replo::SyncInfo info = sync->check();
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.message, "");
    EXPECT_EQ(info.fileCount, 0);
    EXPECT_EQ(info.totalBytes, 0);
}

TEST_F(CheckTest, AnUnreadableLocalFileThrows) {
    // Running as root reads a mode-0 file anyway, so the test would not see the failure it checks
    // for.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    writeFile(dir / "a.txt", "alpha");
    ASSERT_EQ(::chmod((dir / "a.txt").c_str(), 0), 0);
    auto sync = connected(indexJson({entryJson("a.txt", "alpha")}));
    EXPECT_THROW(sync->check(), std::exception);
}

}  // namespace
