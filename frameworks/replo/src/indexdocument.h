#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace qel {
class JsonValue;
}

namespace replo {
namespace detail {

// An index (after inflating) larger than this is refused rather than held.
constexpr std::size_t kMaxIndexBytes = 64u * 1024u * 1024u;

// Collects the index body in memory; a write past the limit fails, which
// fails the stream writing into it.
class IndexSink : public std::streambuf {
public:
    explicit IndexSink(std::size_t limit) : limit_(limit) {}

    bool overflowed() const { return overflowed_; }
    const std::string& text() const { return text_; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    std::size_t limit_;
    bool overflowed_ = false;
    std::string text_;
};

// Parses the index text into root; false when it is not JSON the index can
// be (root is then unchanged).
bool parseIndexDocument(const std::string& text, qel::JsonValue& root);

}  // namespace detail
}  // namespace replo
