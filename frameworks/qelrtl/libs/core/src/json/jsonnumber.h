#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace detail {

// Room formatJsonNumber needs at most.
const size_t kJsonNumberBufferSize = 32;

// The JSON text of a number, independent of the process locale: integral
// values below 2e9 in magnitude without fraction or exponent (-0 for
// negative zero), every other finite value in the shortest "%.*g" form that
// reads back exactly, and "null" for infinities and NaN, which JSON cannot
// express. Returns the length written to `out` (no terminating zero).
size_t formatJsonNumber(double x, char* out);

// The double that strtod in the "C" locale makes of the number text
// [begin, end), which need not be terminated: correctly rounded, an
// infinity or zero when out of range.
double parseJsonNumber(const char* begin, const char* end);

// The number mantissa * 10^exponent, with mantissa the value of at most 19
// significant digits, when one correctly rounded operation gives it exactly
// as strtod would; false when the full conversion is needed.
inline bool exactDecimal(uint64_t mantissa, int exponent, bool negative, double& out) {
    // The digits (up to 2^53) and the power of ten are both exact doubles,
    // so one multiplication or division rounds correctly.
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa == 0) {
        out = negative ? -0.0 : 0.0;
        return true;
    }
    if (mantissa > (uint64_t(1) << 53) || exponent < -22 || exponent > 22) {
        return false;
    }
    double x = static_cast<double>(mantissa);
    x = exponent < 0 ? x / kPowers[-exponent] : x * kPowers[exponent];
    out = negative ? -x : x;
    return true;
}

// The same for up to 19 significant digits and an exponent from -27 to 27,
// through one extended-precision operation; false in the rare cases where
// that cannot tell the correctly rounded result.
bool extendedDecimal(uint64_t mantissa, int exponent, bool negative, double& out);

}  // namespace detail
}  // namespace qel
