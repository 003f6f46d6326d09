#include "stringutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cstring.h"
#include "require.h"
#include "requiretesting.h"
#include "turkishlocale.h"

namespace {

using qeltest::expectRequireFailed;

// Wraps a C string as a substring of its strlen bytes, so the terminating zero is never part of
// the range and "" gives an empty range.
qel::substring S(const char* s) {
    return qel::substring(s, strlen(s));
}

// trim drops ASCII control and space bytes at both ends, including 0x7F and 0x01, but keeps every
// byte from 0x80 up, so multi-byte sequences and stray high bytes survive. The 8-byte string ends
// in two zero bytes, the embedded one and the literal's own, and both are trimmed.
TEST(StringUtilsTest, TrimRemovesAsciiNonGraphicalOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const std::vector<Case> cases = {
        {" \t  \t", ""},
        {"\nabc\n", "abc"},
        {"\xC3\xA9 ", "\xC3\xA9"},
        {" \x80\xFF ", "\x80\xFF"},
        {std::string("\x7F\x01 a b\0", 8), "a b"},
        {"", ""},
        {"x", "x"},
    };
    for (const Case& c : cases) {
        const qel::substring t = qel::trim(c.text);
        EXPECT_EQ(c.trimmed, t.str()) << '"' << c.text << '"';
    }
    // All removed: an empty range at the old end, not at the begin.
    const std::string blanks = "   ";
    const qel::substring t = qel::trim(blanks);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(blanks.data() + blanks.size(), t.begin());
}

// Each delimiter text is a set of single bytes, so ", " splits on either a comma or a space. Empty
// tokens from adjacent delimiters, from delimiters at the ends, or from text made only of
// delimiters are dropped. An empty delimiter set leaves the text as one token.
TEST(StringUtilsTest, SplitDropsEmptyTokens) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {",a,,b,", ",", {"a", "b"}},      {"   ", ", ", {}},    {"", ",", {}},
        {"a b,c", ", ", {"a", "b", "c"}}, {"abc", "", {"abc"}}, {"abc", ",", {"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens;
        // split yields substrings; they are copied into std::string so the vectors compare by
        // value.
        for (const qel::substring& s : qel::split(S(c.text), S(c.delimiters))) {
            tokens.push_back(s.str());
        }
        EXPECT_EQ(c.tokens, tokens) << '"' << c.text << '"';
    }
    // Tokens point into the text.
    const char* text = "x,y";
    const std::vector<qel::substring> tokens = qel::split(S(text), S(","));
    ASSERT_EQ(2u, tokens.size());
    // Offset 2 is the 'y' after "x,", so the token is a view into the literal, not a copy.
    EXPECT_EQ(text + 2, tokens[1].begin());
}

// n items get n-1 separators: three empty items give ",,", one item gets no separator and none
// gives "". The same holds for std::string and substring items.
TEST(StringUtilsTest, JoinPutsSeparatorBetweenItems) {
    EXPECT_EQ("a, b, c", qel::join(std::vector<std::string>{"a", "b", "c"}, S(", ")));
    EXPECT_EQ("", qel::join(std::vector<std::string>{}, S(", ")));
    EXPECT_EQ("x", qel::join(std::vector<std::string>{"x"}, S(", ")));
    EXPECT_EQ(",,", qel::join(std::vector<std::string>{"", "", ""}, S(",")));

    // The parts point into a string literal with static storage, so they stay valid for the join
    // below.
    const std::vector<qel::substring> parts = qel::split(S("a b c"), S(" "));
    EXPECT_EQ("a-b-c", qel::join(parts, S("-")));
    EXPECT_EQ("", qel::join(std::vector<qel::substring>{}, S("-")));
}

// Only ASCII letters change. Digits, '-' and the two high bytes at the end pass through both
// directions untouched. The std::string& forms work in place; the substring forms return a new
// string and leave the source as it was, as the final check shows.
TEST(StringUtilsTest, CaseConversionWorksOnBytes) {
    std::string s = "AbC1-z\xC3\x89";
    qel::toLower(s);
    EXPECT_EQ("abc1-z\xC3\x89", s);
    qel::toUpper(s);
    EXPECT_EQ("ABC1-Z\xC3\x89", s);

    const char* text = "MiXeD";
    EXPECT_EQ("mixed", qel::toLower(S(text)));
    EXPECT_EQ("MIXED", qel::toUpper(S(text)));
    EXPECT_STREQ("MiXeD", text);
}

// Keys, ids and file extensions map and compare the same under a locale
// whose case rules are not the ASCII ones.
TEST(StringUtilsTest, CaseOfKeysIsAsciiUnderTheTurkishLocale) {
    // When the locale cannot be built or selected, the test is skipped with the reason instead of
    // failing.
    const qeltest::TurkishLocale turkish;
    if (!turkish.problem().empty()) {
        GTEST_SKIP() << turkish.problem();
    }
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
    };
    // "\xC4\xB0" is the capital dotted I, "\xC4\xB1" the small dotless i.
    const std::vector<Case> cases = {
        {"MAX_COMPUTE_UNITS", "max_compute_units", "MAX_COMPUTE_UNITS"},
        {"vendor_Id", "vendor_id", "VENDOR_ID"},
        {"Picture.PNG", "picture.png", "PICTURE.PNG"},
        {"gl_tess_off", "gl_tess_off", "GL_TESS_OFF"},
        {"i\xC4\xB0I\xC4\xB1", "i\xC4\xB0i\xC4\xB1", "I\xC4\xB0I\xC4\xB1"},
    };
    // Each key is mapped both ways and compared both ways, through the free function and through
    // the cstring member. The last case shows that only plain 'i' and 'I' change; the two-byte
    // dotted and dotless forms stay as they are.
    for (const Case& c : cases) {
        EXPECT_EQ(c.lower, qel::toLower(S(c.text))) << c.text;
        EXPECT_EQ(c.upper, qel::toUpper(S(c.text))) << c.text;
        EXPECT_TRUE(qel::equalsIgnoreCase(S(c.lower), S(c.upper))) << c.text;
        EXPECT_TRUE(qel::cstring(c.upper).equalsIgnoreCase(c.lower)) << c.text;
    }
    struct Comparison {
        const char* a;
        const char* b;
        bool equal;
    };
    const std::vector<Comparison> comparisons = {
        {"ID", "id", true},       {"Content-Length", "content-length", true},
        {"I", "\xC4\xB1", false}, {"i", "\xC4\xB0", false},
        {"png", "pnga", false},   {"", "", true},
    };
    for (const Comparison& c : comparisons) {
        EXPECT_EQ(c.equal, qel::equalsIgnoreCase(S(c.a), S(c.b))) << c.a << " " << c.b;
        EXPECT_EQ(c.equal, qel::cstring(c.a).equalsIgnoreCase(c.b)) << c.a << " " << c.b;
    }
}

