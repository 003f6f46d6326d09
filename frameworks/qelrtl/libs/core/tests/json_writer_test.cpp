/*
 * Checks the text produced by JsonValue::toString and qel::JsonSerializator: layout of scalars,
 * empty and nested containers, inline versus block arrays, wrapping of long inline arrays, number
 * formatting, string escaping, object key order, and writing to files. compact and indented wrap
 * toString(true) and toString(false). Random finite doubles are compared against referenceNumber,
 * a direct restatement of the number rule. JsonWriterFileTest gives each file test a fresh
 * temporary directory and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "error.h"
#include "json/jsonvalue.h"
#include "json/jsonwriter.h"

namespace {

using qel::JsonValue;

std::string compact(const JsonValue& v) {
    return v.toString(true);
}

std::string indented(const JsonValue& v) {
    return v.toString(false);
}

TEST(JsonWriterTest, ScalarsAndEmptyContainers) {
    // Indented output ends with a newline and compact output does not; an empty array prints as "[
    // ]" and an empty object spans lines.
    EXPECT_EQ(indented(JsonValue()), "null\n");
    EXPECT_EQ(compact(JsonValue()), "null");
    EXPECT_EQ(compact(JsonValue(true)), "true");
    EXPECT_EQ(compact(JsonValue(false)), "false");
    JsonValue array;
    array.setArray();
    EXPECT_EQ(compact(array), "[]");
    EXPECT_EQ(indented(array), "[  ]\n");
    JsonValue object;
    object.setObject();
    EXPECT_EQ(compact(object), "{}");
    EXPECT_EQ(indented(object), "{\n\n}\n");
}

TEST(JsonWriterTest, IndentedLayoutOfTheReferenceDocument) {
    // Members sit one space deeper than their container; an array of scalars stays on its key's
    // line, while an array or object holding containers starts on the next line at the member's
    // indent.
    JsonValue v;
    v["a"] = 1;
    v["list"].push_back(1);
    v["list"].push_back(2);
    v["list"].push_back(3);
    v["rows"][0].setArray();
    v["rows"][1].setArray();
    v["sub"]["x"] = true;
    EXPECT_EQ(indented(v),
              "{\n"
              " \"a\": 1,\n"
              " \"list\": [ 1, 2, 3 ],\n"
              " \"rows\":\n"
              " [\n"
              "  [  ],\n"
              "  [  ]\n"
              " ],\n"
              " \"sub\":\n"
              " {\n"
              "  \"x\": true\n"
              " }\n"
              "}\n");
    EXPECT_EQ(compact(v), "{\"a\":1,\"list\":[1,2,3],\"rows\":[[],[]],\"sub\":{\"x\":true}}");
    // The writer itself, used directly, gives the same text.
    qel::JsonSerializator writer;
    std::string out = "old content";
    writer.serialize(v, out);
    EXPECT_EQ(out, indented(v));
    writer.setCompact(true);
    writer.serialize(v, out);
    EXPECT_EQ(out, compact(v));
}

TEST(JsonWriterTest, BlockAndInlineArrays) {
    // An array switches to block layout as soon as it holds a container, even an empty one;
    // scalar-only arrays, including strings and null, stay on one line.
    JsonValue nested;
    nested[0].setArray();
    EXPECT_EQ(indented(nested), "[\n [  ]\n]\n");
    JsonValue mixed;
    mixed.push_back("a");
    mixed.push_back(1);
    mixed.push_back(true);
    mixed.push_back(JsonValue());
    EXPECT_EQ(indented(mixed), "[ \"a\", 1, true, null ]\n");
    JsonValue withObject;
    withObject.push_back(1);
    withObject[1]["k"] = "v";
    EXPECT_EQ(indented(withObject), "[\n 1,\n {\n  \"k\": \"v\"\n }\n]\n");
}

struct NumberCase {
    double value;
    const char* text;
};

TEST(JsonWriterTest, NumberForms) {
    // Worked cases: 2000000000 is integral but not below 2e9, so it takes the %g form "2e+09",
    // while 1999999999 prints as a plain integer; 2500000000.5 needs 11 significant digits and 0.1
    // + 0.2 needs 17.
    const NumberCase cases[] = {
        {3.0, "3"},
        {2000000000.0, "2e+09"},
        {-2000000000.0, "-2e+09"},
        {1999999999.0, "1999999999"},
        {-1999999999.0, "-1999999999"},
        {0.0, "0"},
        {-0.0, "-0"},
        {17, "17"},
        {-3, "-3"},
        {0.1, "0.1"},
        {1.5, "1.5"},
        {0.5, "0.5"},
        {1.0 / 3, "0.3333333333333333"},
        {2.0 / 3, "0.6666666666666666"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {1e20, "1e+20"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234e-05"},
        {2500000000.5, "2500000000.5"},
        {9007199254740992.0, "9007199254740992"},
        {123456789012.0, "123456789012"},
        {std::ldexp(1.0, -3), "0.125"},
        {std::ldexp(1.0, 70), "1.1805916207174113e+21"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {-DBL_MIN, "-2.2250738585072014e-308"},
        // No JSON text exists for these; the reader reads null back.
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const NumberCase& c : cases) {
        JsonValue v;
        v.push_back(c.value);
        EXPECT_EQ(compact(v), std::string("[") + c.text + "]") << c.text;
    }
}

// The rule, literally: "%.0f" for integral values below 2e9, else the first
// "%.*g" precision whose text strtod reads back exactly.
std::string referenceNumber(double x) {
    char buf[100];
    // -0.0 equals its own floor, so it takes this branch and %.0f prints "-0".
    if (x == std::floor(x) && std::fabs(x) < 2e9) {
        snprintf(buf, sizeof buf, "%.0f", x);
        return buf;
    }
    // Precision 0 acts as 1 under %g; 17 significant digits always read back to the same double,
    // so the loop stops by then.
    for (int p = 0; p <= 18; ++p) {
        snprintf(buf, sizeof buf, "%.*g", p, x);
        char* end;
        // *end must be the terminator so that strtod consumed the whole text.
        if (std::strtod(buf, &end) == x && *end == '\0') {
            break;
        }
    }
    return buf;
}

TEST(JsonWriterTest, NumbersFollowTheShortestReadBackRule) {
    std::mt19937_64 rng(99);
    for (int i = 0; i < 20000; ++i) {
        double x;
        uint64_t bits = rng();
        // Generators in turn: raw bit patterns (infinite or NaN ones are skipped below), decimals
        // with three places from 0 to 1999.999, powers of two from 2^-1000 to 2^999, and 53-bit
        // integers scaled by 10^-20 to 10^19.
        switch (i % 4) {
            case 0:
                std::memcpy(&x, &bits, sizeof x);
                break;
            case 1:
                x = static_cast<double>(static_cast<int64_t>(bits % 2000000)) / 1000.0;
                break;
            case 2:
                x = std::ldexp(1.0, static_cast<int>(bits % 2000) - 1000);
                break;
            default:
                x = static_cast<double>(bits >> 11) * std::pow(10.0, static_cast<int>(bits % 40) - 20);
        }
        if (!std::isfinite(x)) {
            continue;
        }
        JsonValue v;
        v.push_back(x);
        ASSERT_EQ(compact(v), "[" + referenceNumber(x) + "]") << i;
    }
}

TEST(JsonWriterTest, StringEscapes) {
    struct Case {
        std::string value;
        const char* text;
    };
    const Case cases[] = {
        {"a\"b\\c\td\x7f", "\"a\\\"b\\\\c\\u0009d\x7f\""},
        {"line\nfeed\r", "\"line\\u000afeed\\u000d\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {"a/b", "\"a/b\""},
        {"\xc3\xa9\xf0\x9f\x98\x80", "\"\xc3\xa9\xf0\x9f\x98\x80\""},
        {std::string("ab\0cd", 5), "\"ab\""},
        {std::string(40, 'x') + "\"" + std::string(40, 'y'), nullptr},
    };
    for (const Case& c : cases) {
        std::string expected =
            c.text ? c.text : "\"" + std::string(40, 'x') + "\\\"" + std::string(40, 'y') + "\"";
        EXPECT_EQ(compact(JsonValue(c.value)), expected);
        JsonValue object;
        object[c.value.c_str()] = 1;
        EXPECT_EQ(compact(object), "{" + expected + ":1}");
    }
}

TEST(JsonWriterTest, LongInlineArraysWrapAtTheirColumn) {
    // Thirty five-digit elements wrap after twelve per line, and continuation lines indent to the
    // column of the first element, two spaces after "[ ".
    JsonValue top;
    for (int i = 0; i < 30; ++i) {
        top.push_back(10000 + i);
    }
    std::string text = indented(top);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[ 10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011,");
    std::getline(lines, line);
    EXPECT_EQ(line, "  10012, 10013, 10014, 10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10023,");
    std::getline(lines, line);
    EXPECT_EQ(line, "  10024, 10025, 10026, 10027, 10028, 10029 ]");
    EXPECT_FALSE(std::getline(lines, line));

    // As a member value the continuation lines start below the first element.
    JsonValue object;
    object["key"] = top;
    text = indented(object);
    // As a member value the first element follows " \"key\": [ ", which is 10 characters, so
    // continuation lines begin with 10 spaces.
    EXPECT_EQ(text.substr(0, 12), "{\n \"key\": [ ");
    // Searching from index 2 skips the newline after "{" and finds the end of the first element
    // line.
    size_t second = text.find('\n', 2) + 1;
    EXPECT_EQ(text.substr(second, 16), std::string(10, ' ') + "10012,");
}

TEST(JsonWriterTest, ObjectsInKeyOrder) {
    // Keys print in unsigned byte order in both layouts, so "B" precedes "a".
    JsonValue v;
    v["b"] = 1;
    v["a"] = 2;
    v["B"] = 3;
    EXPECT_EQ(compact(v), "{\"B\":3,\"a\":2,\"b\":1}");
    EXPECT_EQ(indented(v), "{\n \"B\": 3,\n \"a\": 2,\n \"b\": 1\n}\n");
}

class JsonWriterFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place and creates the directory.
        char pattern[] = "/tmp/qel_jsonwriter_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Removing the whole directory through the shell also deletes any files a test wrote
        // there.
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

TEST_F(JsonWriterFileTest, WritesTheSameTextIntoAFile) {
    JsonValue v;
    v["a"].push_back("x");
    v["b"] = 2.5;
    std::string path = dir_ + "/out.json";
    qel::Error error;
    // The overload without a compact flag writes indented text, the one with true writes compact
    // text, and the throwOnError overload throws instead of filling an error object.
    v.writeToFile(path, error);
    EXPECT_FALSE(error.isSet()) << error.message();
    EXPECT_EQ(readFile(path), indented(v));
    v.writeToFile(path, true, error);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(readFile(path), compact(v));
    v.writeToFile(path, qel::throwOnError);
    EXPECT_EQ(readFile(path), indented(v));
}

TEST_F(JsonWriterFileTest, MissingDirectoryReportsThroughTheError) {
    // The missing subdirectory makes fopen fail; the message must begin with the failed call and
    // its arguments, the throwing variant raises qel::SystemError, and no file appears.
    std::string path = dir_ + "/missing/out.json";
    qel::Error error;
    qel::JsonSerializator writer;
    writer.serializeToFile(JsonValue(1.0), path.c_str(), error);
    ASSERT_TRUE(error.isSet());
    EXPECT_EQ(error.message().rfind("failed: fopen(\"" + path + "\", \"wb\")", 0), 0u) << error.message();
    EXPECT_THROW(writer.serializeToFile(JsonValue(1.0), path.c_str(), qel::throwOnError), qel::SystemError);
    EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
