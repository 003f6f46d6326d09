#include "httpfixture.h"
#include "mirrortree.h"
#include "replo.h"
#include "testtree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using replotest::buildMirrorTree;
using replotest::checkedSync;
using replotest::failing;
using replotest::fileExists;
using replotest::HttpFixture;
using replotest::md5Hex;
using replotest::MirrorTree;
using replotest::noise;
using replotest::readFile;
using replotest::readTree;
using replotest::requestsFor;
using replotest::ServedFile;
using replotest::TempDir;
using replotest::TreeEntry;
using replotest::writeFile;
using testing::StartsWith;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

class PerFileSyncTest : public testing::Test {
protected:
    // Serves one entry's file below /pub/content/ and an index naming it.
    void serveOne(const std::string& path, const std::string& content, ServedFile file = ServedFile()) {
        server.serve("/pub/index.json", buildMirrorTree({{path, content}}, false).index, "application/json");
        if (file.body.empty()) {
            file.body = content;
        }
        server.serve("/pub/content/" + path, std::move(file));
    }

    replo::SyncResult syncInto(const TempDir& target) {
        return checkedSync(server.url("/pub/index.json"), target.uri())->sync();
    }

    HttpFixture server;
};

TEST_F(PerFileSyncTest, FetchesEachNeededEntryByItsEncodedPath) {
    const std::vector<TreeEntry> entries = {
        {"plain.txt", "plain"},
        {"with blank.txt", "blank"},
        {"q?mark.txt", "question"},
        {"hash#tag.txt", "hash"},
        {"pct%41.txt", "percent"},
        {"sub dir/\xC3\xBCml.txt", "umlaut"},
        {"line\r\nX-Injected: 1", "crlf"},
        {"up-to-date.txt", "fresh"},
        // Packed in a stream file only; fetched by itself it comes whole.
        {"packed.bin", noise(70 * 1024, 5), true},
    };
    server.serve("/pub/index.json", buildMirrorTree(entries, false).index, "application/json");
    for (const TreeEntry& entry : entries) {
        server.serve("/pub/content/" + entry.path, entry.content, "application/octet-stream");
    }
    TempDir target;
    writeFile(target / "up-to-date.txt", "fresh");

    const replo::SyncResult result = syncInto(target);

    ASSERT_EQ(result.code, 0) << result.message;
    Files expected;
    for (const TreeEntry& entry : entries) {
        expected.emplace_back(entry.path, entry.content);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(readTree(target.path()), expected);

    std::vector<std::string> uris;
    for (const auto& request : server.requests()) {
        uris.push_back(request.uri);
        EXPECT_EQ(request.header("User-Agent"), "ReploHttp");
        EXPECT_FALSE(request.hasHeader("X-Injected"));
        EXPECT_FALSE(request.hasHeader("Range"));
    }
    const std::vector<std::string> expectedUris = {
        "/pub/index.json",
        "/pub/content/plain.txt",
        "/pub/content/with%20blank.txt",
        "/pub/content/q%3Fmark.txt",
        "/pub/content/hash%23tag.txt",
        "/pub/content/pct%2541.txt",
        "/pub/content/sub%20dir/%C3%BCml.txt",
        "/pub/content/line%0D%0AX-Injected:%201",
        "/pub/content/packed.bin",
    };
    EXPECT_EQ(uris, expectedUris);
}

TEST_F(PerFileSyncTest, LogsEachDownloadWithoutUserInformationOrControlCharacters) {
    // The remote URI's authority and query come from the index's "base":
    // neither a password nor a line end of it may reach the log.
    const std::string base =
        "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/pub/content/?q\nFORGED";
    server.serve(
        "/pub/index.json",
        replotest::indexJson({replotest::entryJson("a b.txt", "ab"), replotest::entryJson("c\x01.txt", "c")},
                             "\"base\":" + replotest::jsonString(base)),
        "application/json");
    server.serve("/pub/content/a b.txt", "ab", "application/octet-stream");
    server.serve("/pub/content/c\x01.txt", "c", "application/octet-stream");
    TempDir target;
    auto sync = checkedSync(server.url("/pub/index.json"), target.uri());

    testing::internal::CaptureStdout();
    const replo::SyncResult result = sync->sync();
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(result.code, 0) << result.message;
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.port()) + "/pub/content/";
    EXPECT_EQ(log,
              "[INFO ]: syncing per file\n"
              "[INFO ]: downloading: " +
                  remote + "a%20b.txt?q\\x0aFORGED [" + (target / "a b.txt") +
                  "]\n"
                  "[INFO ]: downloading: " +
                  remote + "c%01.txt?q\\x0aFORGED [" + (target / "c") + "\\x01.txt]\n");
}

