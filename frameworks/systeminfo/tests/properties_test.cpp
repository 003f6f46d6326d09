/*
 * Tests the key/value property store. Every setter stores a text together with a type name, and
 * every getter parses the leading number of that text back, falling back to a default. Prefix
 * iteration walks keys in byte order, toJson writes each value as a JSON string, and mergeJson
 * takes only the scalar members of a top-level object. A fixture builds a temporary overrides
 * directory so mergeDeviceOverride can be checked: it reads the file named by the "device/id"
 * property and refuses ids that could reach outside that directory. Each test builds its own
 * stores.
 */
#include "properties.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "require.h"

namespace {

using sysinf::Properties;
using sysinf::PropertyValue;

// Drains the iterator into a list of keys in the order it yields them, so a whole walk can be
// compared in one assertion.
std::vector<std::string> keys(sysinf::PropertyPrefixIterator it) {
    std::vector<std::string> out;
    for (; !it.atEnd(); it.next()) {
        out.push_back(it.key());
    }
    return out;
}

TEST(Properties, SettersStoreTextAndTypeName) {
    Properties store;
    store.setBool("b1", true);
    store.setBool("b0", false);
    store.setInt("i", -42);
    // An unsigned argument above the signed 32-bit range still reads back as 4000000000, not as a
    // wrapped negative, while the type name stays int.
    store.setInt("u", 4000000000u);
    store.setLong("l", -8589934592L);
    // The unsigned long maximum is written out in full, and every long-sized setter reports the
    // type name long.
    store.setLong("ul", 18446744073709551615UL);
    store.setLong("ll", -1LL);
    store.setLong("ull", 7ULL);
    // Doubles are written with six significant digits and no trailing zeros: 100.0 gives "100",
    // 1e6 gives "1e+06", 1234567.0 gives "1.23457e+06" and 1.0/3.0 gives "0.333333".
    store.setDouble("d1", 2.5);
    store.setDouble("d2", 100.0);
    store.setDouble("d3", 1e6);
    store.setDouble("d4", 1234567.0);
    store.setDouble("d5", 0.00001);
    store.setDouble("d6", 1.0 / 3.0);
    // The embedded NUL cuts the stored text to "ab", which is what the table below expects.
    store.setString("s", std::string("ab\0cd", 5));

    struct Case {
        const char* key;
        const char* text;
        const char* type;
    };
    const Case cases[] = {
        {"b1", "1", "bool"},        {"b0", "0", "bool"},          {"i", "-42", "int"},
        {"u", "4000000000", "int"}, {"l", "-8589934592", "long"}, {"ul", "18446744073709551615", "long"},
        {"ll", "-1", "long"},       {"ull", "7", "long"},         {"d1", "2.5", "double"},
        {"d2", "100", "double"},    {"d3", "1e+06", "double"},    {"d4", "1.23457e+06", "double"},
        {"d5", "1e-05", "double"},  {"d6", "0.333333", "double"}, {"s", "ab", "string"},
    };
    for (const Case& c : cases) {
        const PropertyValue* value = store.find(c.key);
        ASSERT_NE(nullptr, value) << c.key;
        EXPECT_EQ(c.text, value->text()) << c.key;
        EXPECT_EQ(c.type, value->type()) << c.key;
    }
    // Reads back the six-digit text, not the value that was set.
    EXPECT_EQ(1234570.0, store.getDouble("d4", 0.0));
}

TEST(Properties, GettersParseTheLeadingNumber) {
    struct Case {
        const char* text;
        bool asBool;      // default true
        int asInt;        // default 7
        long asLong;      // default 7
        double asDouble;  // default 7.5
    };
    const long longMax = std::numeric_limits<long>::max();
    const double dblMax = std::numeric_limits<double>::max();
    // Empty or whitespace-only text gives the caller's default. Any other text gives its parsed
    // leading number, or 0 when there is none, so "abc", "0x1A", "nan" and "inf" all read as false
    // and 0. Int parsing stops at '.' or 'e', so "8.58993e+09" reads as 8. Ints and longs clamp to
    // their range. Doubles clamp an overflow to plus or minus the largest finite double. getBool
    // is true exactly when the integer parse is non-zero.
    const Case cases[] = {
        {"", true, 7, 7, 7.5},
        {"  \t\n", true, 7, 7, 7.5},
        {"abc", false, 0, 0, 0.0},
        {"42 apples", true, 42, 42, 42.0},
        {"  -3", true, -3, -3, -3.0},
        {"0", false, 0, 0, 0.0},
        {"2", true, 2, 2, 2.0},
        {"true", false, 0, 0, 0.0},
        {"99999999999", true, 2147483647, 99999999999L, 99999999999.0},
        {"-99999999999", true, -2147483647 - 1, -99999999999L, -99999999999.0},
        {"99999999999999999999", true, 2147483647, longMax, 1e20},
        {"8.58993e+09", true, 8, 8, 8.58993e+09},
        {"12abc", true, 12, 12, 12.0},
        {"0x1A", false, 0, 0, 0.0},
        {"nan", false, 0, 0, 0.0},
        {"inf", false, 0, 0, 0.0},
        {"1e999", true, 1, 1, dblMax},
        {"-1e999", true, -1, -1, -dblMax},
    };
    for (const Case& c : cases) {
        // A fresh store for each row keeps the rows independent.
        Properties store;
        store.setString("k", c.text);
        EXPECT_EQ(c.asBool, store.getBool("k", true)) << '"' << c.text << '"';
        EXPECT_EQ(c.asInt, store.getInt("k", 7)) << '"' << c.text << '"';
        EXPECT_EQ(c.asLong, store.getLong("k", 7)) << '"' << c.text << '"';
        EXPECT_EQ(c.asDouble, store.getDouble("k", 7.5)) << '"' << c.text << '"';
    }
}

TEST(Properties, MissingKeysGiveDefaultsAndCreateNothing) {
    Properties store;
    EXPECT_TRUE(store.getBool("x", true));
    EXPECT_EQ(5, store.getInt("x", 5));
    EXPECT_EQ(-5, store.getLong("x", -5));
    EXPECT_EQ(0.5, store.getDouble("x", 0.5));
    EXPECT_EQ("dflt", store.getString("x", "dflt"));
    EXPECT_FALSE(store.has("x"));
    EXPECT_EQ(nullptr, store.find("x"));
    // An empty store serialises as the JSON literal null, not as an empty object.
    EXPECT_EQ("null", store.toJson(true));

    // An empty string is a present value and comes back as it is, while the number getters treat
    // empty text like a missing key.
    store.setString("empty", "");
    EXPECT_EQ("", store.getString("empty", "dflt"));
    EXPECT_TRUE(store.has("empty"));
}

TEST(Properties, ConversionsWithoutDefault) {
    PropertyValue value;
    value.set(std::string("1"));
    EXPECT_TRUE(value.toBool());
    // Whitespace-only text converts to false and 0 when no default is given.
    value.set(std::string("  "));
    EXPECT_FALSE(value.toBool());
    EXPECT_EQ(0, value.toInt());
    EXPECT_EQ(0, value.toLong());
    EXPECT_EQ(0.0, value.toDouble());
    // The int and long forms stop at the '.', giving -12, and the double form stops at the 'x',
    // giving -12.75.
    value.set(std::string("-12.75x"));
    EXPECT_EQ(-12, value.toInt());
    EXPECT_EQ(-12, value.toLong());
    EXPECT_EQ(-12.75, value.toDouble());

    // get leaves its output untouched on empty text, so the 9 set here survives.
    int out = 9;
    value.set(std::string(""));
    value.get(out);
    EXPECT_EQ(9, out);
}

TEST(Properties, PrefixIterationIsAPlainByteComparison) {
    Properties store;
    for (const char* key : {"api/egl", "api/gl", "api/gl/name", "api/gles/features/GL_VENDOR", "api/metal"}) {
        store.setString(key, key);
    }
    // Iteration starts at the first key not less than the prefix and goes on while keys begin with
    // the same bytes. So "api/gles/..." is included although it is no path child of "api/gl",
    // while "api/egl" sorts before the prefix and "api/metal" after it.
    sysinf::PropertyPrefixIterator it = store.iterate("api/gl");
    ASSERT_FALSE(it.atEnd());
    EXPECT_EQ("api/gl", it.value().text());
    EXPECT_EQ((std::vector<std::string>{"api/gl", "api/gl/name", "api/gles/features/GL_VENDOR"}),
              keys(store.iterate("api/gl")));
    EXPECT_TRUE(store.iterate("zzz").atEnd());
    // No key begins with "api/gm", though "api/gl" keys sort just before it.
    EXPECT_TRUE(store.iterate("api/gm").atEnd());

    // Upper-case 'B' sorts before lower-case 'a' in byte order, so the unprefixed walk yields "B"
    // first.
    store.setString("B", "");
    store.setString("a", "");
    EXPECT_EQ((std::vector<std::string>{"B", "a", "api/egl", "api/gl", "api/gl/name",
                                        "api/gles/features/GL_VENDOR", "api/metal"}),
              keys(store.iterate()));
    EXPECT_TRUE(Properties().iterate().atEnd());
}

TEST(Properties, ToJsonWritesEveryValueAsAString) {
    Properties store;
    store.setString("device/name", "Box");
    store.setInt("cpu/count", 1);
    store.setBool("is_corporate", true);
    store.setString("features/camera (rear)", "say \"hi\"\n");
    EXPECT_EQ(
        "{\"cpu/count\":\"1\",\"device/name\":\"Box\",\"features/camera (rear)\":\"say \\\"hi\\\"\\u000a\","
        "\"is_corporate\":\"1\"}",
        store.toJson(true));
    // The indented form ends with a newline.
    const std::string indented = store.toJson(false);
    ASSERT_FALSE(indented.empty());
    EXPECT_EQ('\n', indented.back());

    // toJson writes texts only, so type names play no part in this round-trip comparison.
    Properties back;
    back.mergeJson(indented);
    EXPECT_EQ(store.toJson(true), back.toJson(true));
}

TEST(Properties, MergeJsonStoresScalarMembers) {
    Properties store;
    store.setString("keep", "me");
    store.setInt("n", 5);
    // Existing keys that the JSON does not name are kept. A member with the same key replaces the
    // stored value, and null, array and object members are skipped.
    store.mergeJson(R"({"t": true, "n": 3, "s": "s", "z": null, "a": [], "o": {}})");
    EXPECT_EQ("1", store.getString("t", ""));
    EXPECT_EQ("bool", store.find("t")->type());
    EXPECT_EQ("3", store.getString("n", ""));
    // A JSON number is stored with the type name double, even over an earlier int.
    EXPECT_EQ("double", store.find("n")->type());
    EXPECT_EQ("s", store.getString("s", ""));
    EXPECT_EQ("me", store.getString("keep", ""));
    for (const char* skipped : {"z", "a", "o"}) {
        EXPECT_FALSE(store.has(skipped)) << skipped;
    }
}

// Server numbers must read back as sent: a memory size must not shrink to
// its leading digit through a six-digit text.
TEST(Properties, MergeJsonKeepsNumbersExact) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {"8589934592", "8589934592"},
        {"-17179869184", "-17179869184"},
        {"9007199254740993", "9007199254740992"},  // as the JSON reader holds it
        {"0.1", "0.1"},
        {"1234567.25", "1234567.25"},
        {"2.5e-07", "2.5e-07"},
        {"1e300", "1e+300"},
        {"-0.0", "0"},
    };
    for (const Case& c : cases) {
        Properties store;
        store.mergeJson(std::string("{\"v\":") + c.json + "}");
        EXPECT_EQ(c.text, store.getString("v", "<missing>")) << c.json;
        // getDouble must equal the C library's own parse of the same JSON text.
        double expected = std::strtod(c.json, nullptr);
        EXPECT_EQ(expected, store.getDouble("v", 0.0)) << c.json;
    }
    Properties store;
    // Through a six-digit text the number would become "8.58993e+09", and getLong would then read
    // only 8, as the leading-number table shows.
    store.mergeJson(R"({"memory/size": 8589934592, "as/text": "8589934592"})");
    EXPECT_EQ(8589934592L, store.getLong("memory/size", 0));
    EXPECT_EQ(8589934592L, store.getLong("as/text", 0));
}

