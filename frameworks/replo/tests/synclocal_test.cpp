// What a run does to the target beyond the files it fetches: stale files go,
// and nothing below the target can lead a write or a removal outside it.
#include "httpfixture.h"
#include "mirrortree.h"
#include "replo.h"
#include "testtree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

using replotest::buildMirrorTree;
using replotest::checkedSync;
using replotest::fileExists;
using replotest::HttpFixture;
using replotest::md5Hex;
using replotest::readFile;
using replotest::readTree;
using replotest::ServedFile;
using replotest::TempDir;
using replotest::TreeEntry;
using replotest::writeFile;
using testing::HasSubstr;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

void symlinkTo(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

bool isSymlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Serves entries in stream mode or per-file mode below /pub/; with holdAfter,
// the stream file or the first entry's file stalls after that many bytes.
void serveTree(HttpFixture& server, const std::vector<TreeEntry>& entries, bool withStream,
               std::size_t holdAfter = std::string::npos) {
    const replotest::MirrorTree tree = buildMirrorTree(entries, withStream);
    server.serve("/pub/index.json", tree.index, "application/json");
    ServedFile stream;
    stream.body = tree.stream;
    stream.holdAfter = holdAfter;
    server.serve("/pub/stream.bin", stream);
    for (const TreeEntry& entry : entries) {
        ServedFile file;
        file.body = entry.content;
        file.holdAfter = &entry == &entries.front() ? holdAfter : std::string::npos;
        server.serve("/pub/content/" + entry.path, file);
    }
}

class LocalTreeTest : public testing::Test {
protected:
    void serve(const std::vector<TreeEntry>& entries, bool withStream) { serveTree(server, entries, withStream); }

    HttpFixture server;
    TempDir outside;
};

TEST_F(LocalTreeTest, RemovesExactlyTheFilesNoIncludedEntryNames) {
    serve({{"keep.txt", "keep"},
           {"dir/keep2.txt", "keep2"},
           {"tagged.txt", "tagged", false, "\"properties\":\"es31\""},
           {"wanted.txt", "wanted", false, "\"properties\":\"gl45\""},
           {"excl/named.txt", "named"}},
          false);
    TempDir target;
    for (const auto& file : Files{{"keep.txt", "keep"},
                                  {"dir/keep2.txt", "keep2"},
                                  {"tagged.txt", "tagged"},
                                  {"wanted.txt", "wanted"},
                                  {"excl/named.txt", "named"},
                                  {"stale.txt", "stale"},
                                  {"dir/stale2.txt", "stale2"},
                                  {"dir/keep2.txt.0123456789abcdef0123456789abcdef", "old partial"},
                                  {"excl/unnamed.txt", "unnamed"},
                                  {"emptied/gone.txt", "gone"}}) {
        writeFile(target / file.first, file.second);
    }
    writeFile(outside / "victim.txt", "victim");
    symlinkTo(outside.path(), target / "link-to-dir");
    symlinkTo(outside / "victim.txt", target / "link-to-file");
    std::unique_ptr<replo::Replo> sync(
        replo::ReploFactory::createSync(server.url("/pub/index.json"), target.uri()));
    sync->addProperty("gl45");
    sync->addExcludedDirectory("excl");
    ASSERT_EQ(sync->connect().code, 0);
    sync->check();

    const replo::SyncResult result = sync->sync();

    ASSERT_EQ(result.code, 0) << result.message;
    const Files expected = {{"dir/keep2.txt", "keep2"},
                            {"excl/named.txt", "named"},
                            {"keep.txt", "keep"},
                            {"wanted.txt", "wanted"}};
    EXPECT_EQ(readTree(target.path()), expected);
    EXPECT_TRUE(fileExists(target / "emptied"));
    EXPECT_TRUE(isSymlink(target / "link-to-dir"));
    EXPECT_TRUE(isSymlink(target / "link-to-file"));
    EXPECT_EQ(readTree(outside.path()), (Files{{"victim.txt", "victim"}}));
    // Only the index was asked for: every named file was up to date.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(LocalTreeTest, AMissingTargetIsCreatedByTheFirstFile) {
    serve({{"a/b/c.txt", "deep"}}, true);
    TempDir parent;
    const std::string target = parent / "not/yet";

    const replo::SyncResult result =
        checkedSync(server.url("/pub/index.json"), "file://" + target + "/")->sync();

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(readFile(target + "/a/b/c.txt"), "deep");
}

// Links planted below the target, in the place of a directory, of a file
// and of a partial file; the run must not write through any of them.
TEST_F(LocalTreeTest, NoWriteGoesThroughASymbolicLinkBelowTheTarget) {
    const std::string content = "new content";
    for (const bool withStream : {true, false}) {
        SCOPED_TRACE(withStream ? "stream mode" : "per-file mode");
        struct Case {
            const char* name;
            std::string entry;
            std::string link;
            bool fails;
        };
        const std::vector<Case> cases = {
            {"directory", "sub/file.txt", "sub", true},
            {"file", "file.txt", "file.txt", false},
            {"partial file", "file.txt", "file.txt." + md5Hex(content), true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            serve({{c.entry, content}}, withStream);
            TempDir target;
            TempDir elsewhere;
            writeFile(elsewhere / "file.txt", "victim");
            writeFile(elsewhere / ("file.txt." + md5Hex(content)), "victim");
            const std::string pointee = c.link == "sub" ? elsewhere.path() : elsewhere / c.link;
            symlinkTo(pointee, target / c.link);

            const replo::SyncResult result = checkedSync(server.url("/pub/index.json"), target.uri())->sync();

            EXPECT_EQ(result.code, c.fails ? -1 : 0) << result.message;
            EXPECT_EQ(readTree(elsewhere.path()),
                      (Files{{"file.txt", "victim"}, {"file.txt." + md5Hex(content), "victim"}}));
            if (!c.fails) {
                EXPECT_EQ(readFile(target / c.entry), content);
                EXPECT_FALSE(isSymlink(target / c.entry));
            }
        }
    }
}

// The server turned a file into a folder or a folder into a file since the
// last run: what the older layout left stands where a new entry must go.
struct LayoutCase {
    const char* name;
    std::vector<TreeEntry> served;
    // What the older layout left, partial files included.
    Files local;
    // Links below the target (relative to it) to the outside's victim.txt.
    std::vector<std::string> links;
    Files expected;
    std::string excluded;
};

TEST_F(LocalTreeTest, AFileOrFolderInTheWayOfAnEntryGivesWayToIt) {
    const std::string sub = "a file now";
    const std::vector<LayoutCase> cases = {
        {"a file becomes a folder",
         {{"extra/a/b", "two"}, {"keep", "keep"}},
         {{"extra/a", "one"}, {"keep", "keep"}},
         {},
         {{"extra/a/b", "two"}, {"keep", "keep"}},
         ""},
        {"a file two levels up becomes a folder, with the older file's partial file",
         {{"x/y/z", "deep"}},
         {{"x", "old x"}, {"x." + md5Hex("old x, longer"), "old x"}},
         {},
         {{"x/y/z", "deep"}},
         ""},
        {"a folder becomes a file",
         {{"newdir/sub", sub}},
         {{"newdir/sub/c", "c"}, {"newdir/sub/deeper/d", "d"}},
         {"newdir/sub/link-to-file", "newdir/sub/deeper/link-to-dir"},
         {{"newdir/sub", sub}},
         ""},
        {"a folder becomes a file, with the whole partial file a failed run left",
         {{"newdir/sub", sub}},
         {{"newdir/sub/c", "c"}, {"newdir/sub." + md5Hex(sub), sub}},
         {},
         {{"newdir/sub", sub}},
         ""},
        {"a folder becomes a file, with half its partial file",
         {{"newdir/sub", sub}},
         {{"newdir/sub/c", "c"}, {"newdir/sub." + md5Hex(sub), sub.substr(0, 5)}},
         {},
         {{"newdir/sub", sub}},
         ""},
        // Its file inside goes by the usual rule, as no entry names it.
        {"an excluded entry is not fetched, so nothing is cleared for it",
         {{"excl", "excluded file"}, {"keep/x", "x"}},
         {{"excl/c", "c"}},
         {},
         {{"keep/x", "x"}},
         "excl"},
    };
    for (const bool withStream : {true, false}) {
        SCOPED_TRACE(withStream ? "stream mode" : "per-file mode");
        for (const LayoutCase& c : cases) {
            SCOPED_TRACE(c.name);
            serve(c.served, withStream);
            TempDir target;
            TempDir elsewhere;
            writeFile(elsewhere / "victim.txt", "victim");
            for (const auto& file : c.local) {
                writeFile(target / file.first, file.second);
            }
            for (const std::string& link : c.links) {
                const bool toDir = link.substr(link.rfind('/') + 1) == "link-to-dir";
                symlinkTo(toDir ? elsewhere.path() : elsewhere / "victim.txt", target / link);
            }
            std::unique_ptr<replo::Replo> sync(
                replo::ReploFactory::createSync(server.url("/pub/index.json"), target.uri()));
            if (!c.excluded.empty()) {
                sync->addExcludedDirectory(c.excluded);
            }
            ASSERT_EQ(sync->connect().code, 0);
            sync->check();

            const replo::SyncResult result = sync->sync();

            EXPECT_EQ(result.code, 0) << result.message;
            EXPECT_EQ(readTree(target.path()), c.expected);
            EXPECT_EQ(readTree(elsewhere.path()), (Files{{"victim.txt", "victim"}}));
            for (const std::string& link : c.links) {
                EXPECT_FALSE(isSymlink(target / link)) << link;
            }
        }
    }
}

// The way is cleared entry by entry as each is fetched: a cancel before an
// entry's turn leaves what stands in its way, as it leaves stale files.
TEST(LayoutChange, ACancelledRunClearsNothingInTheWayOfLaterEntries) {
    const std::string big = replotest::noise(300 * 1024, 9);
    for (const bool withStream : {true, false}) {
        SCOPED_TRACE(withStream ? "stream mode" : "per-file mode");
        HttpFixture server;
        serveTree(server, {{"big.bin", big}, {"extra/a/b", "two"}, {"newdir/sub", "a file now"}}, withStream,
                  100 * 1024);
        TempDir target;
        const Files before = {{"extra/a", "one"}, {"newdir/sub/c", "c"}, {"stale.txt", "stale"}};
        for (const auto& file : before) {
            writeFile(target / file.first, file.second);
        }
        auto sync = checkedSync(server.url("/pub/index.json"), target.uri());

        const replotest::CancelledRun run = replotest::syncCancelledWhileHeld(*sync, server, target / "big.bin");

        ASSERT_TRUE(run.held);
        EXPECT_EQ(run.result.code, 1) << run.result.message;
        Files after = readTree(target.path());
        // Per-file mode keeps what arrived of big.bin for the next run.
        if (!withStream) {
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.front().first, "big.bin." + md5Hex(big));
            after.erase(after.begin());
        }
        EXPECT_EQ(after, before);
    }
}

// Runs body in a child process whose root is dir, so that a removal that
// went wrong could only touch dir. Returns the child's exit status, or -1
// when it could not change its root (not privileged).
template <typename Body>
int inChangedRoot(const std::string& dir, Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chroot(dir.c_str()) != 0 || ::chdir("/") != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -2;
    }
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

TEST(StaleFileRemoval, RefusesTargetsCloseToTheRoot) {
    TempDir root;
    writeFile(root / "canary", "alive");
    writeFile(root / "data/canary", "alive");
    writeFile(root / "home/user/canary", "alive");
    ASSERT_EQ(::symlink("/", (root / "home/user/to-root").c_str()), 0);
    // An empty index: nothing to fetch, so the run goes straight to the
    // removal of stale files. A file where the folder "home" stands: the
    // folder is in the way of the first download.
    HttpFixture server;
    server.serve("/i.json", buildMirrorTree({}, false).index, "application/json");
    serveTree(server, {{"home", "a file now"}}, false);
    const std::string empty = server.url("/i.json");
    const std::string home = server.url("/pub/index.json");

    const int status = inChangedRoot(root.path(), [&empty, &home] {
        int failures = 0;
        const std::vector<std::pair<std::string, const char*>> runs = {
            {empty, "file:///"},
            {empty, "file:///data/"},
            {empty, "file:///home/user/to-root/"},
            {home, "file:///"},
        };
        for (const auto& run : runs) {
            std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(run.first, run.second));
            if (!sync || sync->connect().code != 0) {
                ++failures;
                continue;
            }
            sync->check();
            const replo::SyncResult result = sync->sync();
            if (result.code != -1 ||
                result.message.find("refusing to remove stale files") == std::string::npos) {
                ++failures;
            }
        }
        return failures;
    });

    if (status == -1) {
        GTEST_SKIP() << "changing the root needs privileges";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(root / "canary"), "alive");
    EXPECT_EQ(readFile(root / "data/canary"), "alive");
    EXPECT_EQ(readFile(root / "home/user/canary"), "alive");
}

