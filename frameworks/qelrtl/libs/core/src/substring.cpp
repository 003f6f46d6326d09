/*
 * Implements substring's out-of-line members: construction with a begin <= end check, clamped
 * slicing, copying, and comparisons. Range-to-range comparison uses memcmp, which orders bytes as
 * unsigned, while comparison with a C string goes through compareSigned, which orders them as
 * signed char. A byte from 0x80 up therefore sorts after ASCII against another substring but
 * before it against a C string.
 */
#include "substring.h"

#include <algorithm>
#include <cstring>

#include "require.h"

namespace qel {

substring::substring(const char* b, const char* e) : b_(b), e_(e) {
    QEL_REQUIRE(b <= e);
}

void substring::assign(const char* b, const char* e) {
    QEL_REQUIRE(b <= e);
    b_ = b;
    e_ = e;
}

// Counts are clamped to size(), so no slice leaves the original range.
substring substring::left(size_t n) const {
    return substring(b_, b_ + std::min(n, size()));
}

substring substring::right(size_t n) const {
    return substring(e_ - std::min(n, size()), e_);
}

substring substring::dropLeft(size_t n) const {
    return substring(b_ + std::min(n, size()), e_);
}

substring substring::dropRight(size_t n) const {
    return substring(b_, e_ - std::min(n, size()));
}

// For size 5, mid(3, SIZE_MAX) clamps to the last two characters, and mid(7, 1) gives an empty
// range at the end.
substring substring::mid(size_t pos, size_t n) const {
    const size_t len = size();
    const size_t start = std::min(pos, len);
    // Written so that start + n cannot overflow.
    const size_t stop = n > len - start ? len : start + n;
    return substring(b_ + start, b_ + stop);
}

void substring::copyTo(std::string& s) const {
    s.assign(b_, e_);
}

bool substring::operator==(const substring& o) const {
    // memcmp runs only for non-empty ranges.
    return size() == o.size() && (empty() || std::memcmp(b_, o.b_, size()) == 0);
}

bool substring::operator<(const substring& o) const {
    const size_t n = std::min(size(), o.size());
    const int c = n ? std::memcmp(b_, o.b_, n) : 0;
    // On an equal prefix the shorter range sorts first: "ab" < "abc".
    return c != 0 ? c < 0 : size() < o.size();
}

bool substring::operator<=(const substring& o) const {
    const size_t n = std::min(size(), o.size());
    const int c = n ? std::memcmp(b_, o.b_, n) : 0;
    return c != 0 ? c < 0 : size() <= o.size();
}

// A null pointer compares as an empty string, and a range holding a zero byte never equals any C
// string.
bool substring::operator==(const char* s) const {
    if (!s) {
        s = "";
    }
    for (const char* p = b_; p != e_; ++p, ++s) {
        if (*s == '\0' || *s != *p) {
            return false;
        }
    }
    return *s == '\0';
}

int substring::compareSigned(const char* s) const {
    if (!s) {
        s = "";
    }
    // If the range ends first the result is -1 unless the string also ends, so "ab" against "abc"
    // gives -1.
    for (const char* p = b_;; ++p, ++s) {
        if (p == e_) {
            return *s == '\0' ? 0 : -1;
        }
        if (*s == '\0') {
            return 1;
        }
        const signed char a = static_cast<signed char>(*p);
        const signed char b = static_cast<signed char>(*s);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
}

bool substring::operator<(const char* s) const {
    return compareSigned(s) < 0;
}

bool substring::operator>(const char* s) const {
    return compareSigned(s) > 0;
}

bool substring::operator<=(const char* s) const {
    return compareSigned(s) <= 0;
}

bool substring::operator>=(const char* s) const {
    return compareSigned(s) >= 0;
}

}  // namespace qel
