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
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

class StreamSyncTest : public testing::Test {
protected:
    // Serves tree below /pub/; file carries the knobs of the stream file.
    void serve(const MirrorTree& tree, ServedFile file = ServedFile()) {
        server.serve("/pub/index.json", tree.index, "application/json");
        file.body = tree.stream;
        server.serve("/pub/stream.bin", std::move(file));
    }

    replo::SyncResult syncInto(const TempDir& target) {
        auto sync = checkedSync(server.url("/pub/index.json"), target.uri());
        return sync->sync();
    }

    std::vector<replotest::LoggedRequest> streamRequests() const {
        return requestsFor(server, "/pub/stream.bin");
    }

    HttpFixture server;
};

// a (10 bytes), b (up to date), then a compressed entry followed by plain
// ones in the same range, one of them bigger than any read block.
const std::vector<TreeEntry> kMixedTree = {
    {"a.txt", "0123456789"},
    {"b.txt", "bbbbb"},
    {"c.txt", std::string(20, 'c'), true},
    {"sub/deep/d.bin", noise(300 * 1024, 1), true},
    {"sub/e.txt", "plain after packed"},
    {"f.bin", noise(100 * 1024, 2)},
};

TEST_F(StreamSyncTest, WritesEachRunOfNeededEntriesFromOneRangeRequest) {
    const MirrorTree tree = buildMirrorTree(kMixedTree, true);
    serve(tree);
    TempDir target;
    writeFile(target / "b.txt", "bbbbb");
    auto sync = checkedSync(server.url("/pub/index.json"), target.uri());

    const replo::SyncResult result = sync->sync();

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "");
    Files expected;
    for (const TreeEntry& entry : kMixedTree) {
        expected.emplace_back(entry.path, entry.content);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(readTree(target.path()), expected);

    const auto requests = streamRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Range"), "bytes=0-9");
    EXPECT_EQ(requests[1].header("Range"), "bytes=15-" + std::to_string(tree.stream.size() - 1));
    for (const auto& request : requests) {
        EXPECT_FALSE(request.hasHeader("User-Agent"));
    }

    const replo::SyncProgress progress = sync->getProgress();
    EXPECT_EQ(progress.fileCount, 5);
    EXPECT_EQ(progress.doneBytes, progress.totalBytes);
    EXPECT_FLOAT_EQ(progress.fraction, 1.0f);
    EXPECT_EQ(progress.doneTransferBytes, progress.totalTransferBytes);
    // The index of the last file within its range.
    EXPECT_EQ(progress.fileIndex, 3);
    EXPECT_EQ(progress.currentFile, target / "f.bin");
}

TEST_F(StreamSyncTest, LogsTheModeAndEachRange) {
    const MirrorTree tree =
        buildMirrorTree({{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}}, true);
    serve(tree);
    TempDir target;
    writeFile(target / "b.txt", "beta");
    auto sync = checkedSync(server.url("/pub/index.json"), target.uri());

    testing::internal::CaptureStdout();
    const replo::SyncResult result = sync->sync();
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(log,
              "[INFO ]: syncing from stream\n"
              "[INFO ]: streaming: /pub/stream.bin [0-5]\n"
              "[INFO ]: streaming: /pub/stream.bin [9-14]\n");
}

struct AnswerCase {
    const char* name;
    ServedFile file;
    // The stream file is served gzip-compressed as a whole.
    bool gzipWholeBody;
};

ServedFile answer(bool ignoreRange, bool gzipRanges, bool chunked, const std::string& encoding = "") {
    ServedFile file;
    file.ignoreRange = ignoreRange;
    file.gzipRanges = gzipRanges;
    file.chunked = chunked;
    file.contentEncoding = encoding;
    return file;
}

TEST_F(StreamSyncTest, EveryWayOfAnsweringARangeGivesTheSameFiles) {
    const std::vector<AnswerCase> cases = {
        {"206 with the range", answer(false, false, false), false},
        {"200 with the whole stream file", answer(true, false, false), false},
        {"gzip-encoded 206", answer(false, true, false), false},
        {"gzip-encoded 200", answer(true, false, false, "gzip"), true},
        {"chunked 206", answer(false, false, true), false},
        {"chunked gzip-encoded 206", answer(false, true, true), false},
    };
    const MirrorTree tree = buildMirrorTree(kMixedTree, true);
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorTree served = tree;
        if (c.gzipWholeBody) {
            served.stream = HttpFixture::gzip(tree.stream);
        }
        serve(served, c.file);
        TempDir target;
        writeFile(target / "b.txt", "bbbbb");

        const replo::SyncResult result = syncInto(target);

        ASSERT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(readFile(target / "c.txt"), std::string(20, 'c'));
        EXPECT_EQ(readFile(target / "sub/deep/d.bin"), kMixedTree[3].content);
        EXPECT_EQ(readFile(target / "sub/e.txt"), "plain after packed");
        EXPECT_EQ(readFile(target / "f.bin"), kMixedTree[5].content);
    }
}

struct FaultCase {
    const char* name;
    ServedFile file;
    std::string message;
};

