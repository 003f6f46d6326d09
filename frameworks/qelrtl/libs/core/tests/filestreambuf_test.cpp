/*
 * Exercises FileStreamBuf, a wrapper around a C FILE* that is empty, owns a file it opened, or
 * borrows one passed to its constructor. The fixture makes real files in a fresh temporary
 * directory and removes them afterwards. FullDeviceTest writes to /dev/full, where buffered writes
 * succeed and fail only at flush or close. Each failure is checked in one of three forms: a
 * filled-in qel::Error, an exception when throwOnError is passed, or a require failure matched by
 * condition, function and message through expectRequireFailed. CapturedLog routes logging into a
 * string so the destructor's report can be compared.
 */
#include "stream/filestreambuf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "log.h"
#include "logsinks.h"
#include "require.h"
#include "requiretesting.h"

namespace {

using qeltest::expectRequireFailed;

// A fresh directory of real files per test.
class FileStreamBufTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern holds the created directory's name
        // afterwards, and the ASSERT stops SetUp if no directory was made.
        char pattern[] = "/tmp/qel_filestreambuf_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        _dir = pattern;
    }

    void TearDown() override {
        // Only names handed out by path() are unlinked, so every file a test creates must come
        // from path or makeFile for rmdir to find the directory empty.
        for (const std::string& f : _files) {
            unlink(f.c_str());
        }
        rmdir(_dir.c_str());
    }

    // Records the full path for TearDown and returns it without creating anything, which also lets
    // a test name a file that must not exist.
    std::string path(const std::string& name) {
        _files.push_back(_dir + "/" + name);
        return _files.back();
    }

    std::string makeFile(const std::string& name, const std::string& content) {
        const std::string p = path(name);
        // Binary mode keeps the bytes exactly as given; empty content gives an empty file.
        FILE* f = fopen(p.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
        return p;
    }

    std::string _dir;
    std::vector<std::string> _files;
};

// Makes a logger with one string sink current for the lifetime of the object.
class CapturedLog {
public:
    // Remembers the logger current at construction so the destructor can put it back.
    CapturedLog() : _previous(qel::log::getLogger()) {
        _logger.addSink(&_sink);
        qel::log::setLogger(&_logger);
    }
    // Restores the earlier logger so later tests log where they did before.
    ~CapturedLog() { qel::log::setLogger(_previous); }
    const std::string& text() const { return _sink.text(); }

private:
    qel::log::Logger* _previous;
    qel::LogSinkString _sink;
    qel::log::Logger _logger;
};

TEST_F(FileStreamBufTest, OpenMissingFileReportsFopenContext) {
    const std::string missing = path("missing.bin");
    // The expected context quotes both the path and the mode passed to open.
    const std::string context = "failed: fopen(\"" + missing + "\", \"rb\")";

    qel::Error error;
    qel::FileStreamBuf stream;
    stream.open(missing.c_str(), "rb", error);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(ENOENT, error.code());
    // In the Error form the context comes first, then ", " and errnoString(ENOENT).
    EXPECT_EQ(context + ", " + qel::errnoString(ENOENT), error.message());

    // Still Empty: there is nothing to close.
    stream.close(error);
    EXPECT_EQ("FileStreamBuf::close(), FILE* not owned by this object", error.message());

    try {
        // With throwOnError the same failure throws a SystemError instead, whose what() puts the
        // errno text before the context.
        qel::FileStreamBuf thrower(missing.c_str(), "rb", qel::throwOnError);
        ADD_FAILURE() << "expected SystemError";
    } catch (const qel::SystemError& e) {
        EXPECT_EQ(ENOENT, e.errorNumber());
        EXPECT_EQ(context, e.context());
        EXPECT_EQ(qel::errnoString(ENOENT) + ", " + context, e.what());
    }
    // Throwing left the shared throwOnError object unset.
    EXPECT_FALSE(qel::throwOnError.isSet());
}

