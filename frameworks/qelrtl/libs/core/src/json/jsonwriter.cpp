/*
 * Turns a JsonValue tree into JSON text in a std::string, then optionally into a file. Writer is
 * instantiated once for compact and once for indented output, so layout tests on kCompact are
 * fixed at compile time. It walks the tree recursively and appends through Output, a raw cursor
 * into the string that grows on demand and is cut to length by finish().
 * JsonSerializator::serialize picks the Writer from the stored compact flag. serializeToFile
 * renders the whole text in memory before the file is opened.
 */
#include "json/jsonwriter.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "error.h"
#include "format.h"
#include "json/jsondata.h"
#include "json/jsonnumber.h"
#include "json/jsonvalue.h"
#include "require.h"
#include "stream/filestreambuf.h"

namespace qel {

using detail::JsonArrayData;
using detail::JsonObjectData;
using detail::JsonValueAccess;

// Holds only the compact flag; setCompact writes it and each serialize call reads it.
struct JsonSerializator::State {
    bool compact = false;
};

namespace {

// A one-line array wraps once its content since the last line start exceeds this many bytes. The
// check runs before each element, so a line can pass the width by one element.
const size_t kWrapWidth = 80;

// Appends to a std::string through a raw cursor; the string is grown ahead
// and cut to the written length at the end.
class Output {
public:
    // Writing starts at the string's first byte, so any earlier content is overwritten; serialize
    // clears `out` first anyway.
    explicit Output(std::string& s) : s_(s) {
        s_.resize(s_.capacity() > 256 ? s_.capacity() : 256);
        base_ = &s_[0];
        cur_ = base_;
        end_ = base_ + s_.size();
    }

    // Without this call the string keeps the spare bytes past the text.
    void finish() { s_.resize(length()); }

    size_t length() const { return static_cast<size_t>(cur_ - base_); }

    // Cursor-based writes (cursor, putUnchecked) depend on this guarantee of n free bytes.
    void reserve(size_t n) {
        if (static_cast<size_t>(end_ - cur_) < n) {
            grow(n);
        }
    }

    void put(char c) {
        reserve(1);
        *cur_++ = c;
    }

    void put(const char* s, size_t n) {
        reserve(n);
        std::memcpy(cur_, s, n);
        cur_ += n;
    }

    void spaces(size_t n) {
        reserve(n);
        std::memset(cur_, ' ', n);
        cur_ += n;
    }

    // Only after reserve().
    char* cursor() { return cur_; }
    void setCursor(char* p) { cur_ = p; }
    void putUnchecked(char c) { *cur_++ = c; }
    void putUnchecked(const char* s, size_t n) {
        std::memcpy(cur_, s, n);
        cur_ += n;
    }

private:
    // Doubles the size, or grows to exactly used + n if that is larger: size 256, used 250, n 300
    // gives 550. resize may move the buffer, so all three pointers are re-derived and any pointer
    // taken from cursor() before the call is stale.
    void grow(size_t n) {
        size_t used = length();
        size_t size = s_.size() * 2;
        if (size < used + n) {
            size = used + n;
        }
        s_.resize(size);
        base_ = &s_[0];
        cur_ = base_ + used;
        end_ = base_ + s_.size();
    }

    std::string& s_;
    char* base_;
    char* cur_;
    char* end_;
};

// Length of the run of bytes at p that are written unchanged: no quote, no
// backslash, nothing below 0x20.
size_t plainRun(const unsigned char* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Each 16-byte block is tested at once; __builtin_ctz of the mask gives the first special
    // byte's offset within the block.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (i + 16 <= n) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                       _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        int mask = _mm_movemask_epi8(special);
        if (mask) {
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
        i += 16;
    }
#endif
    // Handles the tail shorter than 16 bytes, or the whole input without SSE2. Bytes of 0x80 and
    // above count as plain and are copied raw.
    while (i < n && p[i] >= 0x20 && p[i] != '"' && p[i] != '\\') {
        ++i;
    }
    return i;
}

bool isContainer(const JsonValue& v) {
    return JsonValueAccess::isContainer(v);
}

// Decides the layout: an array with no nested array or object is written on one line.
bool hasContainerElement(const JsonValue& array) {
    const detail::SegmentedStore<JsonValue>& store = JsonValueAccess::array(array)->store;
    for (size_t i = 0; i < store.size; ++i) {
        if (isContainer(*store.slot(i))) {
            return true;
        }
    }
    return false;
}

template <bool kCompact>
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void finish() { out_.finish(); }
    void put(char c) { out_.put(c); }

