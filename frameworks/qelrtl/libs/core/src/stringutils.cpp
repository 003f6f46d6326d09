#include "stringutils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "format.h"
#include "require.h"

namespace qel {

namespace {

// Only bytes below 0x80 that isgraph rejects (space, controls, DEL) count as blank; the cast keeps
// isgraph's argument in the unsigned char range.
bool isAsciiBlank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && !isgraph(u);
}

bool isDelimiter(char c, const substring& delimiters) {
    for (const char* d = delimiters.begin(); d != delimiters.end(); ++d) {
        if (*d == c) {
            return true;
        }
    }
    return false;
}

// Serves both join overloads because each item converts to a substring; the separator goes only
// between items, so an empty list gives "" and {"a","b","c"} with ", " gives "a, b, c".
template <typename Items>
std::string joinItems(const Items& items, const substring& separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out.append(separator.begin(), separator.end());
        }
        const substring item(items[i]);
        out.append(item.begin(), item.end());
    }
    return out;
}

// The value of `c` as a digit of any base up to 36, or 36 when it is none.
int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 36;
}

// `value` is meaningful only when `ok` or `trailing` is set; `stop` is where scanning ended.
template <typename T>
struct ParseResult {
    T value;
    const char* stop;
    bool ok;
    // The digits were fine but did not end the range (ato forms only).
    bool trailing;
};

// The accepted text is described in stringutils.h; `stop` follows the strto
// rules. Accumulation runs towards the sign's side so that the extreme value
// of each side is reachable without overflow.
template <typename T>
ParseResult<T> parseInteger(const char* begin, const char* end, int base, bool wholeRange) {
    // `stop` starts at `end`, so empty or blank-only input fails with stop at the end.
    ParseResult<T> r{0, end, false, false};
    const char* p = begin;
    while (p != end && isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    if (p == end) {
        return r;
    }
    bool negative = false;
    // A '-' on an unsigned type fails with stop at the sign; a sign not directly followed by a
    // digit fails with stop just after it, so "+ 5" stops at the space.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        if (negative && !std::numeric_limits<T>::is_signed) {
            r.stop = p;
            return r;
        }
        ++p;
        if (p == end || digitValue(*p) >= base) {
            r.stop = p;
            return r;
        }
    } else if (digitValue(*p) >= base) {
        r.stop = p;
        return r;
    }

    const T tbase = static_cast<T>(base);
    // Remembers where the digits start so the leading-zero rule can be checked once the run is
    // known.
    const char* digits = p;
    T value = 0;
    for (; p != end; ++p) {
        const int d = digitValue(*p);
        if (d >= base) {
            break;
        }
        const T td = static_cast<T>(d);
        // Trace for int: after "-214748364" the value is -214748364; for '8', (min + 8) / 10 =
        // -214748364, so the value may become -2147483648; for '9', (min + 9) / 10 = -214748363 is
        // larger, and the parse fails with stop at that digit.
        if (negative) {
            // value * base - d >= min  <=>  value >= (min + d) / base (division truncates up here)
            if (value < (std::numeric_limits<T>::min() + td) / tbase) {
                r.stop = p;
                return r;
            }
            value = value * tbase - td;
        } else {
            // For unsigned int, "4294967296" fails at the last digit: 429496729 > (4294967295 - 6)
            // / 10 = 429496728. On overflow `stop` points at the offending digit and no value is
            // reported.
            if (value > (std::numeric_limits<T>::max() - td) / tbase) {
                r.stop = p;
                return r;
            }
            value = value * tbase + td;
        }
    }
    r.stop = p;
    // More than one digit starting with '0' fails, as in "007" or "-05", while "0" and "-0" pass;
    // `stop` is already past the digits.
    if (p - digits > 1 && *digits == '0') {
        return r;
    }
    // Only the ato forms get here: "12px" or "12 " keeps value 12 with ok false, and finish still
    // returns 12.
    if (wholeRange && p != end) {
        r.value = value;
        r.trailing = true;
        return r;
    }
    r.value = value;
    r.ok = true;
    return r;
}

// Common tail of the public parsers: the value on success, otherwise 0 (or
// the digits' value when only trailing characters spoil an ato parse).
template <typename T>
T finish(const ParseResult<T>& r, const char** stop, bool* ok) {
    // Each output is written only when its pointer is given.
    if (stop) {
        *stop = r.stop;
    }
    if (ok) {
        *ok = r.ok;
    }
    if (r.ok || r.trailing) {
        return r.value;
    }
    return 0;
}

template <typename T>
ParseResult<T> parseDecimal(const char* begin, const char* end, bool wholeRange) {
    return parseInteger<T>(begin, end, 10, wholeRange);
}

format strtoFailure(const char* begin, const char* end) {
    return format("strtoi: failed to parse \"%s\"") % substring(begin, end);
}

