/*
 * Tests TextInputStream decoding and line splitting, the UTF-8 helpers, and TextOutputStream.
 * ByteSource serves a fixed byte string as an IStream and records the largest read asked for;
 * StringSink collects what an OStream writes. readLines drives readLine to exhaustion for the
 * named, parameterised decode cases, and a second parameterised suite checks the require failures
 * raised on bad input in the default mode. The last test writes a temporary file through
 * FileStreamBuf and reads it back.
 */
#include "stream/textstream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "error.h"
#include "require.h"
#include "requiretesting.h"
#include "stream/filestreambuf.h"

namespace {

using qeltest::expectRequireFailed;

using qel::TextInputStream;

// Feeds a fixed byte string and remembers the largest read asked for.
class ByteSource : public qel::IStream {
public:
    explicit ByteSource(const std::string& bytes) : _bytes(bytes) {}

    // Copies up to size bytes from _pos and returns the count, also storing it in count when that
    // is non-null; 0 means the bytes are used up.
    size_t read(void* buffer, size_t size, size_t* count) override {
        // Lets a test bound how far ahead the decoder reads.
        _largestRequest = std::max(_largestRequest, size);
        const size_t n = std::min(size, _bytes.size() - _pos);
        memcpy(buffer, _bytes.data() + _pos, n);
        _pos += n;
        if (count) {
            *count = n;
        }
        return n;
    }

    size_t largestRequest() const { return _largestRequest; }

private:
    std::string _bytes;
    size_t _pos = 0;
    size_t _largestRequest = 0;
};

class StringSink : public qel::OStream {
public:
    int flush() override { return 0; }
    // Every write succeeds in full, so the stream never sees a short write.
    size_t write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
        return size;
    }
    std::string text;
};

// Builds a byte string from ints, so zero bytes and values above 0x7F fit in braced lists; each
// int is narrowed to char.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

// After the last line, readLine must clear line; a further call must also return false and clear a
// non-empty line.
std::vector<std::string> readLines(const std::string& input, int flags) {
    ByteSource source(input);
    TextInputStream stream(&source, flags);
    std::vector<std::string> lines;
    std::string line;
    while (stream.readLine(line)) {
        lines.push_back(line);
    }
    EXPECT_TRUE(line.empty());
    // Exhausted stays exhausted.
    line = "stale";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_TRUE(line.empty());
    return lines;
}

// Short names for the flag bits used in the tables; they combine with |.
const int kUtf8 = TextInputStream::eUtf8;
const int kEscape = TextInputStream::eInvalidEscape;
const int kSkip = TextInputStream::eInvalidSkip;
const int kNoBom = TextInputStream::eNoBomDetection;
const int kKeepBom = TextInputStream::eKeepBom;

struct DecodeCase {
    const char* name;
    std::string input;
    int flags;
    std::vector<std::string> lines;
};

// Makes googletest print a case by its name rather than dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextInputDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextInputDecodeTest, GivesTheLines) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(c.lines, readLines(c.input, c.flags));
}

const std::string kUtf8Bom = B({0xEF, 0xBB, 0xBF});

