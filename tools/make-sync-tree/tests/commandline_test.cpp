// make-sync-tree's command line: what it refuses, and output it cannot write.
#include <gtest/gtest.h>

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>
#include <Poco/TemporaryFile.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Shell lines for run: a plain exec, an exec with standard output on /dev/full so that every write
// fails for lack of space, and an exec after removing the empty working directory.
const char* const kPlain = "exec \"$0\" \"$@\"";
const char* const kToFull = "exec \"$0\" \"$@\" >/dev/full";
const char* const kInRemovedFolder = "rmdir \"$PWD\" && exec \"$0\" \"$@\"";

// Runs make-sync-tree in `dir` through the shell command `line`, where "$0"
// is the program and "$@" the arguments.
Outcome run(const std::string& dir, const std::vector<std::string>& args, const char* line = kPlain) {
    // After -c and the line, the program becomes $0 and the arguments become $@.
    std::vector<std::string> shellArgs = {"-c", line, MAKE_SYNC_TREE};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    Poco::Pipe outPipe;
    Poco::Pipe errPipe;
    Poco::ProcessHandle handle =
        Poco::Process::launch("/bin/sh", shellArgs, dir, nullptr, &outPipe, &errPipe);
    Outcome outcome;
    Poco::PipeInputStream out(outPipe);
    Poco::StreamCopier::copyToString(out, outcome.out);
    Poco::PipeInputStream err(errPipe);
    Poco::StreamCopier::copyToString(err, outcome.err);
    // Both outputs are read to their end before the exit status is collected.
    outcome.status = handle.wait();
    return outcome;
}

bool isEmptyFolder(const std::string& dir) {
    // A default DirectoryIterator is the end, so equality means the folder has no entries.
    return Poco::DirectoryIterator(dir) == Poco::DirectoryIterator();
}

std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        // Quotes each argument, so an empty one still shows in the trace.
        text += "\"" + arg + "\" ";
    }
    return text;
}

TEST(MakeSyncTree, BadCommandLinesAreRefusedWithTheReasonAndWriteNothing) {
    Poco::TemporaryFile work;
    work.createDirectories();
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::string devices = "DEVICES takes a whole number from 1 to 100000, not ";
    // Only plain decimal digits from 1 to 100000 pass. Signs, spaces, leading zeros, exponents and
    // values beyond int are all refused and quoted back.
    const std::vector<Case> cases = {
        {{"tree", "-5"}, devices + "\"-5\""},
        {{"tree", "12abc"}, devices + "\"12abc\""},
        {{"tree", "1e3"}, devices + "\"1e3\""},
        {{"tree", "abc"}, devices + "\"abc\""},
        {{"tree", "2147483647"}, devices + "\"2147483647\""},
        {{"tree", "99999999999999999999"}, devices + "\"99999999999999999999\""},
        {{"tree", "0"}, devices + "\"0\""},
        {{"tree", "100001"}, devices + "\"100001\""},
        {{"tree", ""}, devices + "\"\""},
        {{"tree", " 5"}, devices + "\" 5\""},
        {{"tree", "+5"}, devices + "\"+5\""},
        {{"tree", "05"}, devices + "\"05\""},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-o", "tree"}, "unknown option -o"},
        {{}, "OUT_DIR is missing"},
        {{""}, "OUT_DIR takes a folder, not an empty value"},
        {{"tree", "3", "x"}, "too many arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome outcome = run(work.path(), c.args);
        EXPECT_EQ(2, outcome.status);
        // find returning 0 means stderr starts with the reason, followed by the usage line.
        EXPECT_EQ(0u, outcome.err.find("make-sync-tree: " + c.reason + "\nusage: make-sync-tree"))
            << outcome.err;
        EXPECT_EQ("", outcome.out);
        // One folder serves every case, so a case that writes anything also fails the cases after
        // it.
        EXPECT_TRUE(isEmptyFolder(work.path()));
    }
}

TEST(MakeSyncTree, RelativeFolderWithoutAWorkingDirectoryIsRefused) {
    Poco::TemporaryFile work;
    work.createDirectories();
    const std::string gone = work.path() + "/gone";
    Poco::File(gone).createDirectories();
    // The shell removes gone before the program starts, so the relative tree has no working
    // directory to resolve against.
    const Outcome outcome = run(gone, {"tree", "3"}, kInRemovedFolder);
    EXPECT_EQ(2, outcome.status) << outcome.err;
    EXPECT_EQ(0u, outcome.err.find(
                      "make-sync-tree: OUT_DIR tree: the working directory to find it in cannot be read"))
        << outcome.err;
    // Checked on the parent, since gone itself no longer exists.
    EXPECT_TRUE(isEmptyFolder(work.path()));
}

TEST(MakeSyncTree, HelpIsPrintedAndBuildsNothing) {
    Poco::TemporaryFile work;
    work.createDirectories();
    for (const char* option : {"--help", "-h"}) {
        const Outcome outcome = run(work.path(), {option});
        EXPECT_EQ(0, outcome.status) << option;
        // Help goes to standard output and ends with status 0.
        EXPECT_EQ(0u, outcome.out.find("usage: make-sync-tree OUT_DIR [DEVICES]\n")) << outcome.out;
        EXPECT_EQ("", outcome.err);
        EXPECT_TRUE(isEmptyFolder(work.path())) << option;
    }
}

// The tree is still built; only the summary line is lost, and that is said
// with status 2, as in the other programs.
TEST(MakeSyncTree, OutputThatCannotBeWrittenEndsWithTwo) {
    Poco::TemporaryFile work;
    work.createDirectories();
    const Outcome built = run(work.path(), {"tree", "3"}, kToFull);
    EXPECT_EQ(2, built.status);
    EXPECT_EQ("make-sync-tree: cannot write to standard output: No space left on device\n", built.err);
    EXPECT_TRUE(Poco::File(work.path() + "/tree/index.json").exists());

    // Help fails the same way, since its text also goes to standard output.
    const Outcome help = run(work.path(), {"--help"}, kToFull);
    EXPECT_EQ(2, help.status);
    EXPECT_EQ("make-sync-tree: cannot write to standard output: No space left on device\n", help.err);
}

}  // namespace
