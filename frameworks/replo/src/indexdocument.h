#pragma once

#include <cstddef>
#include <streambuf>

namespace replo {
namespace detail {

class IndexReader;

// An index (after inflating) larger than this is refused.
constexpr std::size_t kMaxIndexBytes = 64u * 1024u * 1024u;

// Hands the index text to its reader as it arrives. A write past the limit,
// or of text that is not JSON, fails, which fails the stream writing into it.
class IndexSink : public std::streambuf {
public:
    IndexSink(IndexReader& reader, std::size_t limit) : reader_(reader), limit_(limit) {}

    bool overflowed() const { return overflowed_; }
    bool rejected() const { return rejected_; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    IndexReader& reader_;
    std::size_t limit_;
    std::size_t size_ = 0;
    bool overflowed_ = false;
    bool rejected_ = false;
};

}  // namespace detail
}  // namespace replo
