// The run command against a stand-in of the real engine library.
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>
#include <Poco/TemporaryFile.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "displaytest.h"
#include "error.h"
#include "resultgroup.h"

namespace {

using testing::HasSubstr;
using testing::IsSupersetOf;

// exitCode stays -1 until the process has been waited for; out and err hold everything the child
// wrote to standard output and standard error.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the command in `directory` (the test's own when empty), with `env`
// added to the environment; with `full` its standard output is /dev/full.
Outcome runEngine(const std::vector<std::string>& arguments, const std::string& directory = std::string(),
                  bool full = false, const Poco::Process::Env& env = Poco::Process::Env()) {
    // The shell gets RUN_ENGINE as $0 and the test's arguments as $@, and exec replaces the shell,
    // so the status seen is the engine's own. For {"gl_alu"} this runs sh -c 'exec "$0" "$@"'
    // RUN_ENGINE gl_alu. With full, standard output is redirected to /dev/full, where every write
    // fails with ENOSPC.
    std::vector<std::string> shellArguments = {
        "-c", full ? "exec \"$0\" \"$@\" >/dev/full" : "exec \"$0\" \"$@\"", RUN_ENGINE};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    Poco::Pipe outPipe;
    Poco::Pipe errPipe;
    Poco::ProcessHandle process = Poco::Process::launch(
        "/bin/sh", shellArguments, directory.empty() ? "." : directory, nullptr, &outPipe, &errPipe, env);
    Outcome outcome;
    // The log on standard error may outgrow a pipe's buffer while the
    // result is still to come.
    std::thread errReader([&] {
        Poco::PipeInputStream err(errPipe);
        Poco::StreamCopier::copyToString(err, outcome.err);
    });
    // Standard output is drained on this thread while errReader drains standard error. Reading
    // them one after the other could leave the child blocked on a full error pipe while the test
    // waits for output that never comes.
    Poco::PipeInputStream out(outPipe);
    Poco::StreamCopier::copyToString(out, outcome.out);
    // errReader writes into outcome.err, so it must finish before the outcome is read or returned;
    // both reads end when the child closes its pipes.
    errReader.join();
    outcome.exitCode = process.wait();
    return outcome;
}

// Standard output must hold the JSON text alone for this to parse; the qel::throwOnError flag is
// passed so that a parse error is raised rather than ignored.
tfw::ResultGroup parseGroup(const std::string& text) {
    qel::JsonValue json;
    json.parse(text.c_str(), qel::throwOnError);
    tfw::ResultGroup group;
    group.fromJson(json);
    return group;
}

class RunEngine : public testing::Test {
protected:
    // The temporary path is turned into a directory that the fixture's TemporaryFile removes when
    // it is destroyed. canonical resolves symlinks so that paths the engine prints, such as
    // read_path and write_path, compare equal to dir_ as plain text.
    void SetUp() override {
        scratch_.createDirectories();
        dir_ = std::filesystem::canonical(scratch_.path()).string();
    }
    Poco::TemporaryFile scratch_;
    std::string dir_;
};

TEST_F(RunEngine, RunsAnEmbeddedTestInADesktopContextAndPrintsItsResultGroup) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* testId;
        const char* profile;
        const char* playMs;
        const char* playTime;
    };
    // gl_alu asks for OpenGL 3.0 and gets 2.1 compatibility, gl_nightgrid_off
    // 4.1 core; a quick run shortens the descriptor's play time, never lengthens it.
    for (const Case& c : {Case{"gl_alu", "core profile=0", "50", "play_time=50"},
                          Case{"gl_nightgrid_off", "core profile=1", "50", "play_time=50"},
                          Case{"gl_alu", "core profile=0", "90000", "play_time=30000"}}) {
        SCOPED_TRACE(c.testId);
        const Outcome outcome =
            runEngine({c.testId, "--plugins", STANDIN_ENGINE_DIR, "--width", "64", "--height", "32",
                       "--play-ms", c.playMs, "--data", dir_ + "/data", "--write", dir_});
        // ASSERT stops this case before parsing output from a failed run, and prints the engine's
        // log to show why it failed.
        ASSERT_EQ(0, outcome.exitCode) << outcome.err;
        const tfw::ResultGroup group = parseGroup(outcome.out);
        ASSERT_EQ(1u, group.results.size()) << outcome.out;
        EXPECT_EQ(tfw::Result::OK, group.results.front().status);
        EXPECT_EQ(c.testId, group.results.front().test_id);
        EXPECT_EQ(64, group.results.front().gfx_result.surface_width);
        EXPECT_EQ(32, group.results.front().gfx_result.surface_height);
        // IsSupersetOf lets the engine report more flags than these. Only profile and play time
        // differ by case: the third case asks for 90000 ms but expects play_time=30000, because
        // the quick run only ever shortens the time.
        EXPECT_THAT(group.flags,
                    IsSupersetOf({std::string("engine=standin"), std::string("pixel=255,0,255,255"),
                                  std::string("viewport=64x32"), std::string("context type=1"),
                                  std::string(c.profile), std::string(c.playTime),
                                  "read_path=" + dir_ + "/data/gfx/", "write_path=" + dir_ + "/"}));
        // Exactly one flag must match the timestamp pattern; count_if rejects both a missing
        // timestamp and a repeated one.
        const std::regex timestamp("timestamp=\\d{4}\\.\\d\\d\\.\\d\\d\\. \\d\\d:\\d\\d:\\d\\d");
        EXPECT_EQ(1,
                  std::count_if(group.flags.begin(), group.flags.end(),
                                [&](const std::string& flag) { return std::regex_match(flag, timestamp); }))
            << outcome.out;
        // Standard output holds the JSON alone.
        EXPECT_EQ('{', outcome.out.front());
        EXPECT_THAT(outcome.err, testing::Not(HasSubstr("[ERROR]")));
    }
}

