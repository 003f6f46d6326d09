/*
 * Checks the text formatting helpers. format is a builder where each appended argument fills the
 * next %s and str() renders the result. formatSI writes a value with a given count of significant
 * digits and a metric prefix. formatDuration writes seconds as h:mm:ss, printfString wraps
 * printf-style formatting, and formatValue applies flags and a width to integers and characters.
 * The tables pair each input with its expected text.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "format.h"
#include "substring.h"

namespace {

using qel::format;

TEST(FormatTest, PlaceholderRules) {
    // A missing argument leaves its %s empty, and extra arguments are dropped.
    EXPECT_EQ((format("%s-%s") % "a").str(), "a-");
    EXPECT_EQ((format("%s-%s") % "a" % "b" % "c").str(), "a-b");
    // %% gives one %, and a % not followed by s or % stays as written.
    EXPECT_EQ(format("100%%").str(), "100%");
    EXPECT_EQ((format("50%") % "x").str(), "50%");
    // %d is no placeholder, so the first %s takes the argument.
    EXPECT_EQ((format("%d and %s") % "x").str(), "%d and x");
    EXPECT_EQ((format("%%s") % "x").str(), "%s");
    EXPECT_EQ((format("%s%%%s") % 1 % 2).str(), "1%2");
    EXPECT_EQ(format("").str(), "");
    EXPECT_EQ(format().str(), "");
    // A null format string renders empty, as does a default-constructed format.
    EXPECT_EQ(format(static_cast<const char*>(nullptr)).str(), "");
    EXPECT_EQ((format("%") % 1).str(), "%");
}

TEST(FormatTest, NullArgumentsKeepTheirPlace) {
    const char* none = nullptr;
    // A null char or unsigned char pointer prints nothing but still uses up its %s.
    EXPECT_EQ((format("%s,%s") % none % "x").str(), ",x");
    const unsigned char* noBytes = nullptr;
    EXPECT_EQ((format("%s,%s") % noBytes % "x").str(), ",x");
}

TEST(FormatTest, ArgumentTypes) {
    const unsigned char version[] = "4.6 Mesa";
    const char text[] = "abcdef";
    EXPECT_EQ((format("%s") % std::string("std")).str(), "std");
    EXPECT_EQ((format("%s") % version).str(), "4.6 Mesa");
    // substring(text, 3) prints only the first three characters of "abcdef".
    EXPECT_EQ((format("%s") % qel::substring(text, 3)).str(), "abc");
    // char and unsigned char print as the character, so 65 gives "A", not the number.
    EXPECT_EQ((format("%s") % static_cast<unsigned char>(65)).str(), "A");
    EXPECT_EQ((format("%s") % 'z').str(), "z");
    EXPECT_EQ((format("%s %s") % -42 % 42).str(), "-42 42");
    EXPECT_EQ((format("%s") % -3000000000L).str(), "-3000000000");
    EXPECT_EQ((format("%s") % 18446744073709551615UL).str(), "18446744073709551615");
    EXPECT_EQ((format("%s") % 4294967295U).str(), "4294967295");
    EXPECT_EQ((format("%s") % -9223372036854775807LL).str(), "-9223372036854775807");
    EXPECT_EQ((format("%s") % 18446744073709551615ULL).str(), "18446744073709551615");
    EXPECT_EQ((format("%s %s") % static_cast<short>(-7) % static_cast<unsigned short>(65535)).str(),
              "-7 65535");
    EXPECT_EQ((format("%s") % static_cast<size_t>(12)).str(), "12");
    EXPECT_EQ((format("%s") % static_cast<int64_t>(-12)).str(), "-12");
}

TEST(FormatTest, ArgumentsAreTakenAtAppendAndStrIsRepeatable) {
    int value = 1;
    format f("v=%s");
    // The argument is converted when appended, so changing value afterwards leaves "v=1", and
    // str() can be called again.
    f % value;
    value = 2;
    EXPECT_EQ(f.str(), "v=1");
    EXPECT_EQ(f.str(), "v=1");
    // A format converts to std::string without calling str().
    const std::string converted = format("%s/%s") % "a" % 3u;
    EXPECT_EQ(converted, "a/3");
}

TEST(FormatTest, LongArgumentsAreKeptWhole) {
    const std::string big(100000, 'q');
    EXPECT_EQ((format("<%s>") % big).str(), "<" + big + ">");
}

TEST(FormatSITest, FourDigitTable) {
    struct Case {
        double value;
        const char* expected;
    };
    // Values are rounded to four significant digits with trailing zeros dropped. 100.04 gives
    // "100" and 100.06 gives "100.1". 999.96 rounds to 1000 and moves up to "1k". -0.0 loses its
    // sign. y and Y are the end prefixes, so 1e-27 and 1e27 come out as "0.001y" and "1000Y".
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {3.14159, "3.142"},
        {100.04, "100"},
        {100.06, "100.1"},
        {999, "999"},
        {999.96, "1k"},
        {1234.5, "1.235k"},
        {12345, "12.35k"},
        {1.5e9, "1.5G"},
        {0.5, "500m"},
        {0.000123, "123u"},
        {1e-27, "0.001y"},
        {1e27, "1000Y"},
        {-1234.5, "-1.235k"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qel::formatSI(4, c.value), c.expected) << c.value;
    }
}

TEST(FormatSITest, OtherDigitCounts) {
    // One digit rounds 1234.5 to "1k", two give "1.2k", and six give "1.2345k", the sixth digit
    // being a dropped trailing zero.
    EXPECT_EQ(qel::formatSI(1, 1234.5), "1k");
    EXPECT_EQ(qel::formatSI(2, 1234.5), "1.2k");
    EXPECT_EQ(qel::formatSI(6, 1234.5), "1.2345k");
}

// Outside the prefix range the fixed notation needs many characters; the
// text must come out whole rather than cut to a buffer.
TEST(FormatSITest, ExtremeMagnitudesAreNotCut) {
    // About 1e276 in fixed notation: 276 digits (the double just below it), then Y.
    const std::string big = qel::formatSI(4, 1e300);
    // 276 digits plus the Y make 277 characters.
    EXPECT_EQ(big.size(), 277u) << big;
    EXPECT_EQ(big.find_first_not_of("0123456789"), 276u) << big;
    EXPECT_EQ(big.back(), 'Y');

    // 0. then 275 zeros and 1, then y.
    const std::string tiny = qel::formatSI(4, 1e-300);
    EXPECT_EQ(tiny, "0." + std::string(275, '0') + "1y");

    // Values that need rounding past the ends of double's range.
    const std::string max = qel::formatSI(4, DBL_MAX);
    EXPECT_EQ(max.rfind("17980000000000000000", 0), 0u) << max;
    EXPECT_EQ(max.back(), 'Y');
    const std::string denormal = qel::formatSI(4, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(denormal.back(), 'y') << denormal;
    // denorm_min comes out to four significant digits after 299 zeros.
    EXPECT_EQ(denormal, "0." + std::string(299, '0') + "4941y");
}

TEST(FormatDurationTest, HoursMinutesSeconds) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // Seconds are rounded to whole ones, so 59.5 becomes 60 and prints as "1:00s". -0.2 rounds to
    // zero but keeps its "-". Hours do not wrap at 24: 4294967295 s is 1193046 h 28 min 15 s.
    const Case cases[] = {
        {0, "0s"},
        {45.4, "45s"},
        {59.5, "1:00s"},
        {125, "2:05s"},
        {3600, "1:00:00s"},
        {3723, "1:02:03s"},
        {-0.2, "-0s"},
        {-125, "-2:05s"},
        {4294967295.0, "1193046:28:15s"},
        // 2^32 s and beyond count on in 64 bits instead of wrapping to 0s.
        {4294967296.0, "1193046:28:16s"},
        {1e12, "277777777:46:40s"},
        {std::numeric_limits<double>::infinity(), "Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qel::formatDuration(c.seconds), c.expected) << c.seconds;
    }
}

TEST(PrintfStringTest, FormatsAnyLength) {
    EXPECT_EQ(qel::printfString("%.2f", 3.14159), "3.14");
    // 2.25 is exact in binary, so the C library's tie rule decides, and it prints as 2.2.
    EXPECT_EQ(qel::printfString("%d: %.1f", 7, 2.25), "7: 2.2");
    EXPECT_EQ(qel::printfString("%dx%d @ %.0f", 1920, 1080, 60.0), "1920x1080 @ 60");
    // 1e300 in fixed notation is 301 digits, past the old 256-byte buffer.
    const std::string wide = qel::printfString("%.3f", 1e300);
    // 301 digits, the point and three decimals make 305 characters.
    EXPECT_EQ(wide.size(), 305u);
    EXPECT_EQ(wide.substr(wide.size() - 4), ".000");
    EXPECT_EQ(qel::printfString("%400.1f", 1.0).size(), 400u);
    // A null format string gives an empty result.
    EXPECT_EQ(qel::printfString(nullptr, 1.0), "");
}

TEST(FormatValueTest, FlagsAndWidth) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    // Zero with width 0 prints nothing, even with "+". A negative value under x shows its two's
    // complement at its own type's width: int gives 8 digits, short 4. The 0 flag pads before the
    // sign, as in "00-42". A char prints as itself and ignores x, though it takes "+"; unsigned
    // char takes neither flag.
    const Case cases[] = {
        {qel::formatValue(0, "", 0), ""},
        {qel::formatValue(0, "+", 0), ""},
        {qel::formatValue(0, "", 1), "0"},
        {qel::formatValue(255, "x", 0), "ff"},
        {qel::formatValue(255, "X", 0), "FF"},
        {qel::formatValue(255, "xX", 0), "FF"},
        {qel::formatValue(5, "+", 0), "+5"},
        {qel::formatValue(5, " ", 0), " 5"},
        {qel::formatValue(-5, "+", 0), "-5"},
        {qel::formatValue(42, "-", 5), "42   "},
        {qel::formatValue(42, "0", 5), "00042"},
        {qel::formatValue(42, nullptr, 5), "   42"},
        {qel::formatValue(-42, "0", 5), "00-42"},
        {qel::formatValue(5, "+0", 4), "00+5"},
        {qel::formatValue(12345, "", 3), "12345"},
        {qel::formatValue(-1, "x", 0), "ffffffff"},
        {qel::formatValue(static_cast<short>(-1), "x", 0), "ffff"},
        {qel::formatValue(-1L, "X", 0), "FFFFFFFFFFFFFFFF"},
        {qel::formatValue(-1LL, "", 0), "-1"},
        {qel::formatValue(5u, "+", 0), "5"},  // unsigned forms take no sign
        {qel::formatValue(4294967295u, "", 0), "4294967295"},
        {qel::formatValue(static_cast<unsigned short>(7), "0", 3), "007"},
        {qel::formatValue(18446744073709551615ULL, "x", 0), "ffffffffffffffff"},
        {qel::formatValue(18446744073709551615UL, "", 0), "18446744073709551615"},
        {qel::formatValue('A', "x", 3), "  A"},
        {qel::formatValue('A', "+", 0), "+A"},
        {qel::formatValue(static_cast<unsigned char>(66), "X+", 0), "B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace
