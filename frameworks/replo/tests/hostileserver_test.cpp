// libreplo against servers that answer wrongly, stall or send indexes that
// cannot settle into a directory tree: nothing wrong is kept, nothing good is
// lost, and a cancel ends every wait promptly.
#include "httpfixture.h"
#include "mirrortree.h"
#include "replo.h"
#include "testtree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using replotest::fileExists;
using replotest::HttpFixture;
using replotest::indexJson;
using replotest::jsonString;
using replotest::md5Hex;
using replotest::noise;
using replotest::readFile;
using replotest::readTree;
using replotest::ServedFile;
using replotest::TempDir;
using replotest::writeFile;
using testing::StartsWith;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
using Clock = std::chrono::steady_clock;

// Generous for a loaded machine; the goal of 100 ms is measured by hand.
constexpr auto kCancelBound = std::chrono::seconds(1);

// Files with large contents shown by size and digest, so that a failure
// prints something readable.
Files summary(Files files) {
    for (auto& file : files) {
        if (file.second.size() > 64) {
            file.second = std::to_string(file.second.size()) + " bytes, md5 " + md5Hex(file.second);
        }
    }
    return files;
}

Files treeOf(const std::string& root) {
    return summary(readTree(root));
}

const char* modeName(bool withStream) {
    return withStream ? "stream mode" : "per-file mode";
}

std::string entry(const std::string& path, std::size_t size, const std::string& md5 = "") {
    return "{\"path\":" + jsonString(path) + ",\"size\":" + std::to_string(size) +
           (md5.empty() ? "" : ",\"md5\":\"" + md5 + "\"") + "}";
}

class HostileServerTest : public testing::Test {
protected:
    // Serves the index of entries below /pub/ (in stream mode when asked)
    // with the files' data fine, then data as the server answers for the
    // last entry.
    void serve(const std::vector<std::pair<std::string, std::string>>& files,
               const std::vector<std::string>& index, bool withStream, ServedFile data) {
        serveOn(server, files, index, withStream, std::move(data));
    }

    static void serveOn(HttpFixture& on, const std::vector<std::pair<std::string, std::string>>& files,
                        const std::vector<std::string>& index, bool withStream, ServedFile data) {
        on.serve("/pub/index.json", indexJson(index, withStream ? "\"stream\":\"stream.bin\"" : ""),
                 "application/json");
        std::string stream;
        for (const auto& file : files) {
            stream += file.second;
            on.serve("/pub/content/" + file.first, file.second, "application/octet-stream");
        }
        if (data.body.empty()) {
            data.body = withStream ? stream : files.back().second;
        }
        on.serve(withStream ? "/pub/stream.bin" : "/pub/content/" + files.back().first, data);
    }

    std::unique_ptr<replo::Replo> open(const TempDir& target, const std::string& path = "/pub/index.json") {
        return std::unique_ptr<replo::Replo>(replo::ReploFactory::createSync(server.url(path), target.uri()));
    }

    HttpFixture server;
};

// Entries without an md5 have only the range's word for their data.
TEST_F(HostileServerTest, ARangeAnsweredWithOtherBytesKeepsNothing) {
    const std::string content = noise(200 * 1024, 11);
    const std::string older = "the older x";
    struct Case {
        const char* name;
        ServedFile data;
        bool perFileOnly;
    };
    ServedFile fromStart;
    fromStart.rangeShift = -(1LL << 40);
    ServedFile shifted;
    shifted.rangeShift = 7;
    ServedFile unlabelled;
    unlabelled.omitContentRange = true;
    ServedFile longer;
    longer.body = content + "and more than the index says";
    const std::vector<Case> cases = {
        {"bytes from the start", fromStart, false},
        {"bytes from a shifted offset", shifted, false},
        {"no Content-Range", unlabelled, false},
        {"a file longer than listed", longer, true},
    };
    for (const bool withStream : {true, false}) {
        for (const Case& c : cases) {
            if (withStream && c.perFileOnly) {
                continue;
            }
            SCOPED_TRACE(std::string(modeName(withStream)) + ", " + c.name);
            serve({{"first.txt", "first"}, {"x.bin", content}},
                  {entry("first.txt", 5), entry("x.bin", content.size())}, withStream, c.data);
            TempDir target;
            writeFile(target / "first.txt", "first");
            writeFile(target / "x.bin", older);
            // Per-file mode asks for a range only to resume.
            const std::string prefix = content.substr(0, 1000);
            if (!withStream) {
                writeFile(target / "x.bin.", prefix);
            }

            const replo::SyncResult result =
                replotest::checkedSync(server.url("/pub/index.json"), target.uri())->sync();

            EXPECT_EQ(result.code, -1);
            EXPECT_THAT(result.message, StartsWith("network error: HTTP 206 with Content-Range \""));
            Files expected = {{"first.txt", "first"}, {"x.bin", older}};
            if (!withStream) {
                expected.emplace_back("x.bin.", prefix);
            }
            EXPECT_EQ(treeOf(target.path()), summary(expected));
        }
    }
}

