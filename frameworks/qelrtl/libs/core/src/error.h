#pragma once

#include <exception>
#include <string>

#include "cstring.h"

namespace qel {

// An error record a function fills instead of throwing, unless the caller
// passes qel::throwOnError, in which case the function throws. Every
// operation leaves throwOnError itself untouched.
class Error {
public:
    Error() = default;

    // Unsets the record and empties the message; the code stays.
    void clear();
    void set(const cstring& message);
    void setErrno(const int& errorNumber);
    // Message: context + ", " + errnoString(errorNumber).
    void setErrno(const cstring& context, const int& errorNumber);

    bool isSet() const { return set_; }
    const std::string& message() const { return message_; }
    int code() const { return code_; }

private:
    bool isThrowOnError() const;

    bool set_ = false;
    std::string message_;
    int code_ = 0;
};

// Pass this to make a function throw instead of filling a record.
extern Error throwOnError;

// strerror(errorNumber) + " (errno = " + errorNumber + ")".
std::string errnoString(const int& errorNumber);

// A failed C library call: errno text first, then ", " and the context.
class SystemError : public std::exception {
public:
    SystemError(const int& errorNumber, const cstring& context);
    ~SystemError() override;

    const char* what() const noexcept override;
    int errorNumber() const { return errorNumber_; }
    const std::string& context() const { return context_; }

private:
    int errorNumber_;
    std::string context_;
    mutable std::string what_;
};

}  // namespace qel
