/*
 * Tests qel::log: the line layout of Record for each level, Logger dispatch to its sinks in order
 * with per-sink level filters, behaviour when a sink throws, fallback to standard output, the
 * default logger, concurrent writers, and the string, stream and file sinks. LogTest saves the
 * current logger in SetUp and restores it in TearDown, so a test that installs a local Logger
 * leaves no pointer to it behind. RecordingSink stores each line, the address of its characters
 * and its level, which lets tests check both content and that one Record's line is built once and
 * shared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "format.h"
#include "log.h"
#include "logsinks.h"
#include "mutex.h"

namespace {

namespace log = qel::log;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream truncates the file, writes the text, and closes at the end of the
    // statement.
    std::ofstream(path) << text;
}

// Each test gets its own logger and a clean current pointer afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = log::getLogger(); }
    void TearDown() override { log::setLogger(previous_); }

    log::Logger* previous_ = nullptr;
};

// Remembers what it received, and where the line's characters lived.
class RecordingSink : public log::Sink {
public:
    // With order and name set, several sinks append their names to one shared vector, recording
    // the sequence in which the logger called them.
    explicit RecordingSink(std::vector<std::string>* order = nullptr, const char* name = "")
        : order_(order), name_(name) {}
    void write(const log::Record& record) override {
        lines.push_back(record.line());
        // The address is stored only for comparison, to show whether two sinks received the same
        // line buffer.
        lineData.push_back(record.line().c_str());
        levels.push_back(record.level());
        if (order_) {
            order_->push_back(name_);
        }
    }
    std::vector<std::string> lines;
    std::vector<const char*> lineData;
    std::vector<int> levels;

private:
    std::vector<std::string>* order_;
    const char* name_;
};

class ThrowingSink : public log::Sink {
public:
    // Throws from write so tests can check what the logger does when a sink fails partway through.
    void write(const log::Record&) override { throw std::runtime_error("sink failed"); }
};

TEST(LogRecordTest, LineLayoutForEveryLevel) {
    struct Case {
        int level;
        const char* expected;
    };
    // Named levels run from eAny to eNone, with INFO and WARN padded to five characters; any other
    // value, including -1, 8 and 9, prints as UNKNW.
    const Case cases[] = {
        {log::eAny, "[ANY]: Dictionary loaded"},     {log::eTrace, "[TRACE]: Dictionary loaded"},
        {log::eDebug, "[DEBUG]: Dictionary loaded"}, {log::eInfo, "[INFO ]: Dictionary loaded"},
        {log::eWarn, "[WARN ]: Dictionary loaded"},  {log::eError, "[ERROR]: Dictionary loaded"},
        {log::eFatal, "[FATAL]: Dictionary loaded"}, {log::eNone, "[NONE]: Dictionary loaded"},
        {9, "[UNKNW]: Dictionary loaded"},           {-1, "[UNKNW]: Dictionary loaded"},
        {8, "[UNKNW]: Dictionary loaded"},
    };
    for (const Case& c : cases) {
        const log::Record record(c.level, "Dictionary loaded");
        EXPECT_EQ(record.line(), c.expected) << c.level;
        EXPECT_STREQ(record.message(), "Dictionary loaded");
        // Two calls returning the same pointer show that line() caches its text.
        EXPECT_EQ(record.line().c_str(), record.line().c_str());  // cached
    }
}

TEST_F(LogTest, SinkLevelsFilterMessages) {
    log::Logger logger;
    RecordingSink any, info, nine, minusOne;
    info.setLevel(log::eInfo);
    nine.setLevel(9);
    minusOne.setLevel(-1);
    logger.addSink(&any);
    logger.addSink(&info);
    logger.addSink(&nine);
    logger.addSink(&minusOne);
    log::setLogger(&logger);
    // A sink keeps messages at or above its own level, compared as plain ints: the default sink
    // passes 0 up, a sink set to 9 passes only 9, and one set to -1 passes everything; unknown
    // levels still print as UNKNW.
    for (int level = -1; level <= 9; ++level) {
        log::write(level, "m");
    }
    EXPECT_EQ(any.levels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(info.levels, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(nine.levels, (std::vector<int>{9}));
    EXPECT_EQ(minusOne.levels, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(minusOne.lines.front(), "[UNKNW]: m");
    EXPECT_EQ(nine.lines.front(), "[UNKNW]: m");
}

TEST_F(LogTest, SinksReceiveTheSameLineInOrder) {
    std::vector<std::string> order;
    RecordingSink first(&order, "first"), second(&order, "second");
    log::Logger logger;
    logger.addSink(&first);
    logger.addSink(&second);
    log::setLogger(&logger);
    log::write(log::eWarn, "shared");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(first.lines[0], "[WARN ]: shared");
    EXPECT_EQ(second.lines[0], "[WARN ]: shared");
    // Both sinks received pointers into the same string, so the logger formats the line once and
    // hands one Record to every sink in the order they were added.
    EXPECT_EQ(first.lineData[0], second.lineData[0]);  // built once for both
}

TEST_F(LogTest, MessageFormsAndNullMessage) {
    qel::LogSinkString sink;
    log::Logger logger;
    logger.addSink(&sink);
    log::setLogger(&logger);
    // std::string, qel::format results and C strings are all accepted; "%s of %s" with 3u and 5
    // gives "3 of 5", and a null C string logs an empty message.
    log::write(log::eInfo, std::string("from std"));
    log::write(log::eInfo, qel::format("%s of %s") % 3u % 5);
    log::write(log::eInfo, static_cast<const char*>(nullptr));
    EXPECT_EQ(sink.text(), "[INFO ]: from std\n[INFO ]: 3 of 5\n[INFO ]: \n");
}

TEST_F(LogTest, SinkExceptionReleasesTheLoggerLock) {
    RecordingSink before, after;
    ThrowingSink thrower;
    log::Logger logger;
    logger.addSink(&before);
    logger.addSink(&thrower);
    logger.addSink(&after);
    log::setLogger(&logger);
    // write lets the sink's exception escape and skips the sinks after it; try_lock then runs on
    // another thread so that it fails if any thread, this one included, still holds the lock.
    EXPECT_THROW(log::write(log::eError, "x"), std::runtime_error);
    EXPECT_EQ(before.lines.size(), 1u);
    EXPECT_TRUE(after.lines.empty());
    bool free = false;
    std::thread([&] {
        free = logger.lock().try_lock();
        if (free) {
            logger.lock().unlock();
        }
    }).join();
    EXPECT_TRUE(free);
}

TEST_F(LogTest, FallsBackToStandardOutput) {
    // With no logger, or with a logger that has no sinks, messages go to standard output in the
    // usual layout without level filtering, so eTrace and -5 both print.
    log::setLogger(nullptr);
    testing::internal::CaptureStdout();
    log::write(log::eTrace, "no logger");
    log::write(-5, "odd level");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[TRACE]: no logger\n[UNKNW]: odd level\n");

    log::Logger empty;
    log::setLogger(&empty);
    testing::internal::CaptureStdout();
    log::write(log::eAny, "empty logger");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ANY]: empty logger\n");
}

TEST_F(LogTest, DefaultLoggerPrintsEverything) {
    // Before any test changes it, the current logger is defaultLogger with one sink at eAny
    // writing to standard output.
    EXPECT_EQ(previous_, &log::defaultLogger);
    ASSERT_EQ(log::defaultLogger.sinks().size(), 1u);
    EXPECT_EQ(log::defaultLogger.sinks()[0]->level(), log::eAny);
    testing::internal::CaptureStdout();
    log::write(log::eAny, "zero");
    log::write(log::eFatal, "six");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ANY]: zero\n[FATAL]: six\n");
}

TEST_F(LogTest, ConcurrentWritersNeverInterleave) {
    qel::LogSinkString sink;
    log::Logger logger;
    logger.addSink(&sink);
    log::setLogger(&logger);
    const int kThreads = 4;
    const int kMessages = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Four threads each write 2000 copies of a distinct text; every output line must match
        // exactly one thread's text and each count must reach 2000, so no write was split, merged
        // or lost.
        threads.emplace_back([t] {
            const std::string text = "thread " + std::to_string(t) + " " + std::string(64, char('a' + t));
            for (int i = 0; i < kMessages; ++i) {
                log::write(log::eInfo, text.c_str());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::istringstream lines(sink.text());
    std::string line;
    int count[kThreads] = {};
    while (std::getline(lines, line)) {
        bool known = false;
        for (int t = 0; t < kThreads; ++t) {
            if (line == "[INFO ]: thread " + std::to_string(t) + " " + std::string(64, char('a' + t))) {
                ++count[t];
                known = true;
            }
        }
        ASSERT_TRUE(known) << line;
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(count[t], kMessages);
    }
}

TEST(LogSinkTest, DirectLogAppliesTheSinkLevel) {
    RecordingSink sink;
    sink.setLevel(log::eWarn);
    // log applies the sink's level before passing the record on, while write records everything it
    // is given.
    sink.log(log::Record(log::eInfo, "dropped"));
    sink.log(log::Record(log::eWarn, "kept"));
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[WARN ]: kept"}));
}

TEST(LogSinkTest, StringSinkAppendsSeparator) {
    // The separator follows every line, including the last.
    qel::LogSinkString lines("\n");
    lines.write(log::Record(log::eInfo, "one"));
    lines.write(log::Record(log::eError, "two"));
    EXPECT_EQ(lines.text(), "[INFO ]: one\n[ERROR]: two\n");

    qel::LogSinkString joined(" | ");
    joined.write(log::Record(log::eDebug, "a"));
    joined.write(log::Record(log::eDebug, "b"));
    EXPECT_EQ(joined.text(), "[DEBUG]: a | [DEBUG]: b | ");
}

TEST(LogSinkTest, StreamSinksEndEachLine) {
    testing::internal::CaptureStdout();
    // The printf and cout sinks write to standard output and the cerr sink to standard error, each
    // ending the line with a newline.
    qel::LogSinkPrintf().write(log::Record(log::eInfo, "printf"));
    qel::LogSinkCout().write(log::Record(log::eWarn, "cout"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[INFO ]: printf\n[WARN ]: cout\n");
    testing::internal::CaptureStderr();
    qel::LogSinkCerr().write(log::Record(log::eFatal, "cerr"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[FATAL]: cerr\n");
}

class LogSinkFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qel_logsink_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/app.log";
    }
    void TearDown() override {
        // Removes the two log files a test may create, then the directory; the results are not
        // checked.
        std::remove(path_.c_str());
        std::remove((dir_ + "/other.log").c_str());
        rmdir(dir_.c_str());
    }

    std::string dir_;
    std::string path_;
};

TEST_F(LogSinkFileTest, AppendsWithoutTruncate) {
    writeFile(path_, "old line\n");
    // Without truncation the sink appends after the existing content, one record per line.
    qel::LogSinkFile sink(path_.c_str(), false);
    sink.write(log::Record(log::eInfo, "Application started"));
    sink.write(log::Record(log::eError, "second"));
    EXPECT_EQ(readFile(path_), "old line\n[INFO ]: Application started\n[ERROR]: second\n");
}

TEST_F(LogSinkFileTest, TruncateEmptiesTheFile) {
    writeFile(path_, "old line\n");
    // Truncation empties the file at construction, truncate() empties it again, and setPath with
    // truncation empties the new file before writing there.
    qel::LogSinkFile sink(path_.c_str(), true);
    EXPECT_EQ(readFile(path_), "");
    sink.write(log::Record(log::eInfo, "fresh"));
    EXPECT_EQ(readFile(path_), "[INFO ]: fresh\n");
    sink.truncate();
    EXPECT_EQ(readFile(path_), "");

    const std::string other = dir_ + "/other.log";
    writeFile(other, "keep?\n");
    sink.setPath(other.c_str(), true);
    EXPECT_EQ(sink.path(), other);
    EXPECT_EQ(readFile(other), "");
    sink.write(log::Record(log::eWarn, "moved"));
    EXPECT_EQ(readFile(other), "[WARN ]: moved\n");
}

TEST_F(LogSinkFileTest, MissingDirectoryDropsMessagesSilently) {
    const std::string missing = dir_ + "/no/such/dir/app.log";
    // The file cannot be opened in a missing directory; write must neither throw nor print
    // anything, and no file is created.
    qel::LogSinkFile sink(missing.c_str(), true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(sink.write(log::Record(log::eError, "lost")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    struct stat st;
    EXPECT_NE(stat(missing.c_str(), &st), 0);
}

TEST_F(LogSinkFileTest, ThroughTheLogger) {
    qel::LogSinkFile sink(path_.c_str(), true);
    // The sink's level still filters when it is used through the logger, so the debug message
    // never reaches the file; the previous logger is restored before the local one goes out of
    // scope.
    sink.setLevel(log::eInfo);
    log::Logger logger;
    logger.addSink(&sink);
    log::Logger* previous = log::getLogger();
    log::setLogger(&logger);
    log::write(log::eDebug, "hidden");
    log::write(log::eInfo, "Dictionary loaded");
    log::setLogger(previous);
    EXPECT_EQ(readFile(path_), "[INFO ]: Dictionary loaded\n");
}

// No message can end its line early and make one that looks like another
// record; the records themselves still end with their line breaks, and a
// line break that ends a message only adds an empty line.
TEST_F(LogTest, AMessageCannotForgeALine) {
    qel::log::Logger logger;
    qel::LogSinkString sink;
    logger.addSink(&sink);
    qel::log::setLogger(&logger);
    // The embedded line break, the carriage return and the escape byte each become the replacement
    // text, leaving "[2K" as plain characters; the tab in the next message is kept.
    qel::log::write(qel::log::eInfo, "Synchronizing from: http://x/\n[ERROR]: forged\r\x1b[2K");
    qel::log::write(qel::log::eInfo, "next\tone\n");
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ("[INFO ]: Synchronizing from: http://x/" + replacement + "[ERROR]: forged" + replacement +
                  replacement + "[2K\n[INFO ]: next\tone\n\n",
              sink.text());
}

}  // namespace
