#include "entrypath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using replo::detail::entryPath;

TEST(EntryPath, NormalizedBelowTheTarget) {
    struct {
        std::string path;
        bool accepted;
        std::string normalized;
    } cases[] = {
        {"a.txt", true, "a.txt"},
        {"a/b/c.bin", true, "a/b/c.bin"},
        {"./a", true, "a"},
        {"a//b", true, "a/b"},
        {"/etc/passwd", true, "etc/passwd"},
        {"a/b/", true, "a/b"},
        {"...", true, "..."},
        {"..a/b..", true, "..a/b.."},
        {"~/x", true, "~/x"},
        {"../x", false, ""},
        {"a/../../x", false, ""},
        {"a/..", false, ""},
        {"..", false, ""},
        {"", false, ""},
        {"/", false, ""},
        {".", false, ""},
        {"././/", false, ""},
        {std::string("a\0/../../x", 9), false, ""},
        {std::string("a\0b", 3), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string normalized = "left over";
        EXPECT_EQ(entryPath(c.path, normalized), c.accepted);
        EXPECT_EQ(normalized, c.normalized);
    }
}

TEST(EntryPath, FitsFileSystemLimitsThePathAndEachName) {
    using replo::detail::fitsFileSystem;
    const std::string target = "/srv/sync/";
    const std::string name255(255, 'n');
    EXPECT_TRUE(fitsFileSystem(target, "a/" + name255, 0));
    EXPECT_FALSE(fitsFileSystem(target, "a/" + std::string(256, 'n'), 0));
    EXPECT_FALSE(fitsFileSystem(target, name255 + "x/a", 0));
    // The partial file's name must fit too.
    EXPECT_TRUE(fitsFileSystem(target, std::string(222, 'n'), 33));
    EXPECT_FALSE(fitsFileSystem(target, std::string(223, 'n'), 33));
    std::string deep;
    while (target.size() + deep.size() + 101 < 4095) {
        deep += std::string(100, 'd') + "/";
    }
    deep += std::string(4095 - target.size() - deep.size(), 'f');
    EXPECT_EQ(target.size() + deep.size(), 4095u);
    EXPECT_TRUE(fitsFileSystem(target, deep, 0));
    EXPECT_FALSE(fitsFileSystem(target, deep, 1));
}

TEST(EntryPath, FirstLevelNameIsTheTopDirectoryOrTheFileName) {
    EXPECT_EQ(replo::detail::firstLevelName("data/x/y.bin"), "data");
    EXPECT_EQ(replo::detail::firstLevelName("notes"), "notes");
}

TEST(EntryPath, Md5TextIsExactly32HexDigits) {
    EXPECT_TRUE(replo::detail::isMd5Text("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(replo::detail::isMd5Text("D41D8CD98F00B204E9800998ECF8427E"));
    for (const std::string bad : {"", "d41d8cd98f00b204e9800998ecf8427", "d41d8cd98f00b204e9800998ecf8427e0",
                                  "d41d8cd98f00b204e9800998ecf8427g", "d41d8cd98f00b204/9800998ecf8427e",
                                  " d41d8cd98f00b204e9800998ecf8427"}) {
        EXPECT_FALSE(replo::detail::isMd5Text(bad)) << bad;
    }
    EXPECT_FALSE(replo::detail::isMd5Text(std::string("d41d8cd98f00b204e9800998ecf8427\0", 32)));
}

}  // namespace