struct ResumeCase {
    const char* name;
    ServedFile file;
    // What the partial file holds before the run.
    std::string partial;
    std::string range;
};

TEST_F(PerFileSyncTest, APartialFileIsResumedOrReplaced) {
    const std::string content = noise(1000, 6);
    ServedFile ranged;
    ServedFile ignoring;
    ignoring.ignoreRange = true;
    ServedFile packed;
    packed.gzipRanges = true;
    const std::vector<ResumeCase> cases = {
        {"206 appends", ranged, content.substr(0, 100), "bytes=100-"},
        {"gzip-encoded 206 appends", packed, content.substr(0, 100), "bytes=100-"},
        {"200 starts over", ignoring, std::string(100, '#'), "bytes=100-"},
        {"416 takes a whole partial file", ranged, content, "bytes=1000-"},
        {"an empty partial file asks for everything", ranged, "", ""},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        serveOne("dir/file.bin", content, c.file);
        server.clearRequests();
        TempDir target;
        writeFile(target / "dir/file.bin", "the older file");
        writeFile(target / "dir/file.bin." + md5Hex(content), c.partial);

        const replo::SyncResult result = syncInto(target);

        ASSERT_EQ(result.code, 0) << result.message;
        const Files expected = {{"dir/file.bin", content}};
        EXPECT_EQ(readTree(target.path()), expected);
        const auto requests = requestsFor(server, "/pub/content/dir/file.bin");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].header("Range"), c.range);
    }
}

// The partial file cannot be continued; the older file stays until a
// verified one replaces it.
TEST_F(PerFileSyncTest, A416ForAWrongPartialFileFetchesTheWholeFileAgain) {
    const std::string content = "the content of the file";
    for (const std::size_t partialSize : {content.size(), content.size() + 5}) {
        SCOPED_TRACE(partialSize);
        serveOne("file.txt", content);
        server.clearRequests();
        TempDir target;
        writeFile(target / "file.txt", "the older file");
        writeFile(target / ("file.txt." + md5Hex(content)), std::string(partialSize, 'w'));

        const replo::SyncResult result = syncInto(target);

        ASSERT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(readTree(target.path()), (Files{{"file.txt", content}}));
        const auto requests = requestsFor(server, "/pub/content/file.txt");
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].header("Range"), "bytes=" + std::to_string(partialSize) + "-");
        EXPECT_FALSE(requests[1].hasHeader("Range"));
    }
}

TEST_F(PerFileSyncTest, A416ThatPersistsKeepsTheOlderFile) {
    const std::string content = "the content of the file";
    serveOne("file.txt", content, failing(416, "Never"));
    TempDir target;
    writeFile(target / "file.txt", "the older file");
    writeFile(target / ("file.txt." + md5Hex(content)), "wrong");

    const replo::SyncResult result = syncInto(target);

    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.message, "network error: HTTP 416 Requested Range Not Satisfiable: " +
                                  server.url("/pub/content/file.txt"));
    EXPECT_EQ(readTree(target.path()), (Files{{"file.txt", "the older file"}}));
}

struct FaultCase {
    const char* name;
    ServedFile file;
    std::string message;
    // Left of the partial file: none, or the bytes that came.
    std::size_t partialBytes;
};

