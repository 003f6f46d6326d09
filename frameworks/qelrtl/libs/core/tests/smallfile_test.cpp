/*
 * Tests readSmallFile, which returns a whole file up to a byte limit and reports problems through
 * a qel::Error, or throws when given throwOnError. A temporary directory holds a file exactly at
 * the limit, an empty file, one a byte over, a FIFO, a missing name and a symlink. A table pairs
 * each with the expected content or error message and errno. The FIFO and /dev/zero rows show that
 * non-regular files are refused by type, so the test neither waits on a writer nor reads without
 * end.
 */
#include "stream/smallfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"

namespace {

// Error rows expect empty content, a code of 0 means the errno is not checked, and links defaults
// to following symlinks.
struct Outcome {
    const char* name;
    std::string path;
    std::string content;  // expected when message is empty
    std::string message;
    int code;
    qel::Links links = qel::Links::Follow;
};

TEST(SmallFileTest, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaits) {
    char pattern[] = "/tmp/qel_smallfile_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string dir = pattern;
    const auto write = [&](const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path;
    };
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string missing = dir + "/missing";
    const std::string link = dir + "/link";
    // The relative target "full" resolves inside dir, so the link points at the at-the-limit file
    // written when the table is built.
    ASSERT_EQ(0, ::symlink("full", link.c_str()));

    const std::vector<Outcome> cases = {
        {"at the limit", write("full", std::string(1024, 'a')), std::string(1024, 'a'), "", 0},
        {"empty", write("empty", ""), "", "", 0},
        {"one byte more", write("over", std::string(1025, 'b')), "", "larger than 1024 bytes", 0},
        {"FIFO without a writer", fifo, "", "not a regular file", 0},
        {"directory", dir, "", "not a regular file", 0},
        {"endless device", "/dev/zero", "", "not a regular file", 0},
        {"missing", missing, "", qel::errnoString(ENOENT), ENOENT},
        {"link followed", link, std::string(1024, 'a'), "", 0},
        {"link refused", link, "", qel::errnoString(ELOOP), ELOOP, qel::Links::Refuse},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        qel::Error error;
        const std::string content = qel::readSmallFile(c.path, 1024, error, c.links);
        // isSet must agree with whether the row expects a message.
        EXPECT_EQ(!c.message.empty(), error.isSet());
        EXPECT_EQ(c.message, error.message());
        EXPECT_EQ(c.content, content);
        if (c.code != 0) {
            EXPECT_EQ(c.code, error.code());
        }
        if (!c.message.empty()) {
            // Each failing row is repeated with throwOnError to show that the same condition
            // throws std::runtime_error.
            EXPECT_THROW(qel::readSmallFile(c.path, 1024, qel::throwOnError, c.links), std::runtime_error);
        }
    }
    // 4 * 1024 * 1024 bytes is shown in binary units as "4 MiB".
    EXPECT_EQ("4 MiB", qel::byteLimitText(4 * 1024 * 1024));
    // Removes the directory with everything in it, including the FIFO and the link.
    EXPECT_EQ(0, std::system(("rm -rf '" + dir + "'").c_str()));
}

}  // namespace