// The server's reply is outside input: anything that is not an object
// carries no properties and must not stop start-up.
TEST(Properties, MergeJsonIgnoresEverythingButAnObject) {
    // Truncated, empty, non-object and malformed inputs must neither throw nor touch the existing
    // "keep" entry.
    for (const char* json : {"{\"a\": \"1\"", "", "null", "[1, 2]", "3", "\"text\"", "true", "{\"a\": }"}) {
        Properties store;
        store.setString("keep", "me");
        EXPECT_NO_THROW(store.mergeJson(json)) << json;
        EXPECT_EQ("{\"keep\":\"me\"}", store.toJson(true)) << json;
    }
}

class DeviceOverrideTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in the writable array itself, giving each test a fresh
    // directory.
    void SetUp() override {
        char pattern[] = "/tmp/sysinf_override_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root_ = pattern;
        // dir_ ends with a slash, so tests append file names to it directly and pass it as is to
        // mergeDeviceOverride.
        dir_ = root_ + "/overrides/";
        ASSERT_EQ(0, mkdir(dir_.c_str(), 0700));
    }

    // Only the files recorded by write are removed before the two rmdir calls, so both directories
    // must be otherwise empty for them to succeed.
    void TearDown() override {
        for (const std::string& file : files_) {
            std::remove(file.c_str());
        }
        rmdir(dir_.c_str());
        rmdir(root_.c_str());
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any merge reads it. The path is recorded for TearDown.
    void write(const std::string& path, const std::string& content) {
        std::ofstream(path) << content;
        files_.push_back(path);
    }

    std::string root_;
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(DeviceOverrideTest, MergesTheFileNamedByTheDeviceId) {
    write(dir_ + "X1.json", R"({"device/name": "Override", "memory/size": 8589934592, "skip": [1]})");
    Properties store;
    store.mergeDeviceOverride(dir_);
    // Without a "device/id" property no file is read, and the store stays empty.
    EXPECT_TRUE(store.entries().empty());

    store.setString("device/id", "X1");
    store.setString("device/name", "Probed");
    // With the id set, X1.json overrides the probed name, keeps the large number exact and skips
    // the array member.
    store.mergeDeviceOverride(dir_);
    EXPECT_EQ("Override", store.getString("device/name", ""));
    EXPECT_EQ(8589934592L, store.getLong("memory/size", 0));
    EXPECT_FALSE(store.has("skip"));
}

TEST_F(DeviceOverrideTest, MissingOrBrokenFilesChangeNothing) {
    write(dir_ + "broken.json", "{\"device/name\": ");
    write(dir_ + "list.json", "[\"device/name\"]");
    for (const char* id : {"absent", "broken", "list"}) {
        Properties store;
        store.setString("device/id", id);
        // A toJson snapshot taken before the merge shows that nothing at all changed.
        const std::string before = store.toJson(true);
        EXPECT_NO_THROW(store.mergeDeviceOverride(dir_)) << id;
        EXPECT_EQ(before, store.toJson(true)) << id;
    }
}

// The id comes from the server; it may only name a file in the directory.
TEST_F(DeviceOverrideTest, IdsThatCouldLeaveTheDirectoryAreRefused) {
    // escape.json lies one level above the overrides directory, where "../escape" would reach it
    // if ids were used as paths.
    write(root_ + "/escape.json", R"({"device/name": "Escaped"})");
    write(dir_ + "ok.v2_A-1.json", R"({"device/name": "Allowed"})");
    // Besides path-like ids, an empty id, a space, a semicolon and a double dot inside a name are
    // all refused.
    for (const char* id : {"../escape", "..", "sub/escape", "/tmp/escape", "", "a b", "x..y", "id;rm"}) {
        Properties store;
        store.setString("device/id", id);
        store.setString("device/name", "Probed");
        store.mergeDeviceOverride(dir_);
        EXPECT_EQ("Probed", store.getString("device/name", "")) << id;
    }
    Properties store;
    // Letters, digits, '_', '-' and a single '.' between characters are accepted.
    store.setString("device/id", "ok.v2_A-1");
    store.mergeDeviceOverride(dir_);
    EXPECT_EQ("Allowed", store.getString("device/name", ""));
}

}  // namespace