    // In indented mode the value writes its own indentation; callers pass 0 when it follows a key
    // or separator on the same line.
    void addValue(const JsonValue& v, int indentation) {
        if (!kCompact) {
            out_.spaces(static_cast<size_t>(indentation));
        }
        switch (JsonValueAccess::tag(v)) {
            case JsonValue::eNull:
                out_.put("null", 4);
                break;
            case JsonValue::eBoolean:
                if (JsonValueAccess::boolean(v)) {
                    out_.put("true", 4);
                } else {
                    out_.put("false", 5);
                }
                break;
            case JsonValue::eNumber:
                // number() writes with putUnchecked, so room for the longest formatted number must
                // be reserved here.
                out_.reserve(detail::kJsonNumberBufferSize);
                number(JsonValueAccess::number(v));
                break;
            case JsonValue::eArray:
                array(v, indentation);
                break;
            case JsonValue::eObject:
                object(v, indentation);
                break;
            default:
                // Only the two string tags remain here; any other tag fails the require check.
                QEL_REQUIRE(v.isString());
                quoted(JsonValueAccess::string(v), JsonValueAccess::stringLength(v));
                break;
        }
    }

private:
    void newLine() {
        out_.put('\n');
        lineStart_ = out_.length();
    }

    void number(double x) {
        char text[detail::kJsonNumberBufferSize];
        out_.putUnchecked(text, detail::formatJsonNumber(x, text));
    }

    void quoted(const char* s, size_t n) {
        static const char hex[] = "0123456789abcdef";
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
        if (n <= 32) {
            // Short texts, keys above all: room for the worst case at once,
            // then byte by byte.
            out_.reserve(6 * n + 2);
            char* d = out_.cursor();
            *d++ = '"';
            for (size_t i = 0; i < n; ++i) {
                unsigned char c = p[i];
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *d++ = static_cast<char>(c);
                } else if (c >= 0x20) {
                    *d++ = '\\';
                    *d++ = static_cast<char>(c);
                } else {
                    const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                    std::memcpy(d, escape, sizeof escape);
                    d += sizeof escape;
                }
            }
            *d++ = '"';
            out_.setCursor(d);
            return;
        }
        // Reserves only for the all-plain case; each escape reserves its own 6 bytes and put()
        // re-reserves for each run.
        out_.reserve(n + 2);
        out_.putUnchecked('"');
        size_t i = 0;
        while (i < n) {
            size_t run = plainRun(p + i, n - i);
            if (run) {
                out_.put(s + i, run);
                i += run;
                // Stops before reading p[i] when the run ends the text.
                if (i == n) {
                    break;
                }
            }
            unsigned char c = p[i++];
            out_.reserve(6);
            if (c == '"' || c == '\\') {
                out_.putUnchecked('\\');
                out_.putUnchecked(static_cast<char>(c));
            } else {
                const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out_.putUnchecked(escape, sizeof escape);
            }
        }
        out_.put('"');
    }

