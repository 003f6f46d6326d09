#include "entrypath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using replo::detail::entryComponents;

TEST(EntryPath, ComponentsBelowTheTarget) {
    struct {
        std::string path;
        bool accepted;
        std::vector<std::string> components;
    } cases[] = {
        {"a.txt", true, {"a.txt"}},
        {"a/b/c.bin", true, {"a", "b", "c.bin"}},
        {"./a", true, {"a"}},
        {"a//b", true, {"a", "b"}},
        {"/etc/passwd", true, {"etc", "passwd"}},
        {"a/b/", true, {"a", "b"}},
        {"...", true, {"..."}},
        {"..a/b..", true, {"..a", "b.."}},
        {"~/x", true, {"~", "x"}},
        {"../x", false, {}},
        {"a/../../x", false, {}},
        {"a/..", false, {}},
        {"..", false, {}},
        {"", false, {}},
        {"/", false, {}},
        {".", false, {}},
        {"././/", false, {}},
        {std::string("a\0/../../x", 9), false, {}},
        {std::string("a\0b", 3), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> components{"left", "over"};
        EXPECT_EQ(entryComponents(c.path, components), c.accepted);
        EXPECT_EQ(components, c.components);
    }
}

TEST(EntryPath, LocalPathTakesComponentsLiterally) {
    const Poco::Path target("/srv/sync/");
    EXPECT_EQ(replo::detail::localPathFor(target, {"a.txt"}).toString(), "/srv/sync/a.txt");
    EXPECT_EQ(replo::detail::localPathFor(target, {"~", "x y", "z"}).toString(), "/srv/sync/~/x y/z");
    // A target accepted without its final "/" is still a directory.
    EXPECT_EQ(replo::detail::localPathFor(Poco::Path("/srv/sync"), {"a"}).toString(), "/srv/sync/a");
}

TEST(EntryPath, FirstLevelNameIsTheTopDirectoryOrTheFileName) {
    const Poco::Path target("/srv/sync/");
    EXPECT_EQ(replo::detail::firstLevelName(Poco::Path("/srv/sync/data/x/y.bin"), target), "data");
    EXPECT_EQ(replo::detail::firstLevelName(Poco::Path("/srv/sync/notes"), target), "notes");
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
