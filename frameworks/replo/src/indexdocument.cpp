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

bool parseIndexDocument(const std::string& text, qel::JsonValue& root) {
    // The reader's own nesting limit keeps a hostile index from exhausting
    // the stack.
    qel::Error error;
    root.parse(text.c_str(), error);
    return !error.isSet();
}

}  // namespace detail
}  // namespace replo
