/*
 * Tests the option readers that turn command-line text into checked values. readWholeNumber
 * accepts only plain decimal digits within inclusive bounds, and readFolder turns a path into an
 * absolute, normalised folder. Each reader answers with a bool plus a problem string naming the
 * option, and a refused value leaves the output variable as it was. The last test runs with the
 * working directory deleted to show that only relative paths depend on it.
 */
#include "optionreader.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(OptionReaderTest, WholeNumbersAreDigitsWithinTheBounds) {
    struct Case {
        std::string text;
        int64_t min;
        int64_t max;
        bool accepted;
        int64_t value;
    };
    // Rows cover both bounds, INT64_MAX and one past it, and forms that looser number parsers
    // often accept: spaces, signs, leading zeros ("05", "00" and "-0" are refused even when 0 is
    // in range), fractions, exponents, hex, words and a trailing embedded NUL that a C-string
    // parse would cut off.
    const std::vector<Case> cases = {
        {"1", 1, 86400000, true, 1},
        {"86400000", 1, 86400000, true, 86400000},
        {"250", 1, 86400000, true, 250},
        {"0", 0, 5, true, 0},
        {"9223372036854775807", 0, INT64_MAX, true, INT64_MAX},
        {"", 1, 10, false, 0},
        {"0", 1, 10, false, 0},
        {"11", 1, 10, false, 0},
        {"86400001", 1, 86400000, false, 0},
        {"9223372036854775808", 0, INT64_MAX, false, 0},
        {"99999999999999999999", 1, 10, false, 0},
        {" 5", 1, 10, false, 0},
        {"5 ", 1, 10, false, 0},
        {"\t5", 1, 10, false, 0},
        {"+5", 1, 10, false, 0},
        {"-5", 1, 10, false, 0},
        {"-0", 0, 10, false, 0},
        {"05", 1, 10, false, 0},
        {"00", 0, 10, false, 0},
        {"2.5", 1, 10, false, 0},
        {"1e3", 1, 10000, false, 0},
        {"0x10", 1, 100, false, 0},
        {"nan", 1, 10, false, 0},
        {"inf", 1, 10, false, 0},
        {"abc", 1, 10, false, 0},
        {"12abc", 1, 100, false, 0},
        {std::string("5\0", 2), 1, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // -1 lies outside every row's range, so still seeing it after a refusal proves value was
        // not written.
        int64_t value = -1;
        std::string problem;
        EXPECT_EQ(c.accepted, qel::readWholeNumber("--count", c.text, c.min, c.max, value, problem));
        if (c.accepted) {
            EXPECT_EQ(c.value, value);
            EXPECT_EQ("", problem);
        } else {
            EXPECT_EQ(-1, value);
            // The problem echoes the bounds and the raw text; for the row {"11", 1, 10} it reads:
            // --count takes a whole number from 1 to 10, not "11".
            EXPECT_EQ("--count takes a whole number from " + std::to_string(c.min) + " to " +
                          std::to_string(c.max) + ", not \"" + c.text + "\"",
                      problem);
        }
    }
}

TEST(OptionReaderTest, FoldersAreAbsoluteAndClean) {
    char here[4096];
    // Expected results for relative rows are built from the current directory, so the test passes
    // wherever it is run.
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    const std::string cwd = here;
    struct Case {
        std::string text;
        std::string folder;
    };
    // Trailing and doubled slashes, "." and ".." are removed and "/.." stays at the root. Relative
    // text is joined to the working directory, and shell-looking characters such as spaces and $(
    // ) are kept as written.
    const std::vector<Case> cases = {
        {"/data/bench", "/data/bench"},
        {"/data/bench/", "/data/bench"},
        {"/data/./bench//x/..", "/data/bench"},
        {"/", "/"},
        {"//", "/"},
        {"/..", "/"},
        {"rel", cwd + "/rel"},
        {"rel/sub/", cwd + "/rel/sub"},
        {".", cwd},
        {"./-dash", cwd + "/-dash"},
        {"with space/$(x)", cwd + "/with space/$(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string folder;
        std::string problem;
        EXPECT_TRUE(qel::readFolder("--data", c.text, folder, problem)) << problem;
        EXPECT_EQ(c.folder, folder);
    }

    // folder starts non-empty, so the check after the refused empty value shows that it was left
    // unchanged.
    std::string folder = "kept";
    std::string problem;
    EXPECT_FALSE(qel::readFolder("--data", "", folder, problem));
    EXPECT_EQ("--data takes a folder, not an empty value", problem);
    EXPECT_EQ("kept", folder);
}

TEST(OptionReaderTest, RelativeFolderWithoutAWorkingDirectoryIsRefused) {
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    // Uses TMPDIR when set and /tmp otherwise, with mkdtemp's XXXXXX template appended.
    std::string gone =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/options-XXXXXX";
    // mkdtemp rewrites the X's in place, so it gets the string's writable buffer, which afterwards
    // holds the real name used by chdir and rmdir.
    ASSERT_NE(nullptr, mkdtemp(gone.data()));
    ASSERT_EQ(0, chdir(gone.c_str()));
    // After chdir into the new directory and rmdir of it, the process sits in a directory that no
    // longer exists, so the working directory cannot be resolved.
    ASSERT_EQ(0, rmdir(gone.c_str()));
    std::string relative;
    std::string problem;
    const bool relativeRead = qel::readFolder("--write", "out", relative, problem);
    std::string absolute;
    std::string absoluteProblem;
    const bool absoluteRead = qel::readFolder("--write", "/abs/./out/", absolute, absoluteProblem);
    // Both reads run while the directory is gone, and the saved directory is restored before any
    // result is checked.
    ASSERT_EQ(0, chdir(here));

    EXPECT_FALSE(relativeRead);
    EXPECT_EQ(0u, problem.rfind("--write out: the working directory to find it in cannot be read (", 0))
        << problem;
    // The text between the parentheses is the system's error text and varies, so only the fixed
    // start and the 24-character tail are compared.
    EXPECT_EQ("); give an absolute path", problem.substr(problem.size() - 24)) << problem;
    EXPECT_TRUE(absoluteRead) << absoluteProblem;
    // An absolute path is still read and normalised without the working directory.
    EXPECT_EQ("/abs/out", absolute);
}

}  // namespace
