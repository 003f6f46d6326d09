// Downloads into a file system too small for them: a tmpfs of the test's own
// (mounting needs root, as in CI; elsewhere the test is skipped).
#include "httpfixture.h"
#include "mirrortree.h"
#include "replo.h"
#include "testtree.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using replotest::buildMirrorTree;
using replotest::checkedSync;
using replotest::HttpFixture;
using replotest::md5Hex;
using replotest::noise;
using replotest::readTree;
using replotest::TempDir;
using replotest::TreeEntry;
using replotest::writeFile;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A tmpfs of the given size mounted on a fresh directory for its lifetime.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            error_ = std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount2(dir_.path().c_str(), MNT_DETACH);
        }
    }

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    std::string path() const { return dir_.path(); }
    std::int64_t available() const {
        struct statvfs st;
        EXPECT_EQ(0, ::statvfs(dir_.path().c_str(), &st));
        return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string error_;
};

struct SpaceCase {
    const char* name;
    bool stream;
    std::vector<std::pair<std::string, std::size_t>> files;  // path and size
    // A partial file left by an earlier run: entry path and bytes.
    std::pair<std::string, std::size_t> partial;
    // Empty when the run succeeds.
    std::string message;
    // What the target holds afterwards: paths and sizes, partial files too.
    std::vector<std::pair<std::string, std::size_t>> left;
};

TEST(FreeSpaceTest, ARunThatCannotFitFailsBeforeWritingAndLeavesNoUnfinishablePartial) {
    const std::size_t fiveMB = 5 * kMiB;
    const std::size_t partOfFive = 2831155;  // 2.7 MB
    const std::vector<SpaceCase> cases = {
        {"per file: one more 5 MB file on 3 MB",
         false,
         {{"small.txt", 100 * 1024}, {"compare/big.bin", fiveMB}},
         {},
         "Not enough free space: need 5.1 MB, have 3.0 MB: ",
         {}},
        {"stream: one more 5 MB file on 3 MB",
         true,
         {{"small.txt", 100 * 1024}, {"compare/big.bin", fiveMB}},
         {},
         "Not enough free space: need 5.1 MB, have 3.0 MB: ",
         {}},
        // What a run that met a full disk used to leave: the partial file can
        // never be finished here, so it goes rather than keep the disk full.
        {"a partial of a file that cannot fit is removed",
         false,
         {{"small.txt", 100 * 1024}, {"compare/big.bin", fiveMB}},
         {"compare/big.bin", partOfFive},
         "Not enough free space: need 5.1 MB, have 3.0 MB: ",
         {}},
        // Together the files do not fit, but this one would by itself: its
        // partial file stays for a later run to resume.
        {"a partial of a file that fits stays",
         false,
         {{"a.bin", 2 * kMiB}, {"b.bin", 2 * kMiB}},
         {"a.bin", kMiB},
         "Not enough free space: need 3.0 MB, have 2.0 MB: ",
         {{"a.bin.partial", kMiB}}},
        {"per file: a resumed file that fits",
         false,
         {{"compare/big.bin", 2900 * 1024}},
         {"compare/big.bin", 2 * kMiB},
         "",
         {{"compare/big.bin", 2900 * 1024}}},
        {"stream: a file that fits",
         true,
         {{"compare/big.bin", 2900 * 1024}},
         {},
         "",
         {{"compare/big.bin", 2900 * 1024}}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SmallFileSystem disk(3 * kMiB);
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
        }
        std::vector<TreeEntry> entries;
        unsigned seed = 1;
        for (const auto& file : c.files) {
            entries.emplace_back(file.first, noise(file.second, seed++));
        }
        const replotest::MirrorTree tree = buildMirrorTree(entries, c.stream);
        HttpFixture server;
        server.serve("/pub/index.json", tree.index, "application/json");
        server.serve("/pub/stream.bin", tree.stream, "application/octet-stream");
        for (const TreeEntry& entry : entries) {
            server.serve("/pub/content/" + entry.path, entry.content, "application/octet-stream");
        }
        const std::string target = disk.path() + "/synchronized/";
        std::string partialName;
        for (const TreeEntry& entry : entries) {
            if (entry.path == c.partial.first) {
                partialName = entry.path + "." + md5Hex(entry.content);
                writeFile(target + partialName, entry.content.substr(0, c.partial.second));
            }
        }
        const std::int64_t before = disk.available();
        auto sync = checkedSync(server.url("/pub/index.json"), "file://" + target);
        server.clearRequests();

        const replo::SyncResult result = sync->sync();

        // Listed from the mount point: a refused run may not even have made
        // the target.
        std::vector<std::pair<std::string, std::size_t>> left;
        for (const auto& file : readTree(disk.path())) {
            const std::string path = file.first.substr(std::strlen("synchronized/"));
            left.emplace_back(path == partialName ? c.partial.first + ".partial" : path, file.second.size());
        }
        if (c.message.empty()) {
            EXPECT_EQ(0, result.code) << result.message;
        } else {
            EXPECT_EQ(-1, result.code);
            EXPECT_EQ(c.message + target, result.message);
            EXPECT_TRUE(server.requests().empty()) << server.requests().front().uri;
            EXPECT_GE(disk.available(), before);
        }
        EXPECT_EQ(c.left, left);
    }
}

}  // namespace
