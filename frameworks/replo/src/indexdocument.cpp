/*
 * Forwards index text written into it to an IndexReader while counting it against a byte limit.
 * Returning short from xsputn fails the writing stream, and the flags tell which cause applied.
 */
#include "indexdocument.h"

#include "indexreader.h"

namespace replo {
namespace detail {

std::streamsize IndexSink::xsputn(const char* s, std::streamsize n) {
    // Comparing against limit_ - size_ avoids overflow in size_ + n, since size_ never exceeds
    // limit_.
    if (n < 0 || static_cast<std::size_t>(n) > limit_ - size_) {
        overflowed_ = true;
        return 0;
    }
    if (!reader_.feed(s, static_cast<std::size_t>(n))) {
        rejected_ = true;
        return 0;
    }
    size_ += static_cast<std::size_t>(n);
    return n;
}

IndexSink::int_type IndexSink::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

}  // namespace detail
}  // namespace replo