TEST_F(HostileServerTest, AnIndexAnsweredWithAnErrorStatusFailsConnectAndRemovesNothing) {
    struct Case {
        int status;
        std::string text;
    };
    const std::vector<Case> cases = {
        {500, "HTTP 500 Internal Server Error"},
        {404, "HTTP 404 Not Found"},
        {301, "HTTP 301 Moved Permanently (to http://elsewhere.example/index.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The body even reads as an index that lists nothing.
        ServedFile page;
        page.status = c.status;
        page.body = indexJson({});
        page.contentType = "application/json";
        page.headers = {{"Location", "http://elsewhere.example/index.json"}};
        server.serve("/pub/index.json", page);
        TempDir target;
        writeFile(target / "kept.txt", "kept");
        auto sync = open(target);

        const replo::SyncInfo info = sync->connect();

        EXPECT_EQ(info.code, -1);
        EXPECT_EQ(info.message, c.text + ": " + server.url("/pub/index.json"));
        EXPECT_EQ(sync->sync().code, -1);
        EXPECT_EQ(treeOf(target.path()), summary((Files{{"kept.txt", "kept"}})));
    }
}

// Indexes a run could never bring into a settled tree: refused before
// anything is fetched, whatever the mode.
TEST_F(HostileServerTest, IndexesThatCannotSettleAreRefusedAtConnect) {
    const std::string f = "file content";
    const std::string fPartial = "f." + md5Hex(f);
    const std::string deep = std::string(200, 'd') + "/";
    std::string tooLong;
    for (int i = 0; i < 21; ++i) {
        tooLong += deep;
    }
    tooLong += "x";
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an entry named like another's partial file",
         {entry("f", f.size(), md5Hex(f)), entry(fPartial, 3, md5Hex("abc"))},
         "Entry path \"" + fPartial + "\" is the name of the partial file of entry \"f\""},
        {"the same for an entry without md5",
         {entry("name", 4), entry("name.", 4)},
         "Entry path \"name.\" is the name of the partial file of entry \"name\""},
        {"a path listed twice",
         {entry("a/b", 1), entry("c", 1), entry("a/b", 2)},
         "Entry path listed twice: \"a/b\""},
        {"one path in two spellings",
         {entry("a//b", 1), entry("./a/b", 1)},
         "Entry path listed twice: \"a/b\""},
        {"a file where a directory is needed",
         {entry("a", 1), entry("a/b", 1)},
         "Entry path \"a\" is also a directory of entry \"a/b\""},
        {"a path longer than the file system takes",
         {entry(tooLong, 1)},
         "Refused entry path (too long for the file system): \"" + tooLong + "\""},
        {"a name longer than the file system takes",
         {entry(std::string(240, 'n'), 1, md5Hex("n"))},
         "Refused entry path (too long for the file system): \"" + std::string(240, 'n') + "\""},
    };
    for (const bool withStream : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modeName(withStream)) + ", " + c.name);
            server.serve("/pub/index.json",
                         indexJson(c.entries, withStream ? "\"stream\":\"stream.bin\"" : ""),
                         "application/json");
            TempDir target;
            writeFile(target / "f", f);
            writeFile(target / fPartial, "abc");
            writeFile(target / "kept.txt", "kept");
            const Files before = readTree(target.path());
            auto sync = open(target);

            const replo::SyncInfo info = sync->connect();

            EXPECT_EQ(info.code, -1);
            EXPECT_EQ(info.message, c.message);
            EXPECT_EQ(sync->sync().code, -1);
            EXPECT_EQ(treeOf(target.path()), summary(before));
            EXPECT_EQ(server.requests().size(), 1u);
            server.clearRequests();
        }
    }
}

// Replies that hold a run up: each ends within the bound of a cancel.
struct StallCase {
    const char* name;
    ServedFile reply;
};