// One parse through the stop form and through the plain form.
template <typename T>
struct StrtoCase {
    const char* text;
    bool ok;
    T value;
    // Expected offset of the stop pointer from text. On failure it shows how far parsing got: for
    // example, 9 for "2147483648", where the tenth digit would overflow.
    size_t stop;
};

template <typename T, typename Parse>
void checkStrto(const std::vector<StrtoCase<T>>& cases, Parse parse) {
    for (const StrtoCase<T>& c : cases) {
        const char* begin = c.text;
        const char* end = c.text + strlen(c.text);
        // Seeded with the opposite of the expected flag, so a parser that never writes ok fails
        // the check.
        bool ok = !c.ok;
        const char* stop = nullptr;
        EXPECT_EQ(c.value, parse(begin, end, &stop, &ok)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok, ok) << '"' << c.text << '"';
        EXPECT_EQ(c.stop, static_cast<size_t>(stop - begin)) << '"' << c.text << '"';
    }
}

// The table fixes the strtoi rules. Leading whitespace and one sign are accepted, and parsing
// stops at the first non-digit, so "1e5" gives 1 and "0x10" gives 0, each with stop 1. A leading
// zero is valid only alone: "-007x" fails with stop 4, after the digits. Overflow fails with stop
// just before the offending digit. Every failure returns 0.
TEST(StringUtilsTest, StrtoiFollowsTheExactRules) {
    checkStrto<int>(
        {
            {"42", true, 42, 2},
            {" 42", true, 42, 3},
            {"42 ", true, 42, 2},
            {"42abc", true, 42, 2},
            {"\t\n+17", true, 17, 5},
            {"1e5", true, 1, 1},
            {"0", true, 0, 1},
            {"+0", true, 0, 2},
            {"-0", true, 0, 2},
            {"0x10", true, 0, 1},
            {"2147483647", true, INT_MAX, 10},
            {"-2147483648", true, INT_MIN, 11},
            {"", false, 0, 0},
            {"   ", false, 0, 3},
            {"x", false, 0, 0},
            {"  x", false, 0, 2},
            {"-", false, 0, 1},
            {"+", false, 0, 1},
            {"+x", false, 0, 1},
            {"- 1", false, 0, 1},
            {"+-1", false, 0, 1},
            {"00", false, 0, 2},
            {"007", false, 0, 3},
            {"-007x", false, 0, 4},
            {"2147483648", false, 0, 9},
            {"-2147483649", false, 0, 10},
            {"21474836470", false, 0, 10},
        },
        [](const char* b, const char* e, const char** stop, bool* ok) {
            return qel::strtoi(b, e, stop, ok);
        });
}