TEST_F(FileStreamBufTest, WriteThenReadBackWithShortRead) {
    const std::string p = path("data.bin");
    {
        qel::FileStreamBuf out(p.c_str(), "wb", qel::throwOnError);
        EXPECT_EQ(4u, out.write("abcd", 4));
        // flush returns 0 on success.
        EXPECT_EQ(0, out.flush());
        qel::Error error;
        out.close(error);
        EXPECT_FALSE(error.isSet()) << error.message();
    }

    qel::FileStreamBuf in(p.c_str(), "rb", qel::throwOnError);
    char buffer[10] = {};
    // count starts at 99 so the check shows that read overwrote it with the byte count actually
    // read.
    size_t count = 99;
    // With a count pointer a short read is accepted: 10 bytes are asked for, 4 exist, and 4 is
    // both returned and stored.
    EXPECT_EQ(4u, in.read(buffer, sizeof buffer, &count));
    EXPECT_EQ(4u, count);
    EXPECT_EQ("abcd", std::string(buffer, 4));

    in.seek32(0, SEEK_SET);
    // Without a count pointer, reading fewer bytes than asked fails the "s == size" require check.
    expectRequireFailed([&] { in.read(buffer, 10); }, "s == size", "read", "Failed to read 10 bytes");
    // The failed read leaves the file open where the C library left it.
    EXPECT_EQ(4, in.tell32());

    in.seek64(1, SEEK_SET);
    EXPECT_EQ(2u, in.read(buffer, 2));
    EXPECT_EQ("bc", std::string(buffer, 2));
    // From SEEK_END, -1 in the 4-byte file gives position 4 - 1 = 3.
    in.seek32(-1, SEEK_END);
    EXPECT_EQ(3, in.tell64());
}

TEST_F(FileStreamBufTest, SecondOpenIsRefusedAndFirstFileStaysUsable) {
    const std::string a = makeFile("a.txt", "first");
    const std::string b = makeFile("b.txt", "second");
    const std::string refused = "FileStreamBuf::open called without first closing current file";

    qel::FileStreamBuf stream(a.c_str(), "rb", qel::throwOnError);
    qel::Error error;
    // A second open on a stream that already holds a file is refused with a message and no errno
    // code.
    stream.open(b.c_str(), "rb", error);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(refused, error.message());

    try {
        stream.open(b.c_str(), "rb", qel::throwOnError);
        ADD_FAILURE() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(refused, e.what());
    }

    char buffer[5];
    // The refused opens did not disturb the first file, which still reads from its first byte.
    stream.read(buffer, 5);
    EXPECT_EQ("first", std::string(buffer, 5));

    // After close the object is Empty and may open again.
    stream.close(qel::throwOnError);
    // After close the stream is empty, so open succeeds and the Error stays unset.
    stream.open(b.c_str(), "rb", error);
    EXPECT_FALSE(error.isSet());
    char second[6];
    stream.read(second, 6);
    EXPECT_EQ("second", std::string(second, 6));
}

