/*
 * cstring points at its text in one of three modes. eCString holds a raw char pointer and measures
 * its length with strlen. eBorrowed points at a std::string that someone else keeps alive. eOwned
 * points at a heap std::string that this object deletes. Copies never take ownership: a copy of an
 * owned cstring only borrows, so it must not outlive the original. Every comparison goes through
 * compare, which checks bytes with memcmp and then compares lengths.
 */
#include "cstring.h"

#include <algorithm>
#include <cstring>

#include "require.h"
#include "stringutils.h"

namespace qel {

// The default constructor and a null char pointer both point here, so text_ is never null.
const std::string cstring::emptyString;

cstring::cstring() : text_(&emptyString), mode_(eBorrowed) {}

cstring::cstring(const char* s) : text_(s), mode_(eCString) {
    if (!s) {
        text_ = &emptyString;
        mode_ = eBorrowed;
    }
}

cstring::cstring(const std::string& s) : text_(&s), mode_(eBorrowed) {}

// The moved-in string goes to the heap and is deleted by the destructor or by the next assignment.
cstring::cstring(std::string&& s) : text_(new std::string(std::move(s))), mode_(eOwned) {}

// Only a raw char pointer is shared as it is; owned text is borrowed, so exactly one object
// deletes it.
cstring::cstring(const cstring& o) : text_(o.text_), mode_(o.mode_ == eCString ? eCString : eBorrowed) {}

cstring& cstring::operator=(const cstring& o) {
    if (this != &o) {
        // The owned string is released before text_ is pointed elsewhere; the self-assignment
        // check keeps it from deleting the text it is about to keep.
        if (mode_ == eOwned) {
            delete static_cast<const std::string*>(text_);
        }
        text_ = o.text_;
        mode_ = o.mode_ == eCString ? eCString : eBorrowed;
    }
    return *this;
}

cstring::~cstring() {
    if (mode_ == eOwned) {
        delete static_cast<const std::string*>(text_);
    }
}

const char* cstring::c_str() const {
    return mode_ == eCString ? static_cast<const char*>(text_) : string().c_str();
}

size_t cstring::length() const {
    return mode_ == eCString ? std::strlen(static_cast<const char*>(text_)) : string().size();
}

char cstring::at(size_t pos) const {
    return mode_ == eCString ? static_cast<const char*>(text_)[pos] : string().at(pos);
}

char cstring::front() const {
    if (mode_ != eCString) {
        return string().at(0);
    }
    const char c = *static_cast<const char*>(text_);
    // A raw C string has no size to check against, so an empty one is caught here instead of
    // returning the terminating zero.
    QEL_REQUIRE_MSG(c != 0, "cstring::front() called on empty string");
    return c;
}

char cstring::back() const {
    if (mode_ != eCString) {
        return string().at(string().size() - 1);
    }
    const size_t l = length();
    QEL_REQUIRE_MSG(l != 0, "cstring::back() called on empty string");
    return static_cast<const char*>(text_)[l - 1];
}

std::string cstring::str() const {
    return mode_ == eCString ? std::string(static_cast<const char*>(text_)) : string();
}

int cstring::compare(const char* s, size_t n) const {
    const size_t len = length();
    const size_t common = std::min(len, n);
    // Skipping memcmp when `common` is 0 lets `s` be null when `n` is 0. Example: "ab" against
    // "abc" gives common 2 and memcmp 0, then length 2 < 3 returns -1.
    const int c = common ? std::memcmp(c_str(), s, common) : 0;
    if (c != 0) {
        return c;
    }
    return len < n ? -1 : (len > n ? 1 : 0);
}

bool cstring::operator==(const cstring& o) const {
    return compare(o.c_str(), o.length()) == 0;
}

bool cstring::operator==(const char* s) const {
    // Going through cstring turns a null `s` into the empty string, so null compares equal to "".
    return *this == cstring(s);
}

bool cstring::operator==(const std::string& s) const {
    return compare(s.data(), s.size()) == 0;
}

bool cstring::operator<(const cstring& o) const {
    return compare(o.c_str(), o.length()) < 0;
}

bool cstring::operator<(const char* s) const {
    return *this < cstring(s);
}

bool cstring::operator<(const std::string& s) const {
    return compare(s.data(), s.size()) < 0;
}

bool cstring::operator>(const char* s) const {
    const cstring other(s);
    return compare(other.c_str(), other.length()) > 0;
}

bool cstring::operator>(const std::string& s) const {
    return compare(s.data(), s.size()) > 0;
}

bool cstring::equalsIgnoreCase(const char* s) const {
    const cstring other(s);
    // Case-insensitive equality works on pointer-and-length views of both texts, so nothing is
    // copied for either side.
    return qel::equalsIgnoreCase(substring(c_str(), length()), substring(other.c_str(), other.length()));
}

}  // namespace qel