// Any minus fails at offset 0, even "-0", while '+' is accepted. 4294967296 stops at 9, before the
// digit that overflows.
TEST(StringUtilsTest, StrtouiRejectsMinusAndOverflow) {
    checkStrto<unsigned int>(
        {
            {"4294967295", true, 4294967295u, 10},
            {"+5", true, 5u, 2},
            {"-1", false, 0u, 0},
            {"-0", false, 0u, 0},
            {"4294967296", false, 0u, 9},
            {"+x", false, 0u, 1},
        },
        [](const char* b, const char* e, const char** stop, bool* ok) {
            return qel::strtoui(b, e, stop, ok);
        });
}

TEST(StringUtilsTest, SixtyFourBitParsersReachTheirExtremes) {
    // The same stop rule holds at both 64-bit extremes. INT64_MIN parses even though its magnitude
    // is one more than INT64_MAX.
    checkStrto<int64_t>(
        {
            {"9223372036854775807", true, INT64_MAX, 19},
            {"-9223372036854775808", true, INT64_MIN, 20},
            {"9223372036854775808", false, 0, 18},
            {"-9223372036854775809", false, 0, 19},
            {"4294967296", true, 4294967296LL, 10},
        },
        [](const char* b, const char* e, const char** stop, bool* ok) {
            return qel::strtoi64(b, e, stop, ok);
        });
    checkStrto<uint64_t>(
        {
            {"18446744073709551615", true, UINT64_MAX, 20},
            {"18446744073709551616", false, 0u, 19},
            {"-1", false, 0u, 0},
        },
        [](const char* b, const char* e, const char** stop, bool* ok) {
            return qel::strtoui64(b, e, stop, ok);
        });

    // The atoi64 and atoui64 forms take only the range and ok, with no stop pointer. On overflow
    // they give 0 and clear ok.
    bool ok = false;
    const std::string max64 = "9223372036854775807";
    EXPECT_EQ(INT64_MAX, qel::atoi64(max64.data(), max64.data() + max64.size(), &ok));
    EXPECT_TRUE(ok);
    const std::string minU = "18446744073709551615";
    EXPECT_EQ(UINT64_MAX, qel::atoui64(minU.data(), minU.data() + minU.size(), &ok));
    EXPECT_TRUE(ok);
    const std::string over = "18446744073709551616";
    EXPECT_EQ(0u, qel::atoui64(over.data(), over.data() + over.size(), &ok));
    EXPECT_FALSE(ok);
}

// The number must end the range. A trailing blank or letters clear ok but still return the parsed
// 42, while a leading zero or overflow gives 0.
TEST(StringUtilsTest, AtoNeedsTheWholeRange) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const std::vector<Case> cases = {
        {" 42", true, 42},  {"42", true, 42},     {"-2147483648", true, INT_MIN},
        {"42 ", false, 42}, {"42abc", false, 42}, {"abc", false, 0},
        {"007", false, 0},  {"", false, 0},       {"2147483648", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(c.value, qel::atoi(c.text, c.text + strlen(c.text), &ok)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok, ok) << '"' << c.text << '"';
    }
    // ok is reused: it starts true and is cleared by the minus, then set again by the good parse,
    // so success writes it too.
    const char* minus = "-1";
    bool ok = true;
    EXPECT_EQ(0u, qel::atoui(minus, minus + 2, &ok));
    EXPECT_FALSE(ok);
    const char* max = "4294967295";
    EXPECT_EQ(4294967295u, qel::atoui(max, max + 10, &ok));
    EXPECT_TRUE(ok);
}