TEST(StaleFileRemoval, AMissingTargetFailsTheRun) {
    HttpFixture server;
    server.serve("/i.json", buildMirrorTree({}, false).index, "application/json");
    TempDir parent;
    std::unique_ptr<replo::Replo> sync(
        replo::ReploFactory::createSync(server.url("/i.json"), "file://" + (parent / "missing") + "/"));
    ASSERT_EQ(sync->connect().code, 0);

    const replo::SyncResult result = sync->sync();

    EXPECT_EQ(result.code, -1);
    EXPECT_THAT(result.message, HasSubstr("No such file or directory"));
}

// A run without an accepted index must not take the empty list of entries as
// the truth and clear the target.
TEST(StaleFileRemoval, NoRunWithoutAnAcceptedIndex) {
    HttpFixture server;
    server.serve("/bad.json", "{ not json", "application/json");
    TempDir target;
    writeFile(target / "kept", "alive");

    for (const bool tryConnect : {false, true}) {
        std::unique_ptr<replo::Replo> sync(
            replo::ReploFactory::createSync(server.url("/bad.json"), "file://" + target.path() + "/"));
        if (tryConnect) {
            ASSERT_EQ(sync->connect().code, -1);
        }
        const replo::SyncResult result = sync->sync();
        EXPECT_EQ(result.code, -1) << tryConnect;
        EXPECT_EQ(result.message, "sync needs a successful connect first");
    }
    EXPECT_EQ(readFile(target / "kept"), "alive");
}

}  // namespace