TEST_F(FileStreamBufTest, BorrowedFileIsNeverClosed) {
    const std::string p = makeFile("borrowed.txt", "xyz");
    const std::string notOwned = "FileStreamBuf::close(), FILE* not owned by this object";
    FILE* file = fopen(p.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    {
        // Built from a FILE*, the stream borrows it, so close is refused with the same message as
        // on an empty stream.
        qel::FileStreamBuf stream(file);
        qel::Error error;
        stream.close(error);
        EXPECT_TRUE(error.isSet());
        EXPECT_EQ(notOwned, error.message());
        try {
            stream.close(qel::throwOnError);
            ADD_FAILURE() << "expected std::runtime_error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(notOwned, e.what());
        }
        // Still attached after the refused close.
        char c = 0;
        stream.read(&c, 1);
        EXPECT_EQ('x', c);
    }
    // Destroying the stream left the caller's file open.
    char rest[2];
    // Reading continues from offset 1, because the stream's one-byte read advanced the shared
    // FILE* position.
    EXPECT_EQ(2u, fread(rest, 1, 2, file));
    EXPECT_EQ("yz", std::string(rest, 2));

    // open replaces a borrowed file without closing it.
    {
        qel::FileStreamBuf stream(file);
        // open is accepted on a borrowed stream: it lets go of the borrowed file without closing
        // it, and the 'x' read comes from the newly opened file.
        stream.open(p.c_str(), "rb", qel::throwOnError);
        char c = 0;
        stream.read(&c, 1);
        EXPECT_EQ('x', c);
    }
    // Both calls succeed, showing file was still open after the stream let go of it.
    EXPECT_EQ(0, fseek(file, 0, SEEK_SET));
    EXPECT_EQ(0, fclose(file));

    // A null FILE* fails the constructor's require check.
    expectRequireFailed([] { qel::FileStreamBuf stream(nullptr); }, "stream != NULL", "FileStreamBuf",
                        "Constructed with FILE* stream = NULL");
}

TEST_F(FileStreamBufTest, IsAtEofProbesWithoutMoving) {
    const std::string p = makeFile("four.bin", "wxyz");
    qel::FileStreamBuf stream(p.c_str(), "rb", qel::throwOnError);
    stream.seek32(2, SEEK_SET);
    EXPECT_FALSE(stream.isAtEof());
    // Probing for end of file left the position at 2.
    EXPECT_EQ(2, stream.tell32());
    stream.seek32(3, SEEK_SET);
    // At offset 3 one byte remains, so the probe reports false; only after reading it is the
    // stream at end.
    EXPECT_FALSE(stream.isAtEof());
    char c = 0;
    stream.read(&c, 1);
    EXPECT_EQ('z', c);
    EXPECT_TRUE(stream.isAtEof());
    EXPECT_EQ(4, stream.tell32());

    const std::string empty = makeFile("empty.bin", "");
    qel::FileStreamBuf emptyStream(empty.c_str(), "rb", qel::throwOnError);
    // An empty file is at end immediately after opening.
    EXPECT_TRUE(emptyStream.isAtEof());
}

TEST_F(FileStreamBufTest, Tell32RefusesPositionsPastTwoGigabytes) {
    const std::string p = makeFile("sparse.bin", "");
    // A sparse file: no disk space is used for the hole.
    ASSERT_EQ(0, truncate(p.c_str(), 3LL * 1024 * 1024 * 1024));

    qel::FileStreamBuf stream(p.c_str(), "rb", qel::throwOnError);
    // 0x7fffffff = 2147483647 is the largest position tell32 can return.
    stream.seek32(0x7fffffff, SEEK_SET);
    EXPECT_EQ(0x7fffffff, stream.tell32());

    // 0x80000000 + 10 = 2147483658, the position quoted in the expected failure text.
    const int64_t past = 0x80000000LL + 10;
    stream.seek64(past, SEEK_SET);
    EXPECT_EQ(past, stream.tell64());
    expectRequireFailed([&] { stream.tell32(); }, "pos <= 0x7fffffff", "tell32",
                        "can't return 64 bit value in 32 bits, position: 2147483658");
    // The refused tell32 did not move the stream.
    EXPECT_EQ(past, stream.tell64());

    stream.seek64(0, SEEK_END);
    // SEEK_END reaches the 3 GiB end of the sparse file, where isAtEof is true.
    EXPECT_TRUE(stream.isAtEof());
}

TEST_F(FileStreamBufTest, FailingSystemCallsFailTheirChecks) {
    // A pipe cannot tell its position.
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    FILE* reader = fdopen(fds[0], "rb");
    ASSERT_NE(nullptr, reader);
    {
        qel::FileStreamBuf stream(reader);
        // ftell on a pipe returns -1, failing "pos >= 0"; fseek returns -1, failing "r == 0".
        expectRequireFailed([&] { stream.tell64(); }, "pos >= 0", "tell64", "ftell returned error value: -1");
        expectRequireFailed([&] { stream.tell32(); }, "pos >= 0", "tell32", "ftell returned error value: -1");
        expectRequireFailed([&] { stream.seek64(0, SEEK_SET); }, "r == 0", "seek64",
                            "fseek returned error code: -1");
        expectRequireFailed([&] { stream.seek32(0, SEEK_SET); }, "r == 0", "seek32",
                            "fseek returned error code: -1");
    }
    // fclose also closes fds[0] through reader, so only the write end is closed by hand.
    fclose(reader);
    ::close(fds[1]);

    // Writing to a file opened for reading.
    const std::string p = makeFile("readonly.txt", "abc");
    qel::FileStreamBuf readOnly(p.c_str(), "rb", qel::throwOnError);
    // fwrite on a stream opened "rb" writes nothing, so "s == size" fails.
    expectRequireFailed([&] { readOnly.write("abc", 3); }, "s == size", "write", "Failed to write 3 bytes");
}

TEST_F(FileStreamBufTest, DataOperationsNeedAFile) {
    qel::FileStreamBuf stream;
    char c;
    const std::string condition = "_stream != NULL";
    // Every data operation checks through requireStream, whose message names the calling method.
    expectRequireFailed([&] { stream.read(&c, 1); }, condition, "requireStream",
                        "FileStreamBuf::read called without an open file");
    expectRequireFailed([&] { stream.write(&c, 1); }, condition, "requireStream",
                        "FileStreamBuf::write called without an open file");
    expectRequireFailed([&] { stream.tell64(); }, condition, "requireStream",
                        "FileStreamBuf::tell64 called without an open file");
    expectRequireFailed([&] { stream.isAtEof(); }, condition, "requireStream",
                        "FileStreamBuf::isAtEof called without an open file");
}

// /dev/full accepts buffered writes and fails when they are flushed.
class FullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/dev/full", W_OK) != 0) {
            GTEST_SKIP() << "/dev/full is not writable here";
        }
    }
};

