#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "substring.h"

namespace qel {

// Leading and trailing ASCII bytes that are not graphical are removed; bytes
// from 0x80 up are content (they belong to multi-byte characters).
substring trim(const substring& s);

// Maximal runs of characters not in `delimiters`; never yields empty tokens.
std::vector<substring> split(substring text, substring delimiters);

std::string join(const std::vector<std::string>& items, const substring& separator);
std::string join(const std::vector<substring>& items, const substring& separator);

// Case mapping and comparison of keys, ids, names and file extensions: the
// ASCII letters only, whatever the C locale (under Turkish the C library
// leaves 'I' as it is and maps 'i' to a letter of its own). Other bytes,
// those of multi-byte characters among them, are kept as they are.
char asciiLower(char c);
char asciiUpper(char c);
void toLower(std::string& s);
void toUpper(std::string& s);
std::string toLower(substring s);
std::string toUpper(substring s);
bool equalsIgnoreCase(substring a, substring b);

// Buffer sizes that hold any value in base 2: the digits, a sign and the zero.
constexpr size_t c_itoaBufferSize32 = 34;
constexpr size_t c_itoaBufferSize64 = 66;

// Writes the text of `value` in `base` (2 to 36, digits then lower-case
// letters) backwards from the end of `buffer`, whose last byte receives the
// terminating zero. The buffer's begin is not tested: give at least
// c_itoaBufferSize32 / c_itoaBufferSize64 bytes. Returns the text without
// its zero.
substring itoa_base(int value, substring buffer, int base);
substring itoa_base(unsigned int value, substring buffer, int base);
substring itoa_base(int64_t value, substring buffer, int base);
substring itoa_base(uint64_t value, substring buffer, int base);

// The same into a char array, returning the first character of the
// zero-terminated text; the array's size is checked when compiling.
template <size_t N>
const char* itoa_base(int value, char (&buffer)[N], int base) {
    static_assert(N >= c_itoaBufferSize32, "itoa_base needs 34 bytes for 32-bit values");
    return itoa_base(value, substring(buffer, N), base).begin();
}
template <size_t N>
const char* itoa_base(unsigned int value, char (&buffer)[N], int base) {
    static_assert(N >= c_itoaBufferSize32, "itoa_base needs 34 bytes for 32-bit values");
    return itoa_base(value, substring(buffer, N), base).begin();
}
template <size_t N>
const char* itoa_base(int64_t value, char (&buffer)[N], int base) {
    static_assert(N >= c_itoaBufferSize64, "itoa_base needs 66 bytes for 64-bit values");
    return itoa_base(value, substring(buffer, N), base).begin();
}
template <size_t N>
const char* itoa_base(uint64_t value, char (&buffer)[N], int base) {
    static_assert(N >= c_itoaBufferSize64, "itoa_base needs 66 bytes for 64-bit values");
    return itoa_base(value, substring(buffer, N), base).begin();
}

std::string toString(int value, int base = 10);
std::string toString(unsigned int value, int base = 10);
std::string toString(int64_t value, int base = 10);
std::string toString(uint64_t value, int base = 10);

// strtod over the whole range: at least one character must be consumed and
// nothing may follow. Without `ok` a failure throws std::runtime_error.
double toDouble(substring text, bool* ok = nullptr);

// Decimal integer parsers: optional leading white space, optional sign
// ("-" only for the signed types) directly followed by digits, no leading
// zero, range checked digit by digit. The strto forms stop after the digits;
// the ato forms need the digits to end at `end`. With `ok` null a failure
// fails a require check.
int strtoi(const char* begin, const char* end, bool* ok = nullptr);
int strtoi(const char* begin, const char* end, const char** stop, bool* ok);
unsigned int strtoui(const char* begin, const char* end, bool* ok = nullptr);
unsigned int strtoui(const char* begin, const char* end, const char** stop, bool* ok);
int64_t strtoi64(const char* begin, const char* end, bool* ok = nullptr);
int64_t strtoi64(const char* begin, const char* end, const char** stop, bool* ok);
uint64_t strtoui64(const char* begin, const char* end, bool* ok = nullptr);
uint64_t strtoui64(const char* begin, const char* end, const char** stop, bool* ok);

int atoi(const char* begin, const char* end, bool* ok = nullptr);
unsigned int atoui(const char* begin, const char* end, bool* ok = nullptr);
int64_t atoi64(const char* begin, const char* end, bool* ok = nullptr);
uint64_t atoui64(const char* begin, const char* end, bool* ok = nullptr);

// Parse state for one integer type (int, unsigned int, int64_t, uint64_t).
// `parse` follows the rules of the strto parsers, with the digits of `base`
// (2 to 36; letters in either case) in place of decimal digits; it never
// throws and leaves the outcome in ok(), end() and value().
template <typename T>
class NumberParser {
public:
    NumberParser();
    explicit NumberParser(int base);

    bool parse(const char* begin, const char* end);
    bool parse(const substring& text) { return parse(text.begin(), text.end()); }

    int base() const { return _base; }
    T value() const { return _value; }
    bool ok() const { return _ok; }
    const char* end() const { return _end; }

private:
    int _base;
    bool _ok;
    const char* _end;
    T _value;
};

extern template class NumberParser<int>;
extern template class NumberParser<unsigned int>;
extern template class NumberParser<int64_t>;
extern template class NumberParser<uint64_t>;

}  // namespace qel
