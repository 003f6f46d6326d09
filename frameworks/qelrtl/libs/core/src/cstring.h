#pragma once

#include <cstddef>
#include <string>

namespace qel {

// A read-only string argument that accepts a C string or a std::string
// without copying. The viewed text must outlive the view.
class cstring {
public:
    cstring();
    // A null pointer views the empty text.
    cstring(const char* s);
    cstring(const std::string& s);
    // A temporary std::string is moved into a string the view owns, so that
    // a cstring made from a function's result does not dangle.
    cstring(std::string&& s);
    // A copy never owns: it borrows the other view's string.
    cstring(const cstring& o);
    cstring& operator=(const cstring& o);
    ~cstring();

    static const std::string emptyString;

    const char* c_str() const;
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + length(); }
    size_t length() const;
    size_t size() const { return length(); }
    bool empty() const { return length() == 0; }
    char at(size_t pos) const;
    char front() const;
    char back() const;
    std::string str() const;

    bool operator==(const cstring& o) const;
    bool operator==(const char* s) const;
    bool operator==(const std::string& s) const;
    bool operator!=(const cstring& o) const { return !(*this == o); }
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator!=(const std::string& s) const { return !(*this == s); }
    bool operator<(const cstring& o) const;
    bool operator<(const char* s) const;
    bool operator<(const std::string& s) const;
    bool operator>(const char* s) const;
    bool operator>(const std::string& s) const;

    bool equalsIgnoreCase(const char* s) const;

private:
    enum Mode { eCString = 0, eBorrowed = 1, eOwned = 2 };

    const std::string& string() const { return *static_cast<const std::string*>(text_); }
    // Unsigned byte order, a proper prefix first: <0, 0 or >0.
    int compare(const char* s, size_t n) const;

    const void* text_;
    int mode_;
};

}  // namespace qel
