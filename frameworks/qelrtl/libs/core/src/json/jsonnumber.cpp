#include "json/jsonnumber.h"

#include <locale.h>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qel {
namespace detail {

namespace {

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

size_t writeUnsigned(uint32_t v, char* out) {
    char tmp[12];
    char* p = tmp + sizeof tmp;
    while (v >= 100) {
        unsigned pair = (v % 100) * 2;
        v /= 100;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    }
    if (v >= 10) {
        *--p = kDigitPairs[v * 2 + 1];
        *--p = kDigitPairs[v * 2];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    size_t n = static_cast<size_t>(tmp + sizeof tmp - p);
    std::memcpy(out, p, n);
    return n;
}

bool readsBackAs(const char* text, size_t length, double x) {
    double back;
    std::from_chars_result r = std::from_chars(text, text + length, back);
    return r.ec == std::errc() && r.ptr == text + length && back == x;
}

// The literal rule: the first precision whose "%.*g" text reads back.
size_t formatByPrecisionSearch(double x, char* out) {
    size_t length = 0;
    for (int p = 0; p <= 18; ++p) {
        std::to_chars_result r =
            std::to_chars(out, out + kJsonNumberBufferSize, x, std::chars_format::general, p == 0 ? 1 : p);
        length = static_cast<size_t>(r.ptr - out);
        if (readsBackAs(out, length, x)) {
            break;
        }
    }
    return length;
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

size_t formatJsonNumber(double x, char* out) {
    if (!std::isfinite(x)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    if (x == std::floor(x) && std::fabs(x) < 2e9) {
        size_t n = 0;
        if (std::signbit(x)) {
            out[n++] = '-';
        }
        return n + writeUnsigned(static_cast<uint32_t>(std::fabs(x)), out + n);
    }
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // At a power of two the gap below is half the gap above; there the
    // shortest digits need not be the correctly rounded ones "%.*g" gives.
    if ((bits & 0x000FFFFFFFFFFFFFull) == 0) {
        return formatByPrecisionSearch(x, out);
    }
    // Elsewhere the shortest round-trip digits are the correctly rounded
    // ones, so they are the "%.*g" text with that precision.
    char sci[kJsonNumberBufferSize];
    std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific);
    const char* p = sci;
    const char* end = r.ptr;
    size_t n = 0;
    if (*p == '-') {
        out[n++] = '-';
        ++p;
    }
    char digits[20];
    int count = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') {
            digits[count++] = *p;
        }
        ++p;
    }
    int exponent = 0;
    bool negativeExponent = p + 1 < end && p[1] == '-';
    for (const char* e = p + 2; e < end; ++e) {
        exponent = exponent * 10 + (*e - '0');
    }
    if (negativeExponent) {
        exponent = -exponent;
    }
    if (exponent < -4 || exponent >= count) {
        size_t length = static_cast<size_t>(end - sci);
        std::memcpy(out, sci, length);
        return length;
    }
    if (exponent >= 0) {
        std::memcpy(out + n, digits, static_cast<size_t>(exponent) + 1);
        n += static_cast<size_t>(exponent) + 1;
        if (count > exponent + 1) {
            out[n++] = '.';
            std::memcpy(out + n, digits + exponent + 1, static_cast<size_t>(count - exponent - 1));
            n += static_cast<size_t>(count - exponent - 1);
        }
    } else {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exponent; --i) {
            out[n++] = '0';
        }
        std::memcpy(out + n, digits, static_cast<size_t>(count));
        n += static_cast<size_t>(count);
    }
    return n;
}

bool extendedDecimal(uint64_t mantissa, int exponent, bool negative, double& out) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    // The x87 format holds 64 significant bits: the mantissa and 10^27 (5^27
    // is below 2^64) are exact, and one operation rounds the exact result to
    // 64 bits. Rounding that once more to a double's 53 bits gives the
    // correctly rounded double unless it lies exactly halfway between two
    // doubles (its 11 extra bits are 10000000000): then the first rounding
    // may have made the tie, and only the full conversion can tell.
    static const long double kPowers[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    if (mantissa == 0 || exponent < -27 || exponent > 27) {
        return false;
    }
    long double x = static_cast<long double>(mantissa);
    x = exponent < 0 ? x / kPowers[-exponent] : x * kPowers[exponent];
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if ((bits & 0x7FF) == 0x400) {
        return false;
    }
    double d = static_cast<double>(x);
    out = negative ? -d : d;
    return true;
#else
    (void)mantissa;
    (void)exponent;
    (void)negative;
    (void)out;
    return false;
#endif
}

double parseJsonNumber(const char* begin, const char* end) {
    double value = 0;
    std::from_chars_result r = std::from_chars(begin, end, value);
    if (r.ec == std::errc() && r.ptr == end) {
        return value;
    }
    // Out of range: strtod's infinity or zero.
    std::string text(begin, end);
    return strtod_l(text.c_str(), nullptr, cLocale());
}

}  // namespace detail
}  // namespace qel
