#include "indexdocument.h"

#include "error.h"
#include "json/jsonvalue.h"

namespace replo {
namespace detail {

std::streamsize IndexSink::xsputn(const char* s, std::streamsize n) {
    if (n < 0 || static_cast<std::size_t>(n) > limit_ - text_.size()) {
        overflowed_ = true;
        return 0;
    }
    text_.append(s, static_cast<std::size_t>(n));
    return n;
}

IndexSink::int_type IndexSink::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

bool nestingWithin(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool parseIndexDocument(const std::string& text, qel::JsonValue& root) {
    if (!nestingWithin(text, kMaxIndexNesting)) {
        return false;
    }
    qel::Error error;
    root.parse(text.c_str(), error);
    return !error.isSet();
}

}  // namespace detail
}  // namespace replo
