#pragma once

#include <exception>
#include <string>

namespace replo {
namespace detail {

// Data of a stream entry that do not match the entry's MD5.
class ChecksumError : public std::exception {
public:
    ChecksumError(const std::string& expected, const std::string& computed, const std::string& localPath)
        : message_("checksum error: " + localPath + " md5: " + computed + " expected: " + expected) {}

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace detail
}  // namespace replo
