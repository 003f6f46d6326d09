#include "json/jsonfastreader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/jsondata.h"
#include "json/jsonnumber.h"
#include "json/jsonvalue.h"

namespace qel {
namespace detail {

namespace {

inline bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Control bytes other than tab, line feed and carriage return; the zero
// that ends the text is one of them, so every scan stops there.
inline bool isInvalid(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

inline int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Four hexadecimal digits; stops at the first other byte, the end included.
bool readHex4(const unsigned char* p, unsigned& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        int d = hexDigit(p[i]);
        if (d < 0) {
            return false;
        }
        unit = unit << 4 | static_cast<unsigned>(d);
    }
    return true;
}

// Writes the code point's UTF-8 bytes (at most 4); returns how many.
size_t writeUtf8(char* out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Bytes a string holds as they are: no quote, no backslash, nothing below 0x20.
size_t plainRun(const unsigned char* p, const unsigned char* end) {
    const unsigned char* s = p;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                       _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        int mask = _mm_movemask_epi8(special);
        if (mask) {
            return static_cast<size_t>(p - s) +
                   static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
        p += 16;
    }
#endif
    while (*p >= 0x20 && *p != '"' && *p != '\\') {
        ++p;
    }
    return static_cast<size_t>(p - s);
}

class FastReader {
public:
    FastReader(const char* text, size_t length, int maxDepth)
        : p_(reinterpret_cast<const unsigned char*>(text)),
          end_(p_ + length),
          maxDepth_(maxDepth),
          slabs_(length) {}

    bool read(JsonValue& out) {
        if (!skipBlanks()) {
            return false;
        }
        if (p_ == end_) {
            out.setNull();
            return true;
        }
        if (*p_ != '{' && *p_ != '[') {
            return false;
        }
        bool expectKey = false;
        for (;;) {
            if (expectKey) {
                if (!readKey() || !skipBlanks() || *p_ != ':') {
                    return false;
                }
                ++p_;
                if (!skipBlanks()) {
                    return false;
                }
            }
            unsigned char c = *p_;
            if (c == '{' || c == '[') {
                if (static_cast<int>(frames_.size()) >= maxDepth_) {
                    return false;
                }
                bool object = c == '{';
                frames_.push_back(Frame{values_.size(), keyCount_, object});
                ++p_;
                if (!skipBlanks()) {
                    return false;
                }
                if (*p_ != (object ? '}' : ']')) {
                    expectKey = object;
                    continue;
                }
                ++p_;
                if (!close()) {
                    break;
                }
            } else if (!readScalar(values_.push())) {
                return false;
            }
            // After a value: more members or elements, or the container ends.
            for (;;) {
                if (!skipBlanks()) {
                    return false;
                }
                const Frame& f = frames_.back();
                if (*p_ == ',') {
                    ++p_;
                    if (!skipBlanks()) {
                        return false;
                    }
                    expectKey = f.object;
                    break;
                }
                if (*p_ != (f.object ? '}' : ']')) {
                    return false;
                }
                ++p_;
                if (!close()) {
                    break;
                }
            }
            if (frames_.empty()) {
                break;
            }
        }
        if (!skipBlanks() || p_ != end_) {
            return false;
        }
        out.swap(root_);
        return true;
    }

private:
    struct Frame {
        size_t valueStart;
        size_t keyStart;
        bool object;
    };

    // White space and block comments.
    bool skipBlanks() {
        for (;;) {
            unsigned char c = *p_;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++p_;
            } else if (c == '/') {
                if (p_[1] != '*') {
                    return false;
                }
                p_ += 2;
                while (!(*p_ == '*' && p_[1] == '/')) {
                    if (isInvalid(*p_)) {
                        return false;
                    }
                    ++p_;
                }
                p_ += 2;
            } else {
                return true;
            }
        }
    }

    // Ends the innermost container and places it; false when it was the
    // document itself.
    bool close() {
        Frame f = frames_.back();
        frames_.pop_back();
        size_t n = values_.size() - f.valueStart;
        JsonValue* target = frames_.empty() ? &root_ : nullptr;
        if (f.object) {
            bool flat;
            JsonObjectData* o = JsonValueAccess::buildObject(keys_.data() + f.keyStart,
                                                             values_.at(f.valueStart), n, &slabs_, flat);
            values_.forget(f.valueStart);
            keyCount_ = f.keyStart;
            JsonValueAccess::setObject(target ? *target : values_.push(), o, flat);
        } else {
            bool flat;
            JsonArrayData* a = JsonValueAccess::buildArray(values_.at(f.valueStart), n, &slabs_, flat);
            values_.forget(f.valueStart);
            JsonValueAccess::setArray(target ? *target : values_.push(), a, flat);
        }
        return target == nullptr;
    }

    bool readScalar(JsonValue& v) {
        const unsigned char* p = p_;
        switch (*p) {
            case '"': {
                const char* text;
                size_t length;
                if (!readString(text, length)) {
                    return false;
                }
                if (JsonValueAccess::isShortString(length) && text != scratch_.data() && end_ - p >= 16) {
                    JsonValueAccess::setShortStringFrom16(v, text, length);
                } else {
                    JsonValueAccess::setString(v, text, length, &slabs_);
                }
                return true;
            }
            case 't':
                if (p[1] != 'r' || p[2] != 'u' || p[3] != 'e') {
                    return false;
                }
                p_ += 4;
                JsonValueAccess::setBoolean(v, true);
                return true;
            case 'f':
                if (p[1] != 'a' || p[2] != 'l' || p[3] != 's' || p[4] != 'e') {
                    return false;
                }
                p_ += 5;
                JsonValueAccess::setBoolean(v, false);
                return true;
            case 'n':
                if (p[1] != 'u' || p[2] != 'l' || p[3] != 'l') {
                    return false;
                }
                p_ += 4;
                return true;
            default:
                return readNumber(v);
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]*)?([eE][+-]?[0-9]+)? with the exponent not
    // directly after a lone 0, and no comment directly after a bare point or
    // an exponent: the tokenizer's number states.
    bool readNumber(JsonValue& v) {
        const unsigned char* s = p_;
        const unsigned char* p = p_;
        bool negative = *p == '-';
        if (negative) {
            ++p;
        }
        // The significant digits are added up as they are read: those of
        // the integer part unless it is 0, then those of the fraction after
        // its leading zeros. Past 19 of them only their count goes on.
        uint64_t mantissa = 0;
        size_t significant = 0;
        bool zero = *p == '0';
        if (zero) {
            ++p;
        } else if (isDigit(*p)) {
            p = addDigits(p, mantissa, significant);
        } else {
            return false;
        }
        const unsigned char* fraction = p;
        bool commentMayFollow = true;
        bool point = *p == '.';
        if (point) {
            fraction = ++p;
            if (zero) {
                while (*p == '0') {
                    ++p;
                }
            }
            p = addDigits(p, mantissa, significant);
            commentMayFollow = p != fraction;
        }
        size_t fractionDigits = point ? static_cast<size_t>(p - fraction) : 0;
        // An exponent this large needs the full conversion anyway; stopping
        // there keeps the sum below from overflowing.
        const int kExponentLimit = 100000;
        int exponent = 0;
        bool exponentCut = false;
        if ((*p == 'e' || *p == 'E') && (point || !zero)) {
            ++p;
            bool negativeExponent = *p == '-';
            if (*p == '+' || *p == '-') {
                ++p;
            }
            if (!isDigit(*p)) {
                return false;
            }
            do {
                if (exponent < kExponentLimit) {
                    exponent = exponent * 10 + (*p - '0');
                } else {
                    exponentCut = true;
                }
                ++p;
            } while (isDigit(*p));
            if (negativeExponent) {
                exponent = -exponent;
            }
            commentMayFollow = false;
        }
        if (*p == '/' && !commentMayFollow) {
            return false;
        }
        p_ = p;

        double x;
        if (significant <= 19 && !exponentCut && fractionDigits <= kExponentLimit) {
            exponent -= static_cast<int>(fractionDigits);
            if (exactDecimal(mantissa, exponent, negative, x) ||
                extendedDecimal(mantissa, exponent, negative, x)) {
                JsonValueAccess::setNumber(v, x);
                return true;
            }
        }
        x = parseJsonNumber(reinterpret_cast<const char*>(s), reinterpret_cast<const char*>(p));
        JsonValueAccess::setNumber(v, x);
        return true;
    }

    // Reads the digits at p on to `mantissa` while `count` (the digits read
    // so far) stays within 19, eight at a time where the text allows.
    const unsigned char* addDigits(const unsigned char* p, uint64_t& mantissa, size_t& count) const {
        static const uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        while (end_ - p >= 8) {
            uint64_t v;
            std::memcpy(&v, p, sizeof v);
            // Digits become 0 to 9; a byte of anything else gets its top bit
            // set here, and a carry out of it only touches the bytes after
            // it, which are not looked at.
            uint64_t x = v ^ 0x3030303030303030ull;
            uint64_t other = (x | (x + 0x7676767676767676ull)) & 0x8080808080808080ull;
            unsigned n = other ? static_cast<unsigned>(__builtin_ctzll(other)) / 8 : 8;
            if (n == 0) {
                return p;
            }
            if (count + n <= 19) {
                // The digits to the top bytes, zeros before them.
                x <<= 8 * (8 - n);
                x = (x & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
                x = (x & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
                x = (x & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32;
                mantissa = mantissa * kPowers[n] + x;
            }
            count += n;
            p += n;
            if (n < 8) {
                return p;
            }
        }
        for (; isDigit(*p); ++p) {
            if (count < 19) {
                mantissa = mantissa * 10 + (*p - '0');
            }
            ++count;
        }
        return p;
    }

    // A string at p_ (its opening quote); the text is in the input when it
    // has no escapes, else at the start of scratch_, cut at a decoded zero
    // byte.
    bool readString(const char*& text, size_t& length) {
        const unsigned char* s = ++p_;
        p_ += plainRun(p_, end_);
        if (*p_ == '"') {
            text = reinterpret_cast<const char*>(s);
            length = static_cast<size_t>(p_ - s);
            ++p_;
            return true;
        }
        size_t n = static_cast<size_t>(p_ - s);
        char* out = scratchRoom(0, n);
        std::memcpy(out, s, n);
        bool zero = false;
        for (;;) {
            size_t run = plainRun(p_, end_);
            // Room for the run and the longest decoded escape after it.
            out = scratchRoom(n, run + 4);
            std::memcpy(out + n, p_, run);
            n += run;
            p_ += run;
            if (*p_ == '"') {
                ++p_;
                break;
            }
            if (*p_ != '\\') {
                return false;
            }
            unsigned char c = p_[1];
            p_ += 2;
            switch (c) {
                case '"':
                case '\\':
                case '/':
                    out[n++] = static_cast<char>(c);
                    break;
                case 'b':
                    out[n++] = '\b';
                    break;
                case 'f':
                    out[n++] = '\f';
                    break;
                case 'n':
                    out[n++] = '\n';
                    break;
                case 'r':
                    out[n++] = '\r';
                    break;
                case 't':
                    out[n++] = '\t';
                    break;
                case 'u': {
                    unsigned unit;
                    if (!readHex4(p_, unit)) {
                        return false;
                    }
                    p_ += 4;
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        unsigned low;
                        if (p_[0] != '\\' || p_[1] != 'u' || !readHex4(p_ + 2, low) || low < 0xDC00 ||
                            low > 0xDFFF) {
                            return false;
                        }
                        p_ += 6;
                        n += writeUtf8(out + n, 0x10000 + ((unit & 0x3FF) << 10) + (low & 0x3FF));
                    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                        return false;
                    } else {
                        zero = zero || unit == 0;
                        n += writeUtf8(out + n, unit);
                    }
                    break;
                }
                default:
                    return false;
            }
        }
        text = scratch_.data();
        length = zero ? static_cast<size_t>(static_cast<const char*>(std::memchr(text, 0, n)) - text) : n;
        return true;
    }

    // The scratch buffer with room for `more` bytes after the first `used`;
    // it only grows, so one buffer serves the whole document.
    char* scratchRoom(size_t used, size_t more) {
        if (scratch_.size() - used < more) {
            scratch_.resize(std::max(used + more, 2 * scratch_.size()));
        }
        return &scratch_[0];
    }

    bool readKey() {
        if (*p_ != '"') {
            return false;
        }
        const char* text;
        size_t length;
        if (!readString(text, length)) {
            return false;
        }
        if (text == scratch_.data()) {
            decodedKeys_.emplace_back(text, length);
            text = decodedKeys_.back().data();
        }
        // Filled field by field: a key built whole and copied in stalls on
        // the partial stores.
        if (keyCount_ == keys_.size()) {
            keys_.resize(keys_.empty() ? 64 : 2 * keys_.size());
        }
        keys_[keyCount_].data = text;
        keys_[keyCount_].size = length;
        ++keyCount_;
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    int maxDepth_;
    JsonSlabAllocator slabs_;
    JsonValue root_;
    JsonValueStack values_;
    // The keys of the open objects' members: the first keyCount_.
    std::vector<JsonKeyRef> keys_;
    size_t keyCount_ = 0;
    std::vector<Frame> frames_;
    std::string scratch_;
    // Keys that needed decoding; a deque keeps each one in place.
    std::deque<std::string> decodedKeys_;
};

}  // namespace

bool readJsonFast(const char* text, size_t length, int maxDepth, JsonValue& out) {
    FastReader reader(text, length, maxDepth);
    return reader.read(out);
}

}  // namespace detail
}  // namespace qel
