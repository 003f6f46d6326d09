/*
 * Implements the format placeholder builder and printf-based helpers for SI-prefixed numbers,
 * durations and flagged integers. format keeps each argument as a string in args_, turning numbers
 * into text through an ostringstream. str() then walks the pattern once and puts the arguments in
 * place of "%s" in order. vprint measures the text with one vsnprintf and writes it with a second,
 * and formatSI, formatDuration and printfString all produce their text through it. Each
 * formatValue overload passes its integer to one template that applies the hex, sign and padding
 * flags.
 */
#include "format.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace qel {

// A null pattern becomes the empty string, so str() then returns "".
format::format(const char* fmt) : format_(fmt ? fmt : "") {}

format::format(const std::string& fmt) : format_(fmt) {}

format::~format() = default;

// Streams v with default stream settings, so char and unsigned char come out as the character
// itself rather than its numeric code.
template <typename T>
format& format::append(const T& v) {
    std::ostringstream os;
    os << v;
    args_.push_back(os.str());
    return *this;
}

format& format::operator%(const std::string& v) {
    args_.push_back(v);
    return *this;
}

format& format::operator%(const char* v) {
    args_.emplace_back(v ? v : "");
    return *this;
}

format& format::operator%(const unsigned char* v) {
    args_.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
    return *this;
}

format& format::operator%(const substring& v) {
    args_.emplace_back(v.begin(), v.end());
    return *this;
}

format& format::operator%(char v) {
    return append(v);
}

format& format::operator%(unsigned char v) {
    return append(v);
}

format& format::operator%(short v) {
    return append(v);
}

format& format::operator%(unsigned short v) {
    return append(v);
}

format& format::operator%(int v) {
    return append(v);
}

format& format::operator%(unsigned int v) {
    return append(v);
}

format& format::operator%(long v) {
    return append(v);
}

format& format::operator%(unsigned long v) {
    return append(v);
}

format& format::operator%(long long v) {
    return append(v);
}

format& format::operator%(unsigned long long v) {
    return append(v);
}

// "%%" gives '%', and "%s" takes the next argument, or nothing once the arguments run out. Any
// other "%c" is copied as both characters, and arguments left over are ignored. Example: "a%sb%d"
// with the single argument "X" gives "aXb%d".
std::string format::str() const {
    std::string out;
    out.reserve(format_.size());
    auto arg = args_.begin();
    const size_t n = format_.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = format_[i];
        // A '%' as the last character has nothing after it, so it is copied literally.
        if (c != '%' || i + 1 == n) {
            out += c;
            continue;
        }
        const char next = format_[++i];
        if (next == '%') {
            out += '%';
        } else if (next == 's') {
            if (arg != args_.end()) {
                out += *arg++;
            }
        } else {
            out += c;
            out += next;
        }
    }
    return out;
}

namespace {

// vsnprintf into a string of whatever size the text needs; empty when
// printf reports an error.
std::string vprint(const char* fmt, va_list args) {
    if (!fmt) {
        return std::string();
    }
    // The measuring call consumes its va_list, so it gets a copy and args stays usable for the
    // real write.
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (n < 0) {
        return std::string();
    }
    // One extra byte for the terminating null that vsnprintf writes; resize then drops it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    if (std::vsnprintf(&out[0], out.size(), fmt, args) < 0) {
        return std::string();
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vprint(fmt, args);
    va_end(args);
    return out;
}

struct SIParts {
    int prefix;    // c: the power of 1000
    int decimals;  // p
};

// The rounding steps of formatSI in the floating type T. Returns false when
// an intermediate leaves T's range (values near its limits).
template <typename T>
bool scaleSI(int digits, T value, T& scaled, SIParts& parts) {
    const T ten = 10;
    // e is the decimal exponent of value, and r is value rounded to `digits` significant digits.
    // Example: digits 3, value 12345 gives e 4 and r floor(123.45 + 0.5) * 100 = 12300.
    const T e = std::floor(std::log10(value));
    const T r = std::floor(value * std::pow(ten, digits - 1 - e) + T(0.5)) * std::pow(ten, e + 1 - digits);
    if (!(r > 0) || !std::isfinite(r)) {
        return false;
    }
    // d is taken again from r because rounding can carry into the next power of ten: 999.7 at 3
    // digits becomes r 1000, so d is 3 and c is 1.
    const T d = std::floor(std::log10(r));
    T c = std::floor(d / 3);
    // c is clamped to [-8, 8] because each prefix table in formatSI has eight letters; past that,
    // the scaled number itself grows or shrinks.
    if (c < -7) {
        c = -8;
    } else if (c > 7) {
        c = 8;
    }
    const T s = -3 * c;
    // v is r shifted by s = -3c into the prefix's range. Continuing the example, 12300 with c 1
    // gives v 12.3 and p 3 - 4 + 3 - 1 = 1.
    const T v = std::floor(r * std::pow(ten, digits - 1 - d) + T(0.5)) * std::pow(ten, d + s - digits + 1);
    if (!std::isfinite(v)) {
        return false;
    }
    T p = digits - d - s - 1;
    if (p < 0) {
        p = 0;
    }
    // Drops trailing zero decimals. For 1000, v is 1 with p starting at 2: m is 100, then 10, both
    // multiples of ten, so p ends at 0 and the text is "1k".
    while (p > 0) {
        const T m = std::floor(v * std::pow(ten, p) + T(0.5));
        if (std::fmod(m, ten) != 0) {
            break;
        }
        p -= 1;
    }
    scaled = v;
    parts.prefix = static_cast<int>(c);
    parts.decimals = static_cast<int>(p);
    return true;
}

}  // namespace

std::string formatSI(int digits, double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    // -0.0 is not below zero, so it falls through to the zero case and gives "0".
    if (value < 0) {
        return "-" + formatSI(digits, -value);
    }
    if (value == 0) {
        return "0";
    }
    // Only +infinity exceeds DBL_MAX here, because NaN and negative values have already returned.
    if (value > DBL_MAX) {
        return "Inf";
    }
    if (digits < 1) {
        digits = 1;
    }
    std::string text;
    SIParts parts{};
    double v = 0;
    long double lv = 0;
    if (scaleSI(digits, value, v, parts)) {
        text = print("%.*f", parts.decimals, v);
    } else if (scaleSI<long double>(digits, value, lv, parts)) {
        // Rounding at the ends of double's range (a denormal, or a value that
        // rounds up past the largest double) needs the wider type.
        text = print("%.*Lf", parts.decimals, lv);
    } else {
        return "NaN";
    }
    if (parts.prefix > 0) {
        // Index prefix - 1: prefix 1 selects 'k' and prefix -1 selects 'm'.
        text += "kMGTPEZY"[parts.prefix - 1];
    } else if (parts.prefix < 0) {
        text += "munpfazy"[-parts.prefix - 1];
    }
    return text;
}

std::string formatDuration(double seconds) {
    if (std::isnan(seconds)) {
        return "NaN";
    }
    const char* sign = seconds < 0 ? "-" : "";
    // The value is rounded to whole seconds before it is split, so 59.6 shows as "1:00s".
    const double magnitude = std::floor(std::fabs(seconds) + 0.5);
    // A 64-bit count holds every duration up to about 5.8e11 years; beyond it
    // (and for infinity) there is no sound number of hours to show.
    if (!(magnitude < 18446744073709551616.0)) {
        return std::string(sign) + "Inf";
    }
    const uint64_t t = static_cast<uint64_t>(magnitude);
    const unsigned long long hours = t / 3600;
    const unsigned minutes = static_cast<unsigned>((t % 3600) / 60);
    const unsigned secs = static_cast<unsigned>(t % 60);
    // 3723.4 gives t 3723, shown as "1:02:03s"; 125 gives "2:05s"; 45 gives "45s".
    if (hours == 0 && minutes == 0) {
        return print("%s%us", sign, secs);
    }
    if (hours > 0) {
        return print("%s%llu:%02u:%02us", sign, hours, minutes, secs);
    }
    return print("%s%u:%02us", sign, minutes, secs);
}

std::string printfString(const char* format, double v) {
    return print(format, v);
}

std::string printfString(const char* format, int a, double v) {
    return print(format, a, v);
}

std::string printfString(const char* format, int a, int b, double v) {
    return print(format, a, b, v);
}

namespace {

bool hasFlag(const char* flags, char f) {
    // A null flags string means no flags are set.
    return flags && std::strchr(flags, f);
}

template <typename T>
std::string formatInteger(T value, const char* flags, int width, bool isChar) {
    // A zero value with width 0 yields empty text rather than "0".
    if (value == 0 && width == 0) {
        return std::string();
    }
    std::ostringstream os;
    // Hex flags are ignored for character types, which stream as characters.
    if (!isChar) {
        if (hasFlag(flags, 'X')) {
            os << std::hex << std::uppercase;
        } else if (hasFlag(flags, 'x')) {
            os << std::hex;
        }
    }
    os << value;
    std::string text = os.str();
    bool nonNegative = true;
    if constexpr (std::is_signed<T>::value) {
        nonNegative = value >= 0;
    }
    // char is one of the signed forms, whatever its signedness.
    if ((std::is_signed<T>::value || std::is_same<T, char>::value) && nonNegative) {
        // '+' takes precedence over ' ', and unsigned types never get a sign.
        if (hasFlag(flags, '+')) {
            text.insert(text.begin(), '+');
        } else if (hasFlag(flags, ' ')) {
            text.insert(text.begin(), ' ');
        }
    }
    // '-' pads on the right; otherwise the padding goes in front, in front of any sign too: -5 at
    // width 4 with '0' gives "00-5".
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        const size_t pad = static_cast<size_t>(width) - text.size();
        if (hasFlag(flags, '-')) {
            text.append(pad, ' ');
        } else if (hasFlag(flags, '0')) {
            text.insert(0, pad, '0');
        } else {
            text.insert(0, pad, ' ');
        }
    }
    return text;
}

}  // namespace

// Both character overloads pass isChar true; every other overload passes false.
std::string formatValue(char value, const char* flags, int width) {
    return formatInteger(value, flags, width, true);
}

std::string formatValue(unsigned char value, const char* flags, int width) {
    return formatInteger(value, flags, width, true);
}

std::string formatValue(short value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(unsigned short value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(int value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(unsigned int value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(long value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(unsigned long value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(long long value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

std::string formatValue(unsigned long long value, const char* flags, int width) {
    return formatInteger(value, flags, width, false);
}

}  // namespace qel