    void array(const JsonValue& v, int indentation) {
        const detail::SegmentedStore<JsonValue>& store = JsonValueAccess::array(v)->store;
        // column counts the "[ " too: an array starting after 3 spaces has column 5, so wrapped
        // lines get 5 spaces and align under the first element. An empty array comes out as "[
        // ]".
        if (!kCompact && !hasContainerElement(v)) {
            out_.put("[ ", 2);
            size_t contentStart = out_.length();
            size_t column = contentStart - lineStart_;
            bool first = true;
            store.forEach(0, store.size, [&](const JsonValue& e) {
                if (!first) {
                    // The comma stays at the end of the old line; the wrap measure restarts after
                    // the continuation indent.
                    if (out_.length() - contentStart > kWrapWidth) {
                        out_.put(',');
                        newLine();
                        out_.spaces(column);
                        contentStart = out_.length();
                    } else {
                        out_.put(", ", 2);
                    }
                }
                first = false;
                addValue(e, 0);
            });
            out_.put(" ]", 2);
            return;
        }
        // Multi-line form: each element sits on its own line one level deeper, and the closing
        // bracket returns to the array's indentation.
        out_.put('[');
        if (!kCompact) {
            newLine();
        }
        bool first = true;
        store.forEach(0, store.size, [&](const JsonValue& e) {
            if (!first) {
                out_.put(',');
                if (!kCompact) {
                    newLine();
                }
            }
            first = false;
            addValue(e, indentation + 1);
        });
        if (!kCompact) {
            newLine();
            out_.spaces(static_cast<size_t>(indentation));
        }
        out_.put(']');
    }

    // Members are written in store order. In indented mode an empty object comes out as "{", an
    // empty line, then the indented "}".
    void object(const JsonValue& v, int indentation) {
        const JsonObjectData* o = JsonValueAccess::object(v);
        out_.put('{');
        if (!kCompact) {
            newLine();
        }
        for (size_t i = 0; i < o->store.size; ++i) {
            const JsonValue::Member& m = o->member(i);
            if (i == 0) {
                if (!kCompact) {
                    out_.spaces(static_cast<size_t>(indentation) + 1);
                }
            } else {
                out_.put(',');
                if (!kCompact) {
                    newLine();
                    out_.spaces(static_cast<size_t>(indentation) + 1);
                }
            }
            quoted(m.first.data(), m.first.size());
            out_.put(':');
            const JsonValue& value = m.second;
            if (kCompact) {
                addValue(value, 0);
            } else if (value.isObject() || (value.isArray() && hasContainerElement(value))) {
                newLine();
                addValue(value, indentation + 1);
            } else {
                out_.put(' ');
                addValue(value, 0);
            }
        }
        if (!kCompact) {
            newLine();
            out_.spaces(static_cast<size_t>(indentation));
        }
        out_.put('}');
    }

    Output out_;
    // Byte offset of the current line's start, kept by newLine() and used for the wrap column.
    size_t lineStart_ = 0;
};

}  // namespace

JsonSerializator::JsonSerializator() : d(new State) {}

JsonSerializator::~JsonSerializator() = default;

void JsonSerializator::setCompact(bool compact) {
    d->compact = compact;
}

// Indented text gets one final line feed; compact text gets none.
void JsonSerializator::serialize(const JsonValue& value, std::string& out) {
    out.clear();
    if (d->compact) {
        Writer<true> writer(out);
        writer.addValue(value, 0);
        writer.finish();
    } else {
        Writer<false> writer(out);
        writer.addValue(value, 0);
        writer.put('\n');
        writer.finish();
    }
}

// The text is fully built before the file is opened, so an exception while serializing leaves the
// file untouched. Close failures reach `error` through close().
void JsonSerializator::serializeToFile(const JsonValue& value, const char* path, Error& error) {
    error.clear();
    try {
        std::string text;
        serialize(value, text);
        FileStreamBuf file(path, "wb", error);
        if (!error.isSet()) {
            file.write(text.data(), text.size());
            file.close(error);
        }
    } catch (const std::exception& e) {
        // Identity with throwOnError, not its state, decides whether exceptions propagate or
        // become an error message.
        if (&error == &throwOnError) {
            throw;
        }
        error.set((qel::format("JsonSerializator exception: %s") % e.what()).str());
    } catch (...) {
        if (&error == &throwOnError) {
            throw;
        }
        error.set("JsonSerializator unknown exception");
    }
}

}  // namespace qel