// A byte order mark is looked for unless kNoBom is set, and it wins over the encoding in the
// flags. FF FE 00 00 is taken as UTF-32 LE before UTF-16 LE. CR LF is one break, LF CR is two, and
// a final break adds no empty line. In eBytes mode 0x85 splits lines, matching isLineBreak(0x85).
// Escape mode puts an escape sequence in the output for each bad unit, and skip mode drops it.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextInputDecodeTest,
    ::testing::Values(
        // Byte order marks.
        DecodeCase{"Utf8BomDropped", kUtf8Bom + "a\nb", kUtf8, {"a", "b"}},
        DecodeCase{"Utf8BomKept", kUtf8Bom + "a\nb", kUtf8 | kKeepBom, {kUtf8Bom + "a", "b"}},
        DecodeCase{"Utf8BomNotLookedFor", kUtf8Bom + "a", kUtf8 | kNoBom, {kUtf8Bom + "a"}},
        DecodeCase{"BomOverridesBytes", kUtf8Bom + "\xC3\xA9", TextInputStream::eBytes, {"\xC3\xA9"}},
        DecodeCase{"Utf32LeBeforeUtf16Le", B({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}), kUtf8, {"a"}},
        DecodeCase{"Utf32BeBom",
                   B({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 0, 0, '\n', 0, 0, 0, 'b'}),
                   kUtf8,
                   {"a", "b"}},
        DecodeCase{"Utf16LeBomOnly", B({0xFF, 0xFE}), kUtf8, {}},
        DecodeCase{"Utf16BeBom", B({0xFE, 0xFF, 0, 'a', 0, '\n', 0, 'b'}), kUtf8, {"a", "b"}},
        DecodeCase{"SingleByteHasNoBom", "\xFF", TextInputStream::eBytes, {"\xC3\xBF"}},
        // Plain encodings chosen by the flags.
        DecodeCase{"Bytes", "\xE9\n\x85x", TextInputStream::eBytes | kNoBom, {"\xC3\xA9", "", "x"}},
        DecodeCase{"Utf16LeNoBom", B({'h', 0, 'i', 0}), TextInputStream::eUtf16LE, {"hi"}},
        DecodeCase{
            "Utf32LeNoBom", B({0x00, 0xF6, 0x01, 0x00}), TextInputStream::eUtf32LE, {"\xF0\x9F\x98\x80"}},
        DecodeCase{
            "Utf16SurrogatePair", B({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), kUtf8, {"\xF0\x9F\x98\x80"}},
        DecodeCase{"Utf16LoneLowSurrogatePasses", B({0xFF, 0xFE, 0x00, 0xDC}), kUtf8, {"\xED\xB0\x80"}},
        DecodeCase{
            "Utf8FourBytes", "\xF0\x9F\x98\x80|\xE2\x82\xAC", kUtf8, {"\xF0\x9F\x98\x80|\xE2\x82\xAC"}},
        // Line breaks.
        DecodeCase{"CrLfAndCrCrLf", "a\r\nb\r\r\n", kUtf8, {"a", "b", ""}},
        DecodeCase{"LoneCr", "a\rb", kUtf8, {"a", "b"}},
        DecodeCase{"LfCrIsTwoBreaks", "a\n\rb", kUtf8, {"a", "", "b"}},
        DecodeCase{"OtherBreaks",
                   "a\x0b"
                   "b\x0c"
                   "c\xC2\x85"
                   "d\xE2\x80\xA8"
                   "e\xE2\x80\xA9"
                   "f",
                   kUtf8,
                   {"a", "b", "c", "d", "e", "f"}},
        DecodeCase{"Utf16EndsAfterCr", B({0xFF, 0xFE, 'a', 0, '\r', 0}), kUtf8, {"a"}},
        DecodeCase{"NoFinalBreak", "a\nb", kUtf8, {"a", "b"}},
        DecodeCase{"FinalBreakGivesNoExtraLine", "a\n", kUtf8, {"a"}},
        DecodeCase{"OnlyABreak", "\n", kUtf8, {""}}, DecodeCase{"Empty", "", kUtf8, {}},
        // Invalid input under the escape and skip modes.
        DecodeCase{"Utf8SkipDropsBadByte", "\xC3\x28", kUtf8 | kSkip, {"("}},
        DecodeCase{"Utf8EscapeKeepsBadByte", "\xC3\x28", kUtf8 | kEscape, {"\xED\xB3\x83("}},
        DecodeCase{"Utf8EscapeCutShortAtEnd", "a\xE2\x82", kUtf8 | kEscape, {"a\xED\xB3\xA2\xED\xB2\x82"}},
        DecodeCase{"Utf8SkipStrayContinuation", "\xE2\x28\xA1\xFF", kUtf8 | kSkip, {"("}},
        DecodeCase{"Utf16HighSurrogateWithoutLowEscaped",
                   B({0xFF, 0xFE, 0x3D, 0xD8, 'A', 0}),
                   kUtf8 | kEscape,
                   {"\xED\xB0\xBD\xED\xB3\x98"
                    "A"}},
        DecodeCase{"Utf16OddTrailingByteSkipped", B({0xFF, 0xFE, 'a', 0, 'b'}), kUtf8 | kSkip, {"a"}},
        DecodeCase{
            "Utf16OddTrailingByteEscaped", B({0xFF, 0xFE, 'a', 0, 'b'}), kUtf8 | kEscape, {"a\xED\xB1\xA2"}},
        DecodeCase{"Utf32CutShortSkipped", B({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 'b', 0}), kUtf8 | kSkip, {"a"}},
        DecodeCase{"Utf32BeyondUnicodeSkipped",
                   B({0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0, 0, 0, 0, 'b'}),
                   kUtf8 | kSkip,
                   {"b"}},
        DecodeCase{"Utf32BeyondUnicodeEscaped",
                   B({0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0, 0, 0, 0, 'b'}),
                   kUtf8 | kEscape,
                   {"\xED\xB0\x80\xED\xB0\x91\xED\xB0\x80\xED\xB0\x80"
                    "b"}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// function is the name the require failure must carry, and message is its text; the message is
// empty for failures that give no detail.
struct FailureCase {
    const char* name;
    std::string input;
    int flags;
    const char* function;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class TextInputFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TextInputFailureTest, FailsTheRequireCheck) {
    const FailureCase& c = GetParam();
    ByteSource source(c.input);
    TextInputStream stream(&source, c.flags);
    std::string line;
    // In the default mode, bad input fails a require. The message lists at most four bytes of the
    // sequence, each followed by a space.
    expectRequireFailed([&] { stream.readLine(line); }, "false", c.function, c.message);
}

// UTF-16 errors are reported by the same function as UTF-8. Setting both escape and skip is not a
// valid mode. An encoding value outside the known ones fails in decodeInputToOutputBuffer, and a
// UTF-8 sequence above 0x10FFFF fails in appendUtf8, with the value in decimal.
INSTANTIATE_TEST_SUITE_P(
    InvalidInput, TextInputFailureTest,
    ::testing::Values(FailureCase{"Utf8", "\xC3\x28", kUtf8, "ditob_utf816",
                                  "Invalid UTF8 byte sequence: \xC3 ( "},
                      FailureCase{"Utf8ShowsAtMostFourBytes",
                                  "\xFF"
                                  "abcdef",
                                  kUtf8, "ditob_utf816", "Invalid UTF8 byte sequence: \xFF a b c "},
                      FailureCase{"Utf16", B({0xFE, 0xFF, 0xD8, 0x3D, 'A', 'B'}), kUtf8, "ditob_utf816",
                                  "Invalid UTF16 byte sequence: \xD8 = A B "},
                      FailureCase{"Utf32CutShort", B({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 'A', 'B', 'C'}), kUtf8,
                                  "ditob_utf32", "Invalid UTF32 byte sequence: A B C "},
                      FailureCase{"Utf32BeyondUnicode", B({0, 0, 0xFE, 0xFF, 'A', 'B', 'C', 'D'}), kUtf8,
                                  "ditob_utf32", "Invalid UTF32 byte sequence: A B C D "},
                      FailureCase{"UnknownModeUtf8", "\xC3\x28", kUtf8 | kEscape | kSkip, "ditob_utf816", ""},
                      FailureCase{"UnknownModeUtf32", B({0, 0, 0xFE, 0xFF, 'A'}), kUtf8 | kEscape | kSkip,
                                  "ditob_utf32", ""},
                      FailureCase{"UnknownEncoding", "abc", 6 | kNoBom, "decodeInputToOutputBuffer", ""},
                      FailureCase{"BeyondUnicodeFromUtf8", "\xF4\x90\x80\x80", kUtf8, "appendUtf8",
                                  "Invalid Unicode character: 1114112"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// invalidInputMode returns the flag bit itself when it is set, so it compares equal to kEscape and
// kSkip.
TEST(TextInputStreamTest, InvalidInputModeStartsAtFailUnlessFlagged) {
    ByteSource source("");
    EXPECT_EQ(TextInputStream::eInvalidFail, TextInputStream(&source, kUtf8).invalidInputMode());
    EXPECT_EQ(kEscape, TextInputStream(&source, kUtf8 | kEscape).invalidInputMode());
    EXPECT_EQ(kSkip, TextInputStream(&source, kUtf8 | kSkip).invalidInputMode());
}

TEST(TextInputStreamTest, FailedReadLeavesTheBadBytesInPlace) {
    // One code point of look-ahead: the bad bytes surface while "x" is read.
    ByteSource source("ok\nx\xC3\x28");
    TextInputStream stream(&source, kUtf8);
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ("ok", line);
    // Both reads throw, so the bad bytes are not consumed by a failure and each retry meets them
    // again.
    EXPECT_THROW(stream.readLine(line), qel::require_failed);
    EXPECT_THROW(stream.readLine(line), qel::require_failed);
}

// Unlike the previous test, the four bytes are consumed before appendUtf8 refuses their value, so
// the next read continues at "x".
TEST(TextInputStreamTest, ReadingMovesPastACodePointAppendUtf8Refuses) {
    ByteSource source("\xF4\x90\x80\x80x\ny");
    TextInputStream stream(&source, kUtf8);
    std::string line;
    EXPECT_THROW(stream.readLine(line), qel::require_failed);
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ("x", line);
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ("y", line);
}

// A hundred CR LF lines, each with a three-byte character. Reads never ask for more than 4 bytes
// at a time, however long the input.
TEST(TextInputStreamTest, ReadsForwardFourBytesAtMost) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "line \xE2\x82\xAC\r\n";
    }
    ByteSource source(text);
    TextInputStream stream(&source, kUtf8);
    int lines = 0;
    std::string line;
    while (stream.readLine(line)) {
        EXPECT_EQ("line \xE2\x82\xAC", line);
        ++lines;
    }
    EXPECT_EQ(100, lines);
    EXPECT_LE(source.largestRequest(), 4u);
}

// Decoding 1 code point succeeds. Asking for 5 when only one is left returns false, yet the
// decoded text stays buffered and readLine still gives "ab".
TEST(TextInputStreamTest, DecodeUntilCount) {
    ByteSource source("ab");
    TextInputStream stream(&source, kUtf8 | kNoBom);
    EXPECT_TRUE(stream.decodeInputToOutputBuffer(1));
    EXPECT_FALSE(stream.decodeInputToOutputBuffer(5));
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    EXPECT_EQ("ab", line);
}

// readAll replaces out, so "stale" is gone, and joins lines with the separator. A final break adds
// no line, so "\n" gives "", while "a\n\nb" keeps the empty line as two separators.
TEST(TextInputStreamTest, ReadAllJoinsWithSeparator) {
    struct Case {
        std::string input;
        std::string joined;
    };
    const std::vector<Case> cases = {
        {"a\nb\nc\n", "a b c"}, {"a\r\nb\r\nc", "a b c"}, {"a\n\nb", "a  b"}, {"", ""}, {"\n", ""},
    };
    for (const Case& c : cases) {
        ByteSource source(c.input);
        TextInputStream stream(&source, kUtf8);
        std::string out = "stale";
        stream.readAll(out, " ");
        EXPECT_EQ(c.joined, out) << '"' << c.input << '"';
    }
}

// Each pair of cases sits on an encoding-length boundary. Surrogate values are encoded like any
// other value. Values above 0x10FFFF fail, report in decimal, and append nothing, so out stays
// empty.
TEST(Utf8Test, AppendUtf8Boundaries) {
    struct Case {
        uint32_t codePoint;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0xDFFF, "\xED\xBF\xBF"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        std::string out = ">";
        qel::appendUtf8(c.codePoint, out);
        EXPECT_EQ(">" + c.bytes, out) << std::hex << c.codePoint;
    }
    std::string out;
    expectRequireFailed([&] { qel::appendUtf8(0x110000, out); }, "false", "appendUtf8",
                        "Invalid Unicode character: 1114112");
    expectRequireFailed([&] { qel::appendUtf8(0xFFFFFFFF, out); }, "false", "appendUtf8",
                        "Invalid Unicode character: 4294967295");
    EXPECT_TRUE(out.empty());
}

// Exactly 10 to 13, 0x85, 0x2028 and 0x2029 count as breaks; their neighbours on each side do not.
TEST(Utf8Test, IsLineBreak) {
    for (uint32_t cp : {10u, 11u, 12u, 13u, 0x85u, 0x2028u, 0x2029u}) {
        EXPECT_TRUE(qel::isLineBreak(cp)) << cp;
    }
    for (uint32_t cp : {0u, 9u, 14u, 0x84u, 0x86u, 0x2027u, 0x202Au, 0x10000Du}) {
        EXPECT_FALSE(qel::isLineBreak(cp)) << cp;
    }
}

// writeLine appends the terminator, "\n" unless another one is given, and writeEol writes the
// terminator alone. A null line fails the require.
TEST(TextOutputStreamTest, WritesLinesWithTheTerminator) {
    StringSink sink;
    qel::TextOutputStream out(&sink);
    out.writeLine("abc");
    out.writeLine("");
    out.writeEol();
    EXPECT_EQ("abc\n\n\n", sink.text);

    StringSink crlfSink;
    qel::TextOutputStream crlf(&crlfSink, "\r\n");
    crlf.writeLine("x");
    EXPECT_EQ("x\r\n", crlfSink.text);

    expectRequireFailed([&] { out.writeLine(nullptr); }, "s != NULL", "writeLine", "");
}

// The way the JSON reader loads a file: "rb", flags 1, lines joined by a blank.
TEST(TextStreamFileTest, RoundTripThroughARealFile) {
    // mkstemp creates a unique file. The descriptor is closed at once because FileStreamBuf opens
    // the file again by its path.
    char pattern[] = "/tmp/qel_textstream_XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string path = pattern;
    {
        qel::FileStreamBuf file(path.c_str(), "wb", qel::throwOnError);
        // The byte order mark is written raw and dropped on reading under kUtf8. The CR LF endings
        // read back as single breaks; joining with " " leaves two blanks where the second line
        // starts with a space.
        file.write(kUtf8Bom.data(), kUtf8Bom.size());
        qel::TextOutputStream out(&file, "\r\n");
        out.writeLine("{\"a\": 1,");
        out.writeLine(" \"b\": \"\xE2\x82\xAC\"}");
    }
    {
        // The writer's block has ended, so its FileStreamBuf is gone before the file is opened for
        // reading.
        qel::FileStreamBuf file(path.c_str(), "rb", qel::throwOnError);
        TextInputStream in(&file, kUtf8);
        std::string text;
        in.readAll(text, " ");
        EXPECT_EQ("{\"a\": 1,  \"b\": \"\xE2\x82\xAC\"}", text);
    }
    // Removes the temporary file by path; nothing removes it if an assertion above throws first.
    unlink(path.c_str());
}

}  // namespace