// With no ok pointer, or a null one, a failed parse raises a require failure naming the function
// itself. The message prefix is shared by each family: every strto variant says "strtoi:" and
// every ato variant says "atoi:".
TEST(StringUtilsTest, ParsersWithoutOkFailRequireCheckNamingThemselves) {
    const std::string spaced = " x";
    const char* b = spaced.data();
    const char* e = b + spaced.size();
    const std::string strtoMsg = "strtoi: failed to parse \" x\"";
    const std::string atoMsg = "atoi: failed to parse \" x\"";
    expectRequireFailed([&] { qel::strtoi(b, e); }, "b", "strtoi", strtoMsg);
    expectRequireFailed([&] { qel::strtoui(b, e); }, "b", "strtoui", strtoMsg);
    expectRequireFailed([&] { qel::strtoi64(b, e); }, "b", "strtoi64", strtoMsg);
    expectRequireFailed([&] { qel::strtoui64(b, e); }, "b", "strtoui64", strtoMsg);
    expectRequireFailed([&] { qel::strtoi(b, e, nullptr, nullptr); }, "b", "strtoi", strtoMsg);
    expectRequireFailed([&] { qel::atoi(b, e); }, "b", "atoi", atoMsg);
    expectRequireFailed([&] { qel::atoui(b, e); }, "b", "atoui", atoMsg);
    expectRequireFailed([&] { qel::atoi64(b, e); }, "b", "atoi64", atoMsg);
    expectRequireFailed([&] { qel::atoui64(b, e); }, "b", "atoui64", atoMsg);

    // Trailing characters fail an ato parse even though the digits were fine.
    const std::string trailing = "12 ";
    expectRequireFailed([&] { qel::atoi(trailing.data(), trailing.data() + 3); }, "b", "atoi",
                        "atoi: failed to parse \"12 \"");

    // A leading blank is accepted by both forms; only trailing text makes ato fail.
    const std::string good = " 12";
    EXPECT_EQ(12, qel::strtoi(good.data(), good.data() + 3));
    EXPECT_EQ(12, qel::atoi(good.data(), good.data() + 3));
}

// Digits beyond 9 are lowercase letters. Negative values get a leading '-', and INT_MIN and
// INT64_MIN print their full magnitude, one followed by 31 or 63 zeros in base 2.
TEST(StringUtilsTest, ItoaBaseWritesAtTheBufferEnd) {
    struct Case {
        std::function<std::string()> convert;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[] { return qel::toString(-255, 16); }, "-ff"},
        {[] { return qel::toString(INT_MIN, 2); }, "-1" + std::string(31, '0')},
        {[] { return qel::toString(0, 10); }, "0"},
        {[] { return qel::toString(INT_MAX, 36); }, "zik0zj"},
        {[] { return qel::toString(-35, 36); }, "-z"},
        {[] { return qel::toString(UINT_MAX, 16); }, "ffffffff"},
        {[] { return qel::toString(UINT_MAX, 2); }, std::string(32, '1')},
        {[] { return qel::toString(INT64_MIN, 10); }, "-9223372036854775808"},
        {[] { return qel::toString(INT64_MIN, 2); }, "-1" + std::string(63, '0')},
        {[] { return qel::toString(UINT64_MAX, 2); }, std::string(64, '1')},
        {[] { return qel::toString(UINT64_MAX, 36); }, "3w5e11264sgsf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.convert());
    }

    // The substring form writes at the end of the given buffer. The text ends one byte before the
    // last, which receives a terminating zero, and the returned range covers only the digits and
    // sign.
    char buffer[qel::c_itoaBufferSize32];
    const qel::substring text = qel::itoa_base(-255, qel::substring(buffer, sizeof buffer), 16);
    EXPECT_EQ("-ff", text.str());
    EXPECT_EQ(buffer + sizeof buffer - 1, text.end());
    EXPECT_EQ('\0', buffer[sizeof buffer - 1]);

    char buffer64[qel::c_itoaBufferSize64];
    // The pointer form returns where the text starts; for INT64_MIN in base 2 that is 65
    // characters, '-' plus 64 digits, starting at buffer64 itself.
    const char* p = qel::itoa_base(INT64_MIN, buffer64, 2);
    EXPECT_EQ(buffer64, p);  // the longest text fills the buffer exactly
    EXPECT_EQ(65u, strlen(p));
}

