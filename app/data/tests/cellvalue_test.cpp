/*
 * Checks how a cell converts to each numeric, boolean and text form. The first test reads a table
 * of cells through a real cursor's getters. The second calls the cellTo functions directly on
 * reals that have no integer value. Together they pin truncation toward zero, wrap-around into
 * narrower integers, and the compact text of reals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cursortestsupport.h"
#include "systeminfoitem.h"

using datatest::makeCursor;
using datatest::stringAt;

namespace {

// One expected reading per getter; type is the cursor's type code, 0 for null up to 4 for blob in
// the order the cases use.
struct Case {
    const char* label;
    CellValue cell;
    int type;
    bool asBool;
    int16_t asShort;
    int asInt;
    int64_t asLong;
    double asDouble;
    std::string asString;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const int64_t kMinLong = std::numeric_limits<int64_t>::min();

// The attribute cursor's "value" column passes each cell through unchanged,
// so every getter of a real cursor sees exactly the cell of the case.
TEST(CellConversionTest, EveryGetterOnEveryKindOfCell) {
    // Narrow integers keep the low bits. As a 16-bit short, 65537 is 65537 - 65536 = 1 and 40000
    // is 40000 - 65536 = -25536; as a 32-bit int, 2^32 + 5 is 5. Reals truncate first: 70000.9
    // gives 70000, then 70000 - 65536 = 4464 as a short. Among texts and blobs, only empty ones
    // and "no" read false, while "No", "false" and "0" read true.
    const std::vector<Case> cases = {
        {"null", CellValue::null(), 0, false, 0, 0, 0, 0.0, ""},
        {"integer 0", CellValue::fromInteger(0), 1, false, 0, 0, 0, 0.0, "0"},
        {"integer 256", CellValue::fromInteger(256), 1, true, 256, 256, 256, 256.0, "256"},
        {"integer 65537", CellValue::fromInteger(65537), 1, true, 1, 65537, 65537, 65537.0, "65537"},
        {"integer -12", CellValue::fromInteger(-12), 1, true, -12, -12, -12, -12.0, "-12"},
        {"integer 2^32 + 5", CellValue::fromInteger((int64_t{1} << 32) + 5), 1, true, 5, 5,
         (int64_t{1} << 32) + 5, 4294967301.0, "4294967301"},
        {"integer 40000", CellValue::fromInteger(40000), 1, true, -25536, 40000, 40000, 40000.0, "40000"},
        {"smallest integer", CellValue::fromInteger(kMinLong), 1, true, 0, 0, kMinLong,
         -9223372036854775808.0, "-9223372036854775808"},
        {"float 0", CellValue::fromFloat(0.0), 2, false, 0, 0, 0, 0.0, "0"},
        {"float -2.7", CellValue::fromFloat(-2.7), 2, true, -2, -2, -2, -2.7, "-2.7"},
        {"float 70000.9", CellValue::fromFloat(70000.9), 2, true, 4464, 70000, 70000, 70000.9, "70k"},
        {"float 1234567", CellValue::fromFloat(1234567.0), 2, true, -10617, 1234567, 1234567, 1234567.0,
         "1.235M"},
        {"float 0.000123", CellValue::fromFloat(0.000123), 2, true, 0, 0, 0, 0.000123, "123u"},
        {"empty text", CellValue::fromString(""), 3, false, 0, 0, 0, 0.0, ""},
        {"text no", CellValue::fromString("no"), 3, false, 0, 0, 0, 0.0, "no"},
        {"text No", CellValue::fromString("No"), 3, true, 0, 0, 0, 0.0, "No"},
        {"text false", CellValue::fromString("false"), 3, true, 0, 0, 0, 0.0, "false"},
        {"text 0", CellValue::fromString("0"), 3, true, 0, 0, 0, 0.0, "0"},
        {"text 42 is not parsed", CellValue::fromString("42"), 3, true, 0, 0, 0, 0.0, "42"},
        {"blob no", CellValue::fromBlob("no"), 4, false, 0, 0, 0, 0.0, "no"},
        {"empty blob", CellValue::fromBlob(""), 4, false, 0, 0, 0, 0.0, ""},
        {"blob with zero bytes", CellValue::fromBlob(std::string("a\0b", 3)), 4, true, 0, 0, 0, 0.0,
         std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One attribute row whose column 2 holds the case's cell; the cursor is closed at the end
        // of each pass.
        auto cursor = makeCursor<SystemInfoAttribute>({{"name", c.cell}});
        ASSERT_TRUE(cursor->moveToPosition(0));
        EXPECT_EQ(cursor->getType(2), c.type);
        EXPECT_EQ(cursor->getBool(2), c.asBool);
        EXPECT_EQ(cursor->getShort(2), c.asShort);
        EXPECT_EQ(cursor->getInt(2), c.asInt);
        EXPECT_EQ(cursor->getLong(2), c.asLong);
        // The float reading is compared with the expected double narrowed to float, so inexact
        // values such as -2.7 match after the same rounding.
        EXPECT_EQ(cursor->getFloat(2), static_cast<float>(c.asDouble));
        EXPECT_EQ(cursor->getDouble(2), c.asDouble);
        EXPECT_EQ(stringAt(*cursor, 2), c.asString);
        EXPECT_EQ(cursor->isNull(2), c.type == 0);
        cursor->close();
    }
}

TEST(CellConversionTest, RealsWithoutAnIntegerValue) {
    // NaN and reals beyond the 64-bit range have no truncated integer; they
    // read as the smallest one (whose low bits are all zero) instead of
    // whatever an undefined conversion would give.
    for (double value :
         {kNaN, 1e300, -1e300, std::numeric_limits<double>::infinity(), 9223372036854775808.0}) {
        // 2^63 is one past the largest 64-bit integer, so it joins NaN and the infinities.
        SCOPED_TRACE(value);
        const CellValue cell = CellValue::fromFloat(value);
        // Int and short are taken from that fallback, hence 0; the bool still reads true because
        // these reals are not zero.
        EXPECT_EQ(cellToLong(cell), kMinLong);
        EXPECT_EQ(cellToInt(cell), 0);
        EXPECT_EQ(cellToShort(cell), 0);
        EXPECT_TRUE(cellToBool(cell));
    }
    // -2^63 itself is exactly representable and converts normally, as does the largest double
    // below 2^63.
    EXPECT_EQ(cellToLong(CellValue::fromFloat(-9223372036854775808.0)), kMinLong);
    EXPECT_EQ(cellToLong(CellValue::fromFloat(9223372036854774784.0)), 9223372036854774784);
    EXPECT_TRUE(std::isnan(cellToDouble(CellValue::fromFloat(kNaN))));
    // NaN survives as a double and prints as "NaN"; reals too large for float become signed float
    // infinities.
    EXPECT_EQ(cellToString(CellValue::fromFloat(kNaN)), "NaN");
    EXPECT_EQ(cellToFloat(CellValue::fromFloat(1e300)), std::numeric_limits<float>::infinity());
    EXPECT_EQ(cellToFloat(CellValue::fromFloat(-1e300)), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(cellToFloat(CellValue::fromInteger(kMinLong)), -9223372036854775808.0f);
}

}  // namespace