format atoFailure(const char* begin, const char* end) {
    return format("atoi: failed to parse \"%s\"") % substring(begin, end);
}

}  // namespace

// "  ab\t" gives "ab"; the range is narrowed in place and nothing is copied.
substring trim(const substring& s) {
    const char* b = s.begin();
    const char* e = s.end();
    while (b != e && isAsciiBlank(*b)) {
        ++b;
    }
    // An all-blank range becomes an empty range at its end.
    if (b == e) {
        return substring(e, e);
    }
    // No bound check is needed because at least one non-blank byte lies at or after `b`.
    while (isAsciiBlank(e[-1])) {
        --e;
    }
    return substring(b, e);
}

// Runs of delimiters are skipped, so ",a,,b" split on "," gives {"a","b"}. With no delimiters,
// non-empty text is one token. Tokens point into `text`'s storage.
std::vector<substring> split(substring text, substring delimiters) {
    std::vector<substring> tokens;
    const char* p = text.begin();
    while (p != text.end()) {
        if (isDelimiter(*p, delimiters)) {
            ++p;
            continue;
        }
        const char* tokenBegin = p;
        while (p != text.end() && !isDelimiter(*p, delimiters)) {
            ++p;
        }
        tokens.push_back(substring(tokenBegin, p));
    }
    return tokens;
}

std::string join(const std::vector<std::string>& items, const substring& separator) {
    return joinItems(items, separator);
}

std::string join(const std::vector<substring>& items, const substring& separator) {
    return joinItems(items, separator);
}

// Maps only 'A' to 'Z', whatever the current locale.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void toLower(std::string& s) {
    for (char& c : s) {
        c = asciiLower(c);
    }
}

void toUpper(std::string& s) {
    for (char& c : s) {
        c = asciiUpper(c);
    }
}

std::string toLower(substring s) {
    std::string out = s.str();
    toLower(out);
    return out;
}

std::string toUpper(substring s) {
    std::string out = s.str();
    toUpper(out);
    return out;
}

// Comparing lengths first lets the loop walk both ranges in step without a second bound.
bool equalsIgnoreCase(substring a, substring b) {
    if (a.length() != b.length()) {
        return false;
    }
    for (const char *p = a.begin(), *q = b.begin(); p != a.end(); ++p, ++q) {
        if (asciiLower(*p) != asciiLower(*q)) {
            return false;
        }
    }
    return true;
}

namespace detail {

// Negative values are never negated: the remainder of a truncating division
// lies in -35..35 and indexes this table from its middle, so the most
// negative value of a type converts like any other.
const char c_itoaDigits[] = "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";

template <typename T>
bool isNegative(T value) {
    if constexpr (std::numeric_limits<T>::is_signed) {
        return value < 0;
    } else {
        (void)value;
        return false;
    }
}

// Trace for -255 in base 16: -255 % 16 = -15 picks index 20, 'f'; the value becomes -15, which
// gives 'f' again; then the value is 0, and the sign is prefixed, giving "-ff". The do-while makes
// zero print as "0".
template <typename T>
substring itoa_base(T value, substring buffer, int base) {
    QEL_REQUIRE(2 <= base && base <= 36);
    char* const end = const_cast<char*>(buffer.end());
    // The last byte holds the zero, and the returned range ends just before it, so begin() is a
    // valid C string for the array overloads.
    char* p = end - 1;
    *p = '\0';
    const T tbase = static_cast<T>(base);
    // The sign is taken before the loop because the loop drives the value to 0.
    const bool negative = isNegative(value);
    do {
        const int remainder = static_cast<int>(value % tbase);
        *--p = c_itoaDigits[remainder + 35];
        value /= tbase;
    } while (value != 0);
    if (negative) {
        *--p = '-';
    }
    return substring(p, end - 1);
}

}  // namespace detail

substring itoa_base(int value, substring buffer, int base) {
    return detail::itoa_base(value, buffer, base);
}

substring itoa_base(unsigned int value, substring buffer, int base) {
    return detail::itoa_base(value, buffer, base);
}

substring itoa_base(int64_t value, substring buffer, int base) {
    return detail::itoa_base(value, buffer, base);
}

substring itoa_base(uint64_t value, substring buffer, int base) {
    return detail::itoa_base(value, buffer, base);
}

// The stack buffer fits any base-2 text, and the returned substring is copied into the std::string
// by its conversion operator.
std::string toString(int value, int base) {
    char buffer[c_itoaBufferSize32];
    return itoa_base(value, buffer, base);
}

std::string toString(unsigned int value, int base) {
    char buffer[c_itoaBufferSize32];
    return itoa_base(value, buffer, base);
}

std::string toString(int64_t value, int base) {
    char buffer[c_itoaBufferSize64];
    return itoa_base(value, buffer, base);
}

std::string toString(uint64_t value, int base) {
    char buffer[c_itoaBufferSize64];
    return itoa_base(value, buffer, base);
}