TEST_F(RunEngine, AFailedLoadIsPrintedAndBadArgumentsAreRefused) {
    REQUIRE_DISPLAY();
    // dir_ holds no engine library, so loading fails. The run still exits with 0 and reports the
    // failure as a FAILED result inside the group.
    const Outcome missing = runEngine({"gl_alu", "--plugins", dir_, "--width", "8", "--height", "8"});
    ASSERT_EQ(0, missing.exitCode) << missing.err;
    const tfw::ResultGroup group = parseGroup(missing.out);
    ASSERT_EQ(1u, group.results.size());
    EXPECT_EQ(tfw::Result::FAILED, group.results.front().status);
    EXPECT_EQ("STATUS_CANNOT_CREATE_TEST", group.results.front().error_string);
    EXPECT_THAT(missing.err, HasSubstr("[WARN ]: Cannot load library: " + dir_ +
                                       "/libvistrel40_gl.so (Cannot load library)"));

    // The cases are: no test id, an unknown id, a missing value, a zero width, an unknown option
    // and two ids. Each must end with status 2 and print nothing on standard output.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"no_such_test"},
                                               {"gl_alu", "--width"},
                                               {"gl_alu", "--width", "0"},
                                               {"gl_alu", "--speed", "2"},
                                               {"gl_alu", "gl_fill"}}) {
        const Outcome refused = runEngine(arguments);
        EXPECT_EQ(2, refused.exitCode) << testing::PrintToString(arguments);
        EXPECT_EQ("", refused.out);
    }
}

// Refused before anything runs: no display needed, nothing written.
TEST_F(RunEngine, BadOptionsAreRefusedNamingTheOptionAndWhatItTakes) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const std::string playMs = "--play-ms takes a whole number from 1 to 86400000, not ";
    const std::string width = "--width takes a whole number from 1 to 16384, not ";
    // Out-of-range numbers cover the values just past each limit (0, 86400001, 16385). They also
    // cover text a lenient parser would accept: trailing letters, an exponent, a leading space,
    // "nan", and 2147483648, which is one past the largest 32-bit int and must be refused rather
    // than wrap.
    const std::vector<Case> cases = {
        {{"gl_tess_off", "--data", ""}, "--data takes a folder, not an empty value"},
        {{"gl_tess_off", "--write", ""}, "--write takes a folder, not an empty value"},
        {{"gl_tess_off", "--plugins", ""}, "--plugins takes a folder, not an empty value"},
        {{"gl_tess_off", "--play-ms", "-5"}, playMs + "\"-5\""},
        {{"gl_tess_off", "--play-ms", "0"}, playMs + "\"0\""},
        {{"gl_tess_off", "--play-ms", "12abc"}, playMs + "\"12abc\""},
        {{"gl_tess_off", "--play-ms", "1e3"}, playMs + "\"1e3\""},
        {{"gl_tess_off", "--play-ms", ""}, playMs + "\"\""},
        {{"gl_tess_off", "--play-ms", "86400001"}, playMs + "\"86400001\""},
        {{"gl_tess_off", "--width", "2147483648"}, width + "\"2147483648\""},
        {{"gl_tess_off", "--width", "16385"}, width + "\"16385\""},
        {{"gl_tess_off", "--width", " 64"}, width + "\" 64\""},
        {{"gl_tess_off", "--height", "nan"}, "--height takes a whole number from 1 to 16384, not \"nan\""},
        {{"gl_tess_off", "--width"}, "--width needs a value"},
        {{"gl_tess_off", "--speed", "2"}, "unknown option --speed"},
        {{"gl_tess_off", "gl_fill"}, "one test id only, not gl_tess_off and gl_fill"},
        {{}, "no test id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // The run happens in dir_, so any file written through a relative path would land there
        // and fail the is_empty check below.
        const Outcome refused = runEngine(c.arguments, dir_);
        EXPECT_EQ(2, refused.exitCode);
        EXPECT_EQ("", refused.out);
        // find returning 0 means standard error begins with the reason, followed directly by the
        // usage text.
        EXPECT_EQ(0u, refused.err.find("run-engine: " + c.reason + "\nusage: run-engine")) << refused.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir_));
    }
    // A relative folder from a working folder that is gone.
    const std::string gone = dir_ + "/gone";
    std::filesystem::create_directory(gone);
    Poco::Pipe errPipe;
    // In the shell, $0 is RUN_ENGINE, $1 is gone and $2 is dir_. It enters gone, removes it, then
    // starts the engine with a relative --write path that can no longer be resolved against the
    // working directory.
    Poco::ProcessHandle process = Poco::Process::launch(
        "/bin/sh",
        {"-c", "cd \"$1\" && rmdir \"$1\" && exec \"$0\" gl_tess_off --data \"$2\" --write out", RUN_ENGINE,
         gone, dir_},
        nullptr, nullptr, &errPipe);
    Poco::PipeInputStream errStream(errPipe);
    std::string err;
    // Standard error is read to its end before waiting, so the child can never block on a full
    // pipe.
    Poco::StreamCopier::copyToString(errStream, err);
    EXPECT_EQ(2, process.wait()) << err;
    EXPECT_EQ(0u, err.find("run-engine: --write out: the working directory to find it in cannot be read"))
        << err;
}

// The engine would otherwise take the variable for no cap at all; --play-ms
// does not make a bad one good.
TEST_F(RunEngine, APlayTimeVariableThatCannotBeReadIsRefused) {
    // Plug-ins from a missing folder: a run that is not refused ends at once.
    const std::string none = dir_ + "/none";
    // The values cover text, "nan", a negative number, a fraction and zero. Each is tried with and
    // without --play-ms 50, which shows that a valid option does not excuse a bad VISTREL_PLAY_MS.
    for (const char* value : {"abc", "nan", "-5", "2.5", "0"}) {
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"gl_tess_off", "--plugins", none}, {"gl_tess_off", "--plugins", none, "--play-ms", "50"}}) {
            SCOPED_TRACE(value + (" " + testing::PrintToString(arguments)));
            // The variable is added to the child's environment, and dir_ is the working directory,
            // so any stray output shows up in the is_empty check.
            const Outcome refused = runEngine(arguments, dir_, false, {{"VISTREL_PLAY_MS", value}});
            EXPECT_EQ(2, refused.exitCode);
            EXPECT_EQ("", refused.out);
            EXPECT_EQ(0u,
                      refused.err.find("run-engine: VISTREL_PLAY_MS takes a whole number from 1 to 86400000, "
                                       "not \"" +
                                       std::string(value) + "\"\nusage: run-engine"))
                << refused.err;
            EXPECT_TRUE(std::filesystem::is_empty(dir_));
        }
    }
}

// Status 2, as in the other programs.
TEST_F(RunEngine, OutputThatCannotBeWrittenEndsWithTwo) {
    // The text after the colon is the system message for ENOSPC, the error a write to /dev/full
    // fails with.
    const std::string message = "run-engine: cannot write to standard output: No space left on device\n";
    // --help writes only to standard output, so with that sent to /dev/full the whole of standard
    // error must be this one line.
    const Outcome help = runEngine({"--help"}, dir_, true);
    EXPECT_EQ(2, help.exitCode);
    EXPECT_EQ(message, help.err);

    // Only the full run needs a display, so the --help check is placed before REQUIRE_DISPLAY.
    REQUIRE_DISPLAY();
    const Outcome ran = runEngine({"gl_alu", "--plugins", STANDIN_ENGINE_DIR, "--width", "16", "--height",
                                   "16", "--play-ms", "50", "--data", dir_ + "/data", "--write", dir_},
                                  dir_, true);
    EXPECT_EQ(2, ran.exitCode) << ran.err;
    // HasSubstr rather than equality, since the engine's log lines may precede the message on
    // standard error.
    EXPECT_THAT(ran.err, HasSubstr(message));
}

}  // namespace