ServedFile rawReply(std::vector<std::string> parts, bool repeat) {
    ServedFile reply;
    reply.raw = std::move(parts);
    reply.rawRepeat = repeat;
    reply.rawPause = std::chrono::milliseconds(repeat ? 100 : 0);
    return reply;
}

std::vector<StallCase> stallCases(const std::string& status) {
    ServedFile heldBody;
    heldBody.holdAfter = 10;
    return {
        {"a header that stops halfway", rawReply({status + "\r\nContent-Le"}, false)},
        {"a header trickled byte by byte", rawReply({status + "\r\nX-Slow: ", "a"}, true)},
        {"\"100 Continue\" again and again", rawReply({"HTTP/1.1 100 Continue\r\n\r\n"}, true)},
        {"a body that stalls", heldBody},
    };
}

// Runs operation on another thread, cancels it once held() is true and
// returns how long the operation took to end after the cancel.
template <typename Operation, typename Held>
Clock::duration cancelWhen(replo::Replo& sync, Held held, Operation operation) {
    Clock::time_point ended;
    std::thread worker([&] {
        operation();
        ended = Clock::now();
    });
    EXPECT_TRUE(held());
    const Clock::time_point cancelled = Clock::now();
    sync.cancel();
    worker.join();
    return ended - cancelled;
}

TEST_F(HostileServerTest, ACancelEndsConnectPromptlyWhateverTheServerDoes) {
    for (StallCase& c : stallCases("HTTP/1.1 200 OK")) {
        SCOPED_TRACE(c.name);
        HttpFixture stalling;
        if (c.reply.body.empty() && c.reply.raw.empty()) {
            c.reply.body = indexJson({});
        }
        if (c.reply.holdAfter != std::string::npos) {
            // A large index, held shortly before its end.
            std::vector<std::string> entries;
            for (int i = 0; i < 50000; ++i) {
                entries.push_back(entry("dir/file" + std::to_string(i), 10));
            }
            c.reply.body = indexJson(entries);
            c.reply.holdAfter = c.reply.body.size() - 100;
        }
        stalling.serve("/index.json", c.reply);
        TempDir target;
        std::unique_ptr<replo::Replo> sync(
            replo::ReploFactory::createSync(stalling.url("/index.json"), target.uri()));
        replo::SyncInfo info;

        const Clock::duration took = cancelWhen(
            *sync, [&] { return stalling.waitUntilHeld(); }, [&] { info = sync->connect(); });

        EXPECT_LT(took, kCancelBound);
        EXPECT_EQ(info.code, 1);
        EXPECT_EQ(info.message, "User cancelled");
    }
}

TEST_F(HostileServerTest, ACancelEndsAConnectionThatNeverCompletes) {
    replotest::StalledListener listener;
    TempDir target;
    std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(
        "http://127.0.0.1:" + std::to_string(listener.port()) + "/index.json", target.uri()));
    replo::SyncInfo info;

    const Clock::duration took = cancelWhen(
        *sync,
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return true;
        },
        [&] { info = sync->connect(); });

    EXPECT_LT(took, kCancelBound);
    EXPECT_EQ(info.code, 1);
    EXPECT_EQ(info.message, "User cancelled");
}

TEST_F(HostileServerTest, ACancelEndsSyncPromptlyAndKeepsEveryFile) {
    const std::string content = noise(64 * 1024, 12);
    for (const bool withStream : {true, false}) {
        for (StallCase& c : stallCases(withStream ? "HTTP/1.1 206 Partial Content" : "HTTP/1.1 200 OK")) {
            SCOPED_TRACE(std::string(modeName(withStream)) + ", " + c.name);
            // A server of its own: a hold, once resumed, holds no more.
            HttpFixture stalling;
            serveOn(stalling, {{"first.txt", "first"}, {"x.bin", content}},
                    {entry("first.txt", 5, md5Hex("first")), entry("x.bin", content.size(), md5Hex(content))},
                    withStream, c.reply);
            TempDir target;
            writeFile(target / "first.txt", "first");
            writeFile(target / "x.bin", "the older x");
            writeFile(target / "stale.txt", "stale");
            auto sync = replotest::checkedSync(stalling.url("/pub/index.json"), target.uri());
            replo::SyncResult result;

            const Clock::duration took = cancelWhen(
                *sync, [&] { return stalling.waitUntilHeld(); }, [&] { result = sync->sync(); });

            EXPECT_LT(took, kCancelBound);
            EXPECT_EQ(result.code, 1);
            EXPECT_EQ(result.message, "user cancelled");
            EXPECT_EQ(readFile(target / "x.bin"), "the older x");
            EXPECT_EQ(readFile(target / "stale.txt"), "stale");
        }
    }
}

