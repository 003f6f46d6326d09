/*
 * Tests the JSON reading path: JsonValue::parse and parseFile, JsonDeserializator, and the
 * lower-level readJsonFast. It checks error texts with line and byte positions, number conversion
 * against strtod, the nesting limit, and file reading. Errors arrive through qel::Error, or as
 * exceptions with throwOnError, and the tests expect a failed read to leave the target value
 * unchanged. A seeded text generator builds documents and mutations so that readJsonFast can be
 * compared with the event tokenizer feeding EventBuilder: both must accept the same texts and
 * build equal values.
 */
#include <gtest/gtest.h>

#include "jsoneventbuilder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "json/jsonfastreader.h"
#include "json/jsonreader.h"
#include "json/jsontokenizer.h"
#include "json/jsonvalue.h"

namespace {

using qeltest::EventBuilder;

using qel::JsonValue;

// The message of a failed parse, or "" when the text was read.
std::string parseError(const std::string& text) {
    // Passing an Error makes parse report a failure instead of throwing.
    JsonValue v;
    qel::Error error;
    v.parse(text.c_str(), error);
    return error.isSet() ? error.message() : "";
}

// Builds the positioned message text the reader produces.
std::string at(int line, int byte) {
    return "JSON parser error at line " + std::to_string(line) + " byte " + std::to_string(byte);
}

const char* const kEnd = "JSON parser error at end of string";

TEST(JsonReaderTest, ErrorPositionsAndTexts) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"{\n  x", at(2, 4)},
        // A carriage return before a line feed is no byte of its own; a lone
        // one is an ordinary byte on the same line.
        {"[\r\n}", at(2, 2)},
        {"[\r}", at(1, 3)},
        {"[\"a\r\nb\"]", at(2, 1)},
        {"[\n\n  ,]", at(3, 4)},
        // A line feed as the very first byte is not counted as a break.
        {"\n}", at(1, 2)},
        {"\r\n}", at(2, 2)},
        {"1", at(1, 1)},
        {"  true", at(1, 3)},
        {"\"text\"", at(1, 1)},
        {"[1]x", at(1, 4)},
        {"[1,]", at(1, 4)},
        {"{\"a\":1,\n \"b\" 2}", at(2, 7)},
        {"[\"\\q\"]", at(1, 4)},
        {"[\"\\ud83d\"]", at(1, 9)},
        {"[1,2", kEnd},
        {"{\"a\":", kEnd},
        {"[\"open", kEnd},
        {"[/* open", kEnd},
        {"[] /*", kEnd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseError(c.text), c.message) << c.text;
    }
}

TEST(JsonReaderTest, ThrowingModeRaisesRuntimeError) {
    JsonValue v;
    try {
        v.parse("{\n  x", qel::throwOnError);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The exception text is the same positioned message an Error would carry.
        EXPECT_EQ(std::string(e.what()), at(2, 4));
    }
    EXPECT_THROW(v.parse("[", qel::throwOnError), std::runtime_error);
    // Both failed throwing parses left v null, as it started.
    EXPECT_TRUE(v.isNull());
}

TEST(JsonReaderTest, FailureLeavesTheTargetAsItWas) {
    JsonValue v;
    v["keep"] = "me";
    qel::Error error;
    // The half-read object is discarded, so "keep" still holds "me".
    v.parse("{\"keep\": 1, \"other\": [1, 2", error);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(v.toString(true), "{\"keep\":\"me\"}");
    v.parse("[1, }", error);
    EXPECT_EQ(v.toString(true), "{\"keep\":\"me\"}");
    // A success clears the error.
    v.parse("[1]", error);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(v.toString(true), "[1]");
}

TEST(JsonReaderTest, EmptyTextReadsAsNull) {
    // Blank or comment-only text is accepted and replaces the old content with null.
    for (const char* text : {"", "   ", " /* nothing */ \n", "\t\r\n"}) {
        JsonValue v;
        v["old"] = 1;
        qel::Error error;
        v.parse(text, error);
        EXPECT_FALSE(error.isSet()) << error.message();
        EXPECT_TRUE(v.isNull()) << text;
    }
}