// "1.5x" and "" fail because success needs every character consumed; strtod itself skips leading
// white space. An embedded zero byte stops strtod early and so also fails.
double toDouble(substring text, bool* ok) {
    // Most numbers fit the local buffer; strtod needs a terminating zero.
    char local[32];
    std::string heap;
    const char* copy = local;
    const size_t n = text.length();
    // 30 characters plus the zero fit the 32-byte local array; longer text goes to the heap
    // string.
    if (n <= 30) {
        std::copy(text.begin(), text.end(), local);
        local[n] = '\0';
    } else {
        heap.assign(text.begin(), text.end());
        copy = heap.c_str();
    }
    char* stop = nullptr;
    const double value = strtod(copy, &stop);
    const bool success = stop != copy && stop == copy + n;
    if (ok) {
        *ok = success;
        // With `ok` given, a failure returns 0.0 instead of throwing.
        return success ? value : 0.0;
    }
    if (!success) {
        throw std::runtime_error((format("Can't convert to double: \"%s\"") % text).str());
    }
    return value;
}

int strtoi(const char* begin, const char* end, bool* ok) {
    return strtoi(begin, end, nullptr, ok);
}

// The require check passes when the parse succeeded or the caller supplied `ok`, so only an
// unchecked failure stops here.
int strtoi(const char* begin, const char* end, const char** stop, bool* ok) {
    const ParseResult<int> r = parseDecimal<int>(begin, end, false);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, strtoFailure(begin, end));
    return finish(r, stop, ok);
}

unsigned int strtoui(const char* begin, const char* end, bool* ok) {
    return strtoui(begin, end, nullptr, ok);
}

unsigned int strtoui(const char* begin, const char* end, const char** stop, bool* ok) {
    const ParseResult<unsigned int> r = parseDecimal<unsigned int>(begin, end, false);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, strtoFailure(begin, end));
    return finish(r, stop, ok);
}

int64_t strtoi64(const char* begin, const char* end, bool* ok) {
    return strtoi64(begin, end, nullptr, ok);
}

int64_t strtoi64(const char* begin, const char* end, const char** stop, bool* ok) {
    const ParseResult<int64_t> r = parseDecimal<int64_t>(begin, end, false);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, strtoFailure(begin, end));
    return finish(r, stop, ok);
}

uint64_t strtoui64(const char* begin, const char* end, bool* ok) {
    return strtoui64(begin, end, nullptr, ok);
}

uint64_t strtoui64(const char* begin, const char* end, const char** stop, bool* ok) {
    const ParseResult<uint64_t> r = parseDecimal<uint64_t>(begin, end, false);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, strtoFailure(begin, end));
    return finish(r, stop, ok);
}

// wholeRange is set, so with `ok` given "12x" returns 12 with ok false, while input with no usable
// digits returns 0.
int atoi(const char* begin, const char* end, bool* ok) {
    const ParseResult<int> r = parseDecimal<int>(begin, end, true);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, atoFailure(begin, end));
    return finish(r, nullptr, ok);
}

unsigned int atoui(const char* begin, const char* end, bool* ok) {
    const ParseResult<unsigned int> r = parseDecimal<unsigned int>(begin, end, true);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, atoFailure(begin, end));
    return finish(r, nullptr, ok);
}

int64_t atoi64(const char* begin, const char* end, bool* ok) {
    const ParseResult<int64_t> r = parseDecimal<int64_t>(begin, end, true);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, atoFailure(begin, end));
    return finish(r, nullptr, ok);
}

uint64_t atoui64(const char* begin, const char* end, bool* ok) {
    const ParseResult<uint64_t> r = parseDecimal<uint64_t>(begin, end, true);
    const bool b = r.ok || ok;
    QEL_REQUIRE_MSG(b, atoFailure(begin, end));
    return finish(r, nullptr, ok);
}

template <typename T>
NumberParser<T>::NumberParser() : NumberParser(10) {}

// Before any parse, ok() is false, end() is null and value() is 0.
template <typename T>
NumberParser<T>::NumberParser(int base) : _base(base), _ok(false), _end(nullptr), _value(0) {}

template <typename T>
bool NumberParser<T>::parse(const char* begin, const char* end) {
    // The base is checked at each parse rather than in the constructor.
    QEL_REQUIRE(2 <= _base && _base <= 36);
    const ParseResult<T> r = parseInteger<T>(begin, end, _base, false);
    _ok = r.ok;
    _end = r.stop;
    // Unlike the ato forms, a failed parse leaves value() at 0.
    _value = r.ok ? r.value : 0;
    return _ok;
}

// These explicit instantiations match the extern declarations in the header, so the member bodies
// are compiled only here.
template class NumberParser<int>;
template class NumberParser<unsigned int>;
template class NumberParser<int64_t>;
template class NumberParser<uint64_t>;

}  // namespace qel