// Bases 0, 1, 37 and negative bases all fail the same range check. The uint64_t toString reports
// the failure from itoa_base, so it goes through that function.
TEST(StringUtilsTest, ItoaBaseRejectsBasesOutsideTwoToThirtySix) {
    char buffer[qel::c_itoaBufferSize32];
    for (int base : {1, 37, 0, -10}) {
        expectRequireFailed([&] { qel::itoa_base(5, buffer, base); }, "2 <= base && base <= 36", "itoa_base",
                            "");
        expectRequireFailed([&] { qel::toString(uint64_t(5), base); }, "2 <= base && base <= 36", "itoa_base",
                            "");
    }
}

// The whole range must be consumed: a trailing blank, letters or an embedded zero byte fail, while
// leading blanks and hexadecimal form are accepted. Texts of 30 and 31 characters reach both sides
// of a local copy, and 100 zeros still parse.
TEST(StringUtilsTest, ToDoubleNeedsTheWholeRange) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    const std::vector<Case> cases = {
        {"1.5", true, 1.5},
        {" 1.5", true, 1.5},
        {"-2e3", true, -2000.0},
        {"0x10", true, 16.0},
        {"1.5 ", false, 0.0},
        {"", false, 0.0},
        {" ", false, 0.0},
        {"abc", false, 0.0},
        {"1.5x", false, 0.0},
        {std::string("1\0", 2), false, 0.0},
        // 30 and 31 characters: the two sides of the local copy.
        {"1." + std::string(27, '0') + "5", true, 1.0},
        {"1." + std::string(28, '0') + "5", true, 1.0},
        {"2." + std::string(100, '0'), true, 2.0},
        {"2." + std::string(100, '0') + "z", false, 0.0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        // Failed conversions return 0.0 along with the cleared flag.
        EXPECT_DOUBLE_EQ(c.value, qel::toDouble(c.text, &ok)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok, ok) << '"' << c.text << '"';
    }

    // A range inside a longer text is converted on its own.
    const char* text = "1.5e3";
    // Only "1.5" is inside the 3-byte range, so "e3" is not seen and the result is 1.5, not 1500.
    EXPECT_DOUBLE_EQ(1.5, qel::toDouble(qel::substring(text, 3)));

    bool ok = false;
    EXPECT_TRUE(std::isinf(qel::toDouble(S("-inf"), &ok)));
    EXPECT_TRUE(ok);

    // Without an ok pointer, a failure throws std::runtime_error that quotes the text.
    try {
        qel::toDouble(S("abc"));
        ADD_FAILURE() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Can't convert to double: \"abc\"", e.what());
    }
}

// A fresh parser has base 10, is not ok, and has a null end and value 0. In base 16, "-80000000"
// gives INT_MIN with end at the ';' (offset 9). Sixty-four ones in base 2 fill uint64_t; a 65th
// fails and resets the value to 0. Hex digits ignore case, and a leading zero fails in base 16
// too, with end past all three digits. A bad base is caught when parse is called.
TEST(StringUtilsTest, NumberParserUsesItsBase) {
    qel::NumberParser<int> fresh;
    EXPECT_EQ(10, fresh.base());
    EXPECT_FALSE(fresh.ok());
    EXPECT_EQ(nullptr, fresh.end());
    EXPECT_EQ(0, fresh.value());

    const std::string hex = "-80000000;";
    qel::NumberParser<int> p16(16);
    EXPECT_TRUE(p16.parse(hex));
    EXPECT_EQ(INT_MIN, p16.value());
    EXPECT_EQ(hex.data() + 9, p16.end());

    const std::string bits = std::string(64, '1');
    qel::NumberParser<uint64_t> p2(2);
    EXPECT_TRUE(p2.parse(bits));
    EXPECT_EQ(UINT64_MAX, p2.value());
    EXPECT_FALSE(p2.parse(bits + "1"));
    EXPECT_EQ(0u, p2.value());

    const std::string mixed = "Ff";
    qel::NumberParser<unsigned int> p16u(16);
    EXPECT_TRUE(p16u.parse(mixed));
    EXPECT_EQ(255u, p16u.value());

    const std::string leadingZero = "0ff";
    EXPECT_FALSE(p16u.parse(leadingZero));
    EXPECT_EQ(leadingZero.data() + 3, p16u.end());

    const std::string decimal = " 12345678901";
    qel::NumberParser<int64_t> p10;
    EXPECT_TRUE(p10.parse(decimal));
    EXPECT_EQ(12345678901LL, p10.value());

    qel::NumberParser<int> bad(1);
    expectRequireFailed([&] { bad.parse(decimal); }, "2 <= _base && _base <= 36", "parse", "");
}

}  // namespace
