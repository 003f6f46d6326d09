/*
 * Checks sysinf::formatByteSize against a table. Values below 1024, and every negative value,
 * print as plain bytes. Larger values print in the largest binary unit that fits, with the count
 * rounded down: 2047 gives "1 KiB", 1000204886016 gives "931 GiB" (931.5), and the long maximum
 * gives "7 EiB".
 */
#include <gtest/gtest.h>

#include <limits>

#include "systeminfo.h"

namespace {

TEST(FormatByteSize, WholeBinaryUnitsRoundedDown) {
    struct Case {
        long bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {-1, "-1 B"},
        {std::numeric_limits<long>::min(), "-9223372036854775808 B"},
        {1024, "1 KiB"},
        {2047, "1 KiB"},
        {1048575, "1023 KiB"},
        {1048576, "1 MiB"},
        {16106127360L, "15 GiB"},
        {17179869184L, "16 GiB"},
        {1000204886016L, "931 GiB"},
        {1099511627776L, "1 TiB"},
        {1125899906842624L, "1 PiB"},
        {1152921504606846976L, "1 EiB"},
        {std::numeric_limits<long>::max(), "7 EiB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, sysinf::formatByteSize(c.bytes)) << c.bytes;
    }
}

}  // namespace