TEST(JsonReaderTest, ReadsValues) {
    struct Case {
        const char* text;
        const char* compact;
    };
    // The last duplicate key wins. Compact output sorts keys by byte order, so "B" comes before
    // "a" and "b". An escaped zero cuts a string or key at that point. An integer too large for 64
    // bits becomes a double, "1." and "1.e5" are accepted, and -0 keeps its sign. 1e400 overflows
    // and is written as null.
    const Case cases[] = {
        {"{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"{\"b\":1,\"a\":2,\"B\":3}", "{\"B\":3,\"a\":2,\"b\":1}"},
        {"{\"z\":1,\"y\":2,\"z\":3,\"y\":4,\"x\":5}", "{\"x\":5,\"y\":4,\"z\":3}"},
        {"[\"ab\\u0000cd\"]", "[\"ab\"]"},
        {"{\"k\\u0000ey\":1}", "{\"k\":1}"},
        {"[12345678901234567890]", "[1.2345678901234567e+19]"},
        {"[1.,1.e5,-0,0.0e5]", "[1,100000,-0,0]"},
        {"[1e400]", "[null]"},
        {"[true,false,null,{},[],\"\"]", "[true,false,null,{},[],\"\"]"},
        {"/* c */ { /* d */ \"a\" /* e */ : /* f */ [ 1 /* g */ ] } /* h */", "{\"a\":[1]}"},
        {"[\"\\u00e9\\ud83d\\ude00\\t\\/\"]", "[\"\xc3\xa9\xf0\x9f\x98\x80\\u0009/\"]"},
    };
    for (const Case& c : cases) {
        JsonValue v;
        v.parse(c.text, qel::throwOnError);
        EXPECT_EQ(v.toString(true), c.compact) << c.text;
    }
    JsonValue big;
    big.parse("[12345678901234567890, 1e400, -1e400, 1e-400]", qel::throwOnError);
    // The 20-digit integer reads as the nearest double, and 1e-400 underflows to 0.
    EXPECT_EQ(big[0].number(), 12345678901234567890.0);
    EXPECT_TRUE(std::isinf(big[1].number()));
    EXPECT_LT(big[2].number(), 0);
    EXPECT_EQ(big[3].number(), 0.0);
}

// Numbers read exactly as strtod reads them, whichever way they are
// converted: short mantissas, 16 to 19 digits near a tie, long ones, large
// and small exponents.
TEST(JsonReaderTest, NumbersReadAsStrtodReadsThem) {
    // The fixed seed makes each run see the same 30000 inputs.
    std::mt19937_64 rng(31337);
    for (int i = 0; i < 30000; ++i) {
        std::string text = rng() % 2 ? "-" : "";
        int digits = 1 + static_cast<int>(rng() % 24);
        if (i % 4 == 0) {
            // Halfway between two doubles is where rounding twice goes wrong.
            text += std::to_string(1 + rng() % 100000000000ull) + "50000000";
        } else {
            text += static_cast<char>('1' + rng() % 9);
            for (int d = 1; d < digits; ++d) {
                text += static_cast<char>('0' + rng() % 10);
            }
        }
        if (rng() % 2) {
            // at counts digits from the end and never reaches the sign, so the point follows at
            // least one digit. With "-123", at 1 to 3 gives "-123.", "-12.3" or "-1.23".
            size_t at = 1 + rng() % (text.size() - (text[0] == '-' ? 1 : 0));
            text.insert(text.size() - at + 1, ".");
        }
        if (rng() % 2) {
            // The exponent runs from -35 to 34, and one time in ten it is scaled by ten to reach
            // overflow and underflow.
            int exponent = static_cast<int>(rng() % 70) - 35;
            if (rng() % 10 == 0) {
                exponent *= 10;
            }
            text += "e" + std::to_string(exponent);
        }
        JsonValue v;
        v.parse(("[" + text + "]").c_str(), qel::throwOnError);
        double expected = std::strtod(text.c_str(), nullptr);
        double got = v[0].number();
        // signbit tells -0 from 0, which == alone treats as equal.
        ASSERT_TRUE(got == expected && std::signbit(got) == std::signbit(expected)) << text;
    }
}

// Exponents too long to add up digit by digit, against leading or
// trailing zeros that bring the value back into range (or not).
TEST(JsonReaderTest, LongExponentsReadAsStrtodReadsThem) {
    // The fifth case has 30 leading zeros in its exponent yet equals 1e5. The last has 100001
    // trailing zeros after the point and reads as 100000.
    const std::string cases[] = {
        "0." + std::string(99999, '0') + "1e1000000",
        "0." + std::string(99972, '0') + "1e1000000",
        "-0." + std::string(99999, '0') + "1e1000000",
        "1" + std::string(99999, '0') + "e-1000000",
        "1e" + std::string(30, '0') + "5",
        "1e-100001",
        "1e100000",
        "0." + std::string(100000, '0') + "1",
        "1." + std::string(100001, '0') + "e5",
    };
    for (const std::string& text : cases) {
        JsonValue v;
        v.parse(("[" + text + "]").c_str(), qel::throwOnError);
        double expected = std::strtod(text.c_str(), nullptr);
        double got = v[0].number();
        EXPECT_TRUE(got == expected && std::signbit(got) == std::signbit(expected))
            << text.substr(0, 12) << "... (" << text.size() << " bytes): " << got << " instead of "
            << expected;
    }
}

TEST(JsonReaderTest, NestingLimit) {
    std::string deep1000 = std::string(1000, '[') + std::string(1000, ']');
    EXPECT_EQ(parseError(deep1000), "");
    // maxDepth is the deepest nesting accepted; one more level fails at the bracket that exceeds
    // it, byte limit + 1.
    int limit = qel::JsonDeserializator::maxDepth;
    std::string atLimit = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_EQ(parseError(atLimit), "");
    // What is read at the limit can be copied, compared and written back.
    JsonValue deepest;
    deepest.parse(atLimit.c_str(), qel::throwOnError);
    JsonValue copy(deepest);
    EXPECT_EQ(copy, deepest);
    EXPECT_EQ(copy.toString(true), atLimit);
    std::string beyond = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    EXPECT_EQ(parseError(beyond), at(1, limit + 1));
    // Far deeper input fails the same way instead of exhausting anything.
    std::string huge = std::string(1000000, '[');
    // Unclosed input far deeper than the limit fails at that same bracket, before the end of the
    // text.
    EXPECT_EQ(parseError(huge), at(1, limit + 1));
    std::string objects;
    for (int i = 0; i <= limit; ++i) {
        objects += "{\"a\":";
    }
    // Each "{\"a\":" is five bytes, so the brace one past the limit starts at byte 5 * limit + 1.
    EXPECT_EQ(parseError(objects), at(1, 5 * limit + 1));
}

TEST(JsonReaderTest, DeserializatorReportsDirectly) {
    qel::JsonDeserializator reader;
    JsonValue v;
    qel::Error error;
    reader.deserialize("[1, 2]", v, error);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(v.size(), 2u);
    // One reader serves several documents.
    reader.deserialize("{\"a\": [true]}", v, error);
    EXPECT_TRUE(v["a"][0].boolean());
    reader.deserialize("[", v, error);
    EXPECT_EQ(error.message(), kEnd);
    // The failed read left v holding the object from the previous successful one.
    EXPECT_TRUE(v.isObject());
    reader.deserialize(nullptr, v, error);
    ASSERT_TRUE(error.isSet());
    // A null text is reported with this prefix rather than a position.
    EXPECT_EQ(error.message().rfind("JsonDeserializator exception: ", 0), 0u) << error.message();
}

class JsonReaderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qel_jsonreader_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Removes the directory with every file write put in it, since write records no names.
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        // Binary mode writes the bytes, carriage returns included, unchanged.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }
    std::string dir_;
};

TEST_F(JsonReaderFileTest, ReadsLinesJoinedBySpaces) {
    struct Case {
        std::string bytes;
        std::string compact;
    };
    // parseFile joins the file's lines with spaces before reading; an empty file reads as null.
    const Case cases[] = {
        {"{\n \"a\": [1,\n 2]\n}\n", "{\"a\":[1,2]}"},
        // A byte order mark is dropped.
        {"\xef\xbb\xbf[1]", "[1]"},
        // Line breaks inside strings become spaces, the Unicode ones too.
        {"[\"a\nb\"]", "[\"a b\"]"},
        {"[\"a\r\nb\"]", "[\"a b\"]"},
        {"[\"a\xe2\x80\xa8"
         "b\"]",
         "[\"a b\"]"},
        {"[\"a\xc2\x85"
         "b\"]",
         "[\"a b\"]"},
        // UTF-16 with its byte order mark.
        {std::string("\xff\xfe[\0\"\0\xe9\0\"\0]\0", 12), "[\"\xc3\xa9\"]"},
        {"", "null"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = write("f" + std::to_string(n++) + ".json", c.bytes);
        JsonValue v;
        qel::Error error;
        v.parseFile(path, error);
        EXPECT_FALSE(error.isSet()) << error.message();
        EXPECT_EQ(v.toString(true), c.compact) << c.bytes;
    }
}

TEST_F(JsonReaderFileTest, ErrorsInFilesAreOnLineOne) {
    std::string path = write("bad.json", "{\n \"a\": 1,\n x\n}\n");
    JsonValue v;
    qel::Error error;
    v.parseFile(path, error);
    EXPECT_EQ(error.message(), at(1, 13));
    EXPECT_THROW(v.parseFile(path, qel::throwOnError), std::runtime_error);
    EXPECT_TRUE(v.isNull());
}

TEST_F(JsonReaderFileTest, FileFailures) {
    std::string missing = dir_ + "/missing.json";
    JsonValue v;
    v["keep"] = true;
    qel::Error error;
    v.parseFile(missing, error);
    ASSERT_TRUE(error.isSet());
    // rfind at 0 returning 0 checks that the message begins with the fopen context.
    EXPECT_EQ(error.message().rfind("failed: fopen(\"" + missing + "\", \"rb\")", 0), 0u) << error.message();
    // In throwing mode a missing file raises SystemError, not a plain runtime_error.
    EXPECT_THROW(v.parseFile(missing, qel::throwOnError), qel::SystemError);

    std::string invalid = write("invalid.json", "[\"\xc3\x28\"]");
    v.parseFile(invalid, error);
    ASSERT_TRUE(error.isSet());
    // A failure while reading a file's content is prefixed with the file name.
    EXPECT_EQ(error.message().rfind(
                  "JsonDeserializator::deserializeFromFile exception (filename: " + invalid + "): ", 0),
              0u)
        << error.message();
    // Neither failure touched the existing value.
    EXPECT_TRUE(v["keep"].boolean());
}

// Random document texts in the reader's language, with comments, odd
// number forms and escapes, nested a little beyond a given depth.
class TextGenerator {
public:
    explicit TextGenerator(unsigned seed) : rng_(seed) {}

    std::string document() {
        std::string s = blank();
        // One document in ten is blank text only, which reads as null.
        if (rng_() % 10 != 0) {
            container(s, 0);
            s += blank();
        }
        return s;
    }

    // Inserts, deletes or replaces a few bytes.
    std::string mutate(std::string s) {
        static const char* const pieces[] = {"[",  "]",    "{",    "}", ",", ":",    "\"", "\\",
                                             "/",  "*",    "-",    ".", "e", "0",    "1",  "\r",
                                             "\n", "\x01", "\x7f", "u", "x", "\xc3", " "};
        int n = 1 + static_cast<int>(rng_() % 2);
        for (int i = 0; i < n; ++i) {
            // at may equal the size, placing an insert at the end; erase and replace skip that
            // position.
            size_t at = s.empty() ? 0 : rng_() % (s.size() + 1);
            switch (rng_() % 3) {
                case 0:
                    s.insert(at, pieces[rng_() % (sizeof pieces / sizeof pieces[0])]);
                    break;
                case 1:
                    if (at < s.size()) {
                        s.erase(at, 1);
                    }
                    break;
                default:
                    if (at < s.size()) {
                        s[at] = pieces[rng_() % (sizeof pieces / sizeof pieces[0])][0];
                    }
            }
        }
        return s;
    }

private:
    std::string pick(const std::vector<const char*>& items) { return items[rng_() % items.size()]; }

    std::string blank() {
        static const std::vector<const char*> blanks = {"",     "",   "",        " ",    "\n",
                                                        "\r\n", "\t", "/* c */", "/**/", " /*/*/ "};
        return pick(blanks);
    }

    void container(std::string& s, int depth) {
        bool object = rng_() % 2 == 0;
        s += object ? "{" : "[";
        // From depth 7 on containers are empty, so nesting reaches eight levels, past the depth 5
        // the comparison test sets.
        int n = depth > 6 ? 0 : static_cast<int>(rng_() % 5);
        for (int i = 0; i < n; ++i) {
            s += blank();
            if (i) {
                s += ",";
                s += blank();
            }
            if (object) {
                s += string();
                s += blank() + ":" + blank();
            }
            value(s, depth);
        }
        s += blank();
        s += object ? "}" : "]";
    }

    void value(std::string& s, int depth) {
        static const std::vector<const char*> numbers = {"0",
                                                         "-0",
                                                         "1",
                                                         "-17",
                                                         "0.5",
                                                         "1.",
                                                         "1.e5",
                                                         "1e5",
                                                         "1E+5",
                                                         "2.5e-3",
                                                         "0.0e5",
                                                         "123456789012345678901",
                                                         "1e400",
                                                         "-1e-400",
                                                         "0.000123",
                                                         "9007199254740993",
                                                         "3.14159265358979323846",
                                                         "1.5/**/"};
        // Cases 2 and 3 both give strings, so strings come twice as often as numbers or literals.
        switch (rng_() % 6) {
            case 0:
                s += pick(numbers);
                break;
            case 1:
                s += pick({"true", "false", "null"});
                break;
            case 2:
            case 3:
                s += string();
                break;
            default:
                container(s, depth + 1);
        }
    }

    std::string string() {
        static const std::vector<const char*> parts = {
            "a",   " ",       "\xc3\xa9", "\x7f",           "\\\"",    "\\\\", "\\/",      "\\n",
            "\\t", "\\u00e9", "\\u0000",  "\\ud83d\\ude00", "\\u20AC", "key",  "\\b\\f\\r"};
        std::string s = "\"";
        // Zero to three parts, so an empty string "\"\"" also occurs.
        int n = static_cast<int>(rng_() % 4);
        for (int i = 0; i < n; ++i) {
            s += pick(parts);
        }
        return s + "\"";
    }

    std::mt19937 rng_;
};

// The direct read must accept exactly what the tokenizer accepts and build
// the same value.
TEST(JsonReaderTest, DirectReadMatchesTheTokenizer) {
    const int depth = 5;
    int acceptedCount = 0;
    TextGenerator generator(424242);
    for (int round = 0; round < 20000; ++round) {
        std::string text = generator.document();
        if (round % 2) {
            text = generator.mutate(text);
        }
        EventBuilder builder;
        qel::JsonTokenizerConfig config;
        // The tokenizer gets the same depth limit and accepts comments, so both readers face the
        // same rules.
        qel::initJsonTokenizerConfig(&config);
        config.depth = depth;
        config.allowComments = 1;
        config.handler = &EventBuilder::handle;
        config.handlerContext = &builder;
        qel::JsonTokenizer* t = qel::createJsonTokenizer(&config);
        // A text counts as accepted only if every byte is consumed and finish returns 1.
        bool accepted = qel::jsonTokenizerFeedText(t, text.data(), text.size()) == text.size() &&
                        qel::jsonTokenizerFinish(t) == 1;
        qel::destroyJsonTokenizer(t);

        JsonValue direct;
        // The marker shows whether a rejected text left direct unchanged.
        direct["untouched"] = true;
        bool read = qel::detail::readJsonFast(text.c_str(), text.size(), depth, direct);
        ASSERT_EQ(read, accepted) << text;
        if (read) {
            ++acceptedCount;
            // The values are compared directly and as compact text.
            ASSERT_EQ(direct, builder.root) << text;
            ASSERT_EQ(direct.toString(true), builder.root.toString(true)) << text;
        } else {
            ASSERT_TRUE(direct["untouched"].boolean()) << text;
        }
    }
    // Enough of the texts are documents for the values to count.
    EXPECT_GT(acceptedCount, 5000);
    // Too many accepted texts would mean the mutations rarely break anything.
    EXPECT_LT(acceptedCount, 15000);
}

// Inputs that once broke the fuzz target or an earlier reader.
TEST(JsonReaderTest, Regressions) {
    // Each text is a complete or open value followed by a closing bracket that does not match, and
    // every one must be rejected.
    const char* cases[] = {
        "{}}", "[]]", "{\"a\":1]", "[1}", "{\"a\"]",
    };
    for (const char* text : cases) {
        EXPECT_NE(parseError(text), "") << text;
    }
}

}  // namespace