TEST_F(FullDeviceTest, FlushReportsTheFailure) {
    qel::FileStreamBuf stream("/dev/full", "wb", qel::throwOnError);
    // The write succeeds because the bytes stay in the buffer; only flushing them to /dev/full
    // fails.
    stream.write("data", 4);
    expectRequireFailed([&] { stream.flush(); }, "result == 0", "flush", "fflush returned error value; -1");
}

TEST_F(FullDeviceTest, CloseFailureIsReportedAndLeavesEmpty) {
    qel::FileStreamBuf stream("/dev/full", "wb", qel::throwOnError);
    stream.write("data", 4);
    qel::Error error;
    stream.close(error);
    EXPECT_TRUE(error.isSet());
    // The close failure carries ENOSPC, and the message is in the context-first Error form.
    EXPECT_EQ(ENOSPC, error.code());
    EXPECT_EQ("failed: fclose(), " + qel::errnoString(ENOSPC), error.message());
    // After the failed close the stream is empty, so a second close is refused as not owned.
    stream.close(error);
    EXPECT_EQ("FileStreamBuf::close(), FILE* not owned by this object", error.message());

    // An empty stream may open again, even after a failed close.
    stream.open("/dev/full", "wb", qel::throwOnError);
    stream.write("data", 4);
    try {
        stream.close(qel::throwOnError);
        ADD_FAILURE() << "expected SystemError";
    } catch (const qel::SystemError& e) {
        EXPECT_EQ(ENOSPC, e.errorNumber());
        EXPECT_EQ("failed: fclose()", e.context());
    }
}

TEST_F(FullDeviceTest, DestructorLogsCloseFailureOnce) {
    CapturedLog log;
    {
        qel::FileStreamBuf stream("/dev/full", "wb", qel::throwOnError);
        // Leaving the scope with unflushed data runs the destructor, whose failed close is logged
        // once at error level rather than thrown.
        stream.write("data", 4);
    }
    EXPECT_EQ("[ERROR]: FileStreamBuf::close error: failed: fclose(), " + qel::errnoString(ENOSPC) + "\n",
              log.text());
}

}  // namespace