// Data inflated from a broken gzip stream are no prefix to resume from.
TEST_F(HostileServerTest, BadGzipDataLeaveNoPartialFile) {
    const std::string content = noise(50 * 1024, 13);
    for (const bool withStream : {true, false}) {
        SCOPED_TRACE(modeName(withStream));
        ServedFile broken;
        broken.gzipRanges = true;
        broken.corruptGzip = true;
        serve({{"x.bin", content}}, {entry("x.bin", content.size(), md5Hex(content))}, withStream, broken);
        TempDir target;
        writeFile(target / "x.bin", "the older x");
        const std::string partial = "x.bin." + md5Hex(content);
        if (!withStream) {
            writeFile(target / partial, content.substr(0, 100));
        }

        const replo::SyncResult result =
            replotest::checkedSync(server.url("/pub/index.json"), target.uri())->sync();

        EXPECT_EQ(result.code, -1);
        EXPECT_THAT(result.message, StartsWith("gzip data error: "));
        EXPECT_EQ(treeOf(target.path()), summary((Files{{"x.bin", "the older x"}})));

        // The next run starts the file over and settles.
        ServedFile fixed;
        fixed.gzipRanges = true;
        serve({{"x.bin", content}}, {entry("x.bin", content.size(), md5Hex(content))}, withStream, fixed);
        const replo::SyncResult again =
            replotest::checkedSync(server.url("/pub/index.json"), target.uri())->sync();
        ASSERT_EQ(again.code, 0) << again.message;
        EXPECT_EQ(treeOf(target.path()), summary((Files{{"x.bin", content}})));
    }
}

void symlinkTo(const std::string& pointee, const std::string& link) {
    ASSERT_EQ(::symlink(pointee.c_str(), link.c_str()), 0) << link;
}

// A link below the target, to a file or a directory holding exactly what
// the index lists, is never up to date: check reads nothing outside the
// target. A run then replaces a link to a file and refuses to write through
// a link to a directory.
TEST_F(HostileServerTest, LinksBelowTheTargetAreNeverUpToDate) {
    const std::string content = "the listed content";
    for (const bool withStream : {true, false}) {
        SCOPED_TRACE(modeName(withStream));
        const std::vector<std::pair<std::string, std::string>> files = {{"file.txt", content},
                                                                        {"sub/inner.txt", content}};
        serve(files,
              {entry("file.txt", content.size(), md5Hex(content)),
               entry("sub/inner.txt", content.size(), md5Hex(content))},
              withStream, ServedFile());
        TempDir target;
        TempDir outside;
        writeFile(outside / "file.txt", content);
        writeFile(outside / "inner.txt", content);
        symlinkTo(outside / "file.txt", target / "file.txt");
        symlinkTo(outside.path(), target / "sub");
        auto sync = open(target);
        ASSERT_EQ(sync->connect().code, 0);

        const replo::SyncInfo checked = sync->check();

        EXPECT_EQ(checked.fileCount, 2);
        EXPECT_EQ(checked.upToDateCount, 0);

        const replo::SyncResult result = sync->sync();
        EXPECT_EQ(result.code, -1);
        EXPECT_THAT(result.message, testing::HasSubstr(target / "sub/"));
        struct stat st;
        ASSERT_EQ(::lstat((target / "file.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(readFile(target / "file.txt"), content);
        EXPECT_EQ(treeOf(outside.path()), summary((Files{{"file.txt", content}, {"inner.txt", content}})));
    }
}

TEST_F(HostileServerTest, FailuresNameWhatFailedAndWhere) {
    const std::string content = "what the index promised";
    ServedFile moved = replotest::failing(302, "Found");
    moved.headers = {{"Location", "http://elsewhere.example/x"}};
    for (const bool withStream : {true, false}) {
        SCOPED_TRACE(modeName(withStream));
        serve({{"x.txt", content}}, {entry("x.txt", content.size(), md5Hex(content))}, withStream, moved);
        TempDir target;

        const replo::SyncResult result =
            replotest::checkedSync(server.url("/pub/index.json"), target.uri())->sync();

        EXPECT_EQ(result.code, -1);
        EXPECT_EQ(result.message, std::string(withStream ? "" : "network error: ") +
                                      "HTTP 302 Found (to http://elsewhere.example/x): " +
                                      server.url(withStream ? "/pub/stream.bin" : "/pub/content/x.txt"));
    }
}

}  // namespace
