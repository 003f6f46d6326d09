#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

namespace qel {

// A non-owning character range [begin, end) over storage that lives elsewhere.
// The characters are not zero-terminated; the storage must outlive the range.
class substring {
public:
    substring() : b_(""), e_(b_) {}
    substring(const char* b, const char* e);
    // Integral count as a template so that substring(p, 0) is not ambiguous
    // with the (begin, end) form.
    template <typename N, typename = std::enable_if_t<std::is_integral<N>::value>>
    substring(const char* p, N n) : b_(p), e_(p + static_cast<size_t>(n)) {}
    substring(const std::string& s) : b_(s.data()), e_(s.data() + s.size()) {}

    void assign(const char* b, const char* e);
    template <typename N, typename = std::enable_if_t<std::is_integral<N>::value>>
    void assign(const char* p, N n) {
        b_ = p;
        e_ = p + static_cast<size_t>(n);
    }

    const char* begin() const { return b_; }
    const char* end() const { return e_; }
    const char* data() const { return b_; }
    size_t size() const { return static_cast<size_t>(e_ - b_); }
    size_t length() const { return size(); }
    bool empty() const { return b_ == e_; }
    char operator[](size_t i) const { return b_[i]; }

    substring left(size_t n) const;
    substring right(size_t n) const;
    // n beyond the length gives an empty range (at the end for dropLeft, at
    // the beginning for dropRight).
    substring dropLeft(size_t n) const;
    substring dropRight(size_t n) const;
    substring mid(size_t pos, size_t n) const;

    void copyTo(std::string& s) const;
    std::string str() const { return std::string(b_, e_); }
    operator std::string() const { return str(); }

    bool operator==(const substring& o) const;
    bool operator!=(const substring& o) const { return !(*this == o); }
    bool operator<(const substring& o) const;
    bool operator<=(const substring& o) const;
    bool operator>(const substring& o) const { return o < *this; }
    bool operator>=(const substring& o) const { return o <= *this; }

    bool operator==(const char* s) const;
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator<(const char* s) const;
    bool operator>(const char* s) const;
    bool operator<=(const char* s) const;
    bool operator>=(const char* s) const;

private:
    // Signed character comparison against a C string: <0, 0 or >0.
    int compareSigned(const char* s) const;

    const char* b_;
    const char* e_;
};

}  // namespace qel