TEST_F(StreamSyncTest, AFaultEndsTheRunWithoutTouchingGoodFilesOrRemovingStaleOnes) {
    const std::string content = noise(200 * 1024, 3);
    const MirrorTree tree = buildMirrorTree({{"keep.txt", "keep"}, {"x.bin", content}}, true);
    std::string wrong = tree.stream;
    wrong[wrong.size() - 10] ^= 0x55;
    ServedFile cut;
    cut.cutAfter = 150 * 1024;
    ServedFile chunkedCut = cut;
    chunkedCut.chunked = true;
    ServedFile wrongData;
    wrongData.body = wrong;
    // A body that ends early without breaking its framing is wrong data too.
    ServedFile shortRange;
    shortRange.ignoreRange = true;
    shortRange.body = tree.stream.substr(0, tree.stream.size() - 1);

    const std::vector<FaultCase> cases = {
        {"404", failing(404, "Gone Fishing"), "HTTP 404 Not Found: "},
        {"416", failing(416, "No Such Bytes"), "HTTP 416 Requested Range Not Satisfiable: "},
        {"500", failing(500, "Server On Fire"), "HTTP 500 Internal Server Error: "},
        {"body cut short", cut, "network error: connection closed after"},
        {"chunked body cut short", chunkedCut, "network error: connection closed inside a chunked body"},
        {"wrong data", wrongData, "checksum error: "},
        {"complete but short body", shortRange, "size error: "},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/pub/index.json", tree.index, "application/json");
        ServedFile file = c.file;
        if (file.body.empty()) {
            file.body = tree.stream;
        }
        server.serve("/pub/stream.bin", file);
        TempDir target;
        writeFile(target / "keep.txt", "keep");
        writeFile(target / "x.bin", "the older x");
        writeFile(target / "stale.txt", "stale");

        const replo::SyncResult result = syncInto(target);

        EXPECT_EQ(result.code, -1);
        EXPECT_THAT(result.message, StartsWith(c.message));
        const Files after = {{"keep.txt", "keep"}, {"stale.txt", "stale"}, {"x.bin", "the older x"}};
        EXPECT_EQ(readTree(target.path()), after);
    }
}

TEST_F(StreamSyncTest, AChecksumErrorNamesThePathAndBothSums) {
    const std::string content = "what the index promised";
    const MirrorTree tree = buildMirrorTree({{"x.txt", content}}, true);
    ServedFile file;
    file.body = "what the server delivers";
    file.body.resize(content.size());
    server.serve("/pub/index.json", tree.index, "application/json");
    server.serve("/pub/stream.bin", file);
    TempDir target;

    const replo::SyncResult result = syncInto(target);

    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.message, "checksum error: " + (target / "x.txt") + " md5: " + md5Hex(file.body) +
                                  " expected: " + md5Hex(content));
    EXPECT_FALSE(replotest::fileExists(target / "x.txt"));
}

TEST_F(StreamSyncTest, UpToDateEntriesAndEmptyFilesNeedNoRequest) {
    const MirrorTree tree =
        buildMirrorTree({{"a.txt", "alpha"}, {"b.txt", "beta"}, {"dir/empty", ""}, {"last-empty", ""}}, true);
    serve(tree);
    TempDir target;
    writeFile(target / "a.txt", "alpha");
    writeFile(target / "b.txt", "beta");
    writeFile(target / "old/stale.txt", "stale");

    const replo::SyncResult result = syncInto(target);

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_TRUE(streamRequests().empty());
    const Files expected = {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"dir/empty", ""}, {"last-empty", ""}};
    EXPECT_EQ(readTree(target.path()), expected);
    // Directories stay, even when emptied.
    EXPECT_TRUE(replotest::fileExists(target / "old"));
}

TEST_F(StreamSyncTest, AnEntryWithoutMd5IsTakenOnItsSize) {
    server.serve("/pub/index.json",
                 replotest::indexJson({"{\"path\":\"loose.txt\",\"size\":5}"}, "\"stream\":\"stream.bin\""),
                 "application/json");
    server.serve("/pub/stream.bin", "loose", "application/octet-stream");
    TempDir target;

    const replo::SyncResult result = syncInto(target);

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(readFile(target / "loose.txt"), "loose");
}

TEST_F(StreamSyncTest, ACancelFromAnotherThreadStopsAStalledRangeAndRemovesNothing) {
    const std::string content = noise(300 * 1024, 4);
    const MirrorTree tree = buildMirrorTree({{"first.txt", "first"}, {"big.bin", content}}, true);
    ServedFile slow;
    slow.holdAfter = 100 * 1024;
    serve(tree, slow);
    TempDir target;
    writeFile(target / "big.bin", "the older big");
    writeFile(target / "stale.txt", "stale");
    auto sync = checkedSync(server.url("/pub/index.json"), target.uri());

    const replotest::CancelledRun run = replotest::syncCancelledWhileHeld(*sync, server, target / "big.bin");
    const replo::SyncResult& result = run.result;
    const replo::SyncProgress& progress = run.progress;

    ASSERT_TRUE(run.held);
    EXPECT_EQ(progress.currentFile, target / "big.bin");
    EXPECT_EQ(progress.fileIndex, 1);
    EXPECT_EQ(progress.fileBytes, static_cast<std::int64_t>(content.size()));
    EXPECT_GT(progress.fileDoneBytes, 0);
    EXPECT_EQ(progress.doneBytes, 5 + progress.fileDoneBytes);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "user cancelled");
    const Files after = {{"big.bin", "the older big"}, {"first.txt", "first"}, {"stale.txt", "stale"}};
    EXPECT_EQ(readTree(target.path()), after);
}

}  // namespace
