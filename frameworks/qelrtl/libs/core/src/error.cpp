/*
 * Fills Error records and builds SystemError messages from errno values. Each Error setter first
 * checks whether it was called on the shared throwOnError object and, if so, returns without
 * touching it, so that object stays unset. Otherwise it marks the record set and stores the
 * message, with errnoString supplying the text for errno values. SystemError builds its what()
 * text on the first call and keeps it.
 */
#include "error.h"

#include <cstring>

#include "format.h"

namespace qel {

Error throwOnError;

bool Error::isThrowOnError() const {
    return this == &throwOnError;
}

void Error::clear() {
    if (isThrowOnError()) {
        return;
    }
    set_ = false;
    message_.clear();
}

void Error::set(const cstring& message) {
    if (isThrowOnError()) {
        return;
    }
    // set() leaves code_ at whatever the last setErrno stored.
    set_ = true;
    message_ = message.str();
}

void Error::setErrno(const int& errorNumber) {
    if (isThrowOnError()) {
        return;
    }
    set_ = true;
    code_ = errorNumber;
    message_ = errnoString(errorNumber);
}

void Error::setErrno(const cstring& context, const int& errorNumber) {
    if (isThrowOnError()) {
        return;
    }
    set_ = true;
    code_ = errorNumber;
    message_ = context.str() + ", " + errnoString(errorNumber);
}

std::string errnoString(const int& errorNumber) {
    // The GNU strerror_r returns the text (static or in buf) and, unlike
    // strerror, is safe while other threads report errors too.
    char buf[256];
    const char* text = strerror_r(errorNumber, buf, sizeof(buf));
    return (format("%s (errno = %s)") % text % errorNumber).str();
}

SystemError::SystemError(const int& errorNumber, const cstring& context)
    : errorNumber_(errorNumber), context_(context.str()) {}

SystemError::~SystemError() = default;

const char* SystemError::what() const noexcept {
    // An empty what_ means the text has not been built yet, because errnoString always returns at
    // least " (errno = ...)". The member is mutable so that the const what() can cache it.
    if (what_.empty()) {
        what_ = errnoString(errorNumber_);
        if (!context_.empty()) {
            what_ += ", ";
            what_ += context_;
        }
    }
    return what_.c_str();
}

}  // namespace qel
