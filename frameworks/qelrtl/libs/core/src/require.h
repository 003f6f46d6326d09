#pragma once

#include <exception>
#include <string>

#include "format.h"

namespace qel {

// Thrown when a required condition does not hold.
class require_failed : public std::exception {
public:
    // Both may be null.
    require_failed(const char* message, const char* conditionText);
    ~require_failed() override;

    const char* what() const noexcept override;
    const std::string& message() const { return message_; }
    const std::string& conditionText() const { return conditionText_; }

private:
    std::string what_;
    std::string message_;
    std::string conditionText_;
};

// The what() text of require_failed for a message and a condition text,
// either of which may be null or empty.
std::string requireMessage(const char* message, const char* conditionText);

// Throws require_failed for the condition; message may be null.
[[noreturn]] void throwRequireFailed(const char* condition, const char* file, int line, const char* function,
                                     const char* message);
[[noreturn]] void throwRequireFailed(const char* condition, const char* file, int line, const char* function,
                                     const std::string& message);
[[noreturn]] void throwRequireFailed(const char* condition, const char* file, int line, const char* function,
                                     const format& message);

}  // namespace qel

// The message expression is evaluated only when the condition fails.
#define QEL_REQUIRE(cond)                                                            \
    do {                                                                             \
        if (!(cond)) {                                                               \
            ::qel::throwRequireFailed(#cond, __FILE__, __LINE__, __func__, nullptr); \
        }                                                                            \
    } while (0)

#define QEL_REQUIRE_MSG(cond, message)                                                 \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            ::qel::throwRequireFailed(#cond, __FILE__, __LINE__, __func__, (message)); \
        }                                                                              \
    } while (0)
