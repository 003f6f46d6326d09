/*
 * Tests parseOptions by calling it with an argv built as main would receive it. ScopedEnv sets or
 * removes VISTREL_PLAY_MS for each case, so the result does not depend on the shell running the
 * tests. Each refusal checks the exact problem text, which names the option and the value it got.
 */
#include "options.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one scope, or unsets it for a null value.
class ScopedEnv {
public:
    // The old value is copied into a string, since the pointer getenv returns may not survive the
    // setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        old_ = hadOld_ ? old : "";
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { hadOld_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // literal.
    const char* name_;
    bool hadOld_;
    std::string old_;
};

bool parse(std::vector<std::string> args, Options& options, std::string& problem) {
    // parseOptions starts reading at index 1, so a program name goes in front.
    args.insert(args.begin(), "vistrel-headless");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        // The pointers are into `args`, which stays alive until parseOptions returns; the trailing
        // null matches main's argv.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(args.size()), argv.data(), options, problem);
}

TEST(HeadlessOptions, UnusableValuesAreRefusedNamingTheOptionAndWhatItTakes) {
    // Removed so that the case results depend only on the arguments.
    const ScopedEnv noPlayTime("VISTREL_PLAY_MS", nullptr);
    const std::string playRange = "takes a whole number from 1 to 86400000";
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    // The --play-ms cases show that only plain decimal digits in range pass: a sign, a leading
    // zero, a space, an exponent or an overflowing number is refused.
    const std::vector<Case> cases = {
        {{"--appdata", ""}, "--appdata takes a folder, not an empty value"},
        {{"--cache", ""}, "--cache takes a folder, not an empty value"},
        {{"--basepath", ""}, "--basepath takes a folder, not an empty value"},
        {{"-b", ""}, "-b takes a folder, not an empty value"},
        {{"--play-ms", "0"}, "--play-ms " + playRange + ", not \"0\""},
        {{"--play-ms", "-5"}, "--play-ms " + playRange + ", not \"-5\""},
        {{"--play-ms", "nan"}, "--play-ms " + playRange + ", not \"nan\""},
        {{"--play-ms", "1e3"}, "--play-ms " + playRange + ", not \"1e3\""},
        {{"--play-ms", "86400001"}, "--play-ms " + playRange + ", not \"86400001\""},
        {{"--play-ms", "99999999999999999999"}, "--play-ms " + playRange + ", not \"99999999999999999999\""},
        {{"--play-ms", ""}, "--play-ms " + playRange + ", not \"\""},
        {{"--play-ms", " 250"}, "--play-ms " + playRange + ", not \" 250\""},
        {{"--play-ms", "+250"}, "--play-ms " + playRange + ", not \"+250\""},
        {{"--play-ms", "0250"}, "--play-ms " + playRange + ", not \"0250\""},
    };
    for (const Case& c : cases) {
        Options options;
        std::string problem;
        EXPECT_FALSE(parse(c.args, options, problem)) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(c.problem, problem);
    }
}

TEST(HeadlessOptions, PlayTimeVariableIsCheckedUnlessTheOptionReplacesIt) {
    struct Case {
        const char* variable;
        std::vector<std::string> args;
        bool accepted;
        std::string playMs;
    };
    const std::vector<Case> cases = {
        {"nan", {}, false, ""},
        {"-5", {}, false, ""},
        {"abc", {}, false, ""},
        {"0", {}, false, ""},
        {"2.5", {}, false, ""},
        {"0250", {}, false, ""},
        {"250 ", {}, false, ""},
        {"250", {}, true, "250"},
        {"86400000", {}, true, "86400000"},
        // Set but empty is no cap, as the engine plug-in reads it.
        {"", {}, true, ""},
        {"abc", {"--play-ms", "100"}, true, "100"},
    };
    for (const Case& c : cases) {
        const ScopedEnv playTime("VISTREL_PLAY_MS", c.variable);
        Options options;
        std::string problem;
        EXPECT_EQ(c.accepted, parse(c.args, options, problem)) << c.variable;
        if (c.accepted) {
            EXPECT_EQ(c.playMs, options.playMs) << c.variable;
        } else {
            EXPECT_EQ("VISTREL_PLAY_MS takes a whole number from 1 to 86400000, not \"" +
                          std::string(c.variable) + "\"",
                      problem);
        }
    }
}

TEST(HeadlessOptions, RelativeFolderWithoutAWorkingDirectoryIsRefused) {
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    // mkdtemp replaces the XXXXXX with a unique name, which is then removed while it is the
    // working directory, so getcwd fails.
    char gone[] = "/tmp/headless-options-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(gone));
    ASSERT_EQ(0, chdir(gone));
    ASSERT_EQ(0, rmdir(gone));
    Options options;
    std::string problem;
    const bool parsed = parse({"--appdata", "rel"}, options, problem);
    std::string absoluteProblem;
    const bool absoluteParsed = parse({"--appdata", "/abs/./data/"}, options, absoluteProblem);
    // Returns to the starting folder before any check, so the tests after this one run in a folder
    // that exists.
    ASSERT_EQ(0, chdir(here));
    EXPECT_FALSE(parsed);
    // rfind at position 0 is a starts-with test; the rest of the message is not fixed.
    EXPECT_EQ(0u, problem.rfind("--appdata rel: the working directory to find it in cannot be read", 0))
        << problem;
    EXPECT_TRUE(absoluteParsed) << absoluteProblem;
    // The absolute path is accepted even without a working directory, with "." and the trailing
    // slash removed.
    EXPECT_EQ("/abs/data", options.appData);
}

}  // namespace