TEST_F(PerFileSyncTest, AFaultEndsTheRunAndNeverReplacesTheLocalFile) {
    const std::string content = noise(150 * 1024, 7);
    ServedFile cut;
    cut.cutAfter = 100 * 1024;
    ServedFile chunkedCut = cut;
    chunkedCut.chunked = true;
    ServedFile wrong;
    wrong.body = content;
    wrong.body[5] ^= 0x20;
    ServedFile shortBody;
    shortBody.body = content.substr(0, 1000);
    const std::string partial = "x.bin." + md5Hex(content);
    const std::vector<FaultCase> cases = {
        {"404", failing(404, "Gone Fishing"), "network error: HTTP 404 Not Found: ", 0},
        {"500", failing(500, "Server On Fire"), "network error: HTTP 500 Internal Server Error: ", 0},
        {"416 without a partial file", failing(416, "Odd Range"),
         "network error: HTTP 416 Requested Range Not Satisfiable: ", 0},
        // What came stays in the partial file for the next run to resume.
        {"body cut short", cut, "network error: connection closed after", 100 * 1024},
        {"chunked body cut short", chunkedCut, "network error: connection closed inside a chunked body",
         99 * 1024},
        {"wrong data", wrong, "download: checksum error: ", 0},
        {"short data", shortBody, "download: size error: ", 0},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        serveOne("x.bin", content, c.file);
        TempDir target;
        writeFile(target / "x.bin", "the older x");
        writeFile(target / "stale.txt", "stale");

        const replo::SyncResult result = syncInto(target);

        EXPECT_EQ(result.code, -1);
        EXPECT_THAT(result.message, StartsWith(c.message));
        EXPECT_EQ(fileExists(target / partial), c.partialBytes > 0);
        if (c.partialBytes > 0) {
            // Whole blocks of what came, and nothing that did not.
            const std::string kept = readFile(target / partial);
            EXPECT_LE(kept.size(), c.partialBytes);
            EXPECT_EQ(kept, content.substr(0, kept.size()));
        }
        EXPECT_TRUE(fileExists(target / "stale.txt"));
        EXPECT_EQ(readFile(target / "x.bin"), "the older x");
    }
}

TEST_F(PerFileSyncTest, TheCopyStopsAfterTheEntrysSize) {
    ServedFile longer;
    longer.body = "exactly this" + std::string(100000, '+');
    serveOne("x.txt", "exactly this", longer);
    TempDir target;

    const replo::SyncResult result = syncInto(target);

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(readFile(target / "x.txt"), "exactly this");
}

TEST_F(PerFileSyncTest, ACancelledDownloadIsResumedByTheNextRun) {
    const std::string content = noise(300 * 1024, 8);
    ServedFile slow;
    slow.holdAfter = 100 * 1024;
    serveOne("big.bin", content, slow);
    TempDir target;
    writeFile(target / "big.bin", "the older big");
    auto sync = checkedSync(server.url("/pub/index.json"), target.uri());

    const replotest::CancelledRun run = replotest::syncCancelledWhileHeld(*sync, server, target / "big.bin");
    const replo::SyncResult& result = run.result;
    const replo::SyncProgress& progress = run.progress;

    ASSERT_TRUE(run.held);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "user cancelled");
    EXPECT_EQ(progress.currentFile, target / "big.bin");
    EXPECT_EQ(progress.fileIndex, 0);
    EXPECT_GT(progress.fileDoneBytes, 0);
    EXPECT_EQ(readFile(target / "big.bin"), "the older big");
    const std::string partial = readFile(target / ("big.bin." + md5Hex(content)));
    ASSERT_GT(partial.size(), 0u);
    EXPECT_EQ(partial, content.substr(0, partial.size()));

    ServedFile quick;
    quick.body = content;
    server.serve("/pub/content/big.bin", quick);
    server.clearRequests();
    const replo::SyncResult resumed = syncInto(target);

    ASSERT_EQ(resumed.code, 0) << resumed.message;
    EXPECT_EQ(readFile(target / "big.bin"), content);
    const auto requests = requestsFor(server, "/pub/content/big.bin");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Range"), "bytes=" + std::to_string(partial.size()) + "-");
    EXPECT_EQ(readTree(target.path()).size(), 1u);
}

}  // namespace
