/*
 * Builds and throws require_failed, the exception behind the QEL_REQUIRE checks.
 * throwRequireFailed folds the condition, function, file and line into one condition text. The
 * exception's constructor then combines that text with the optional message into its what() text
 * once, and keeps both parts separately as well. Null parts become empty strings.
 */
#include "require.h"

#include <string>

namespace qel {

namespace {

bool present(const char* s) {
    return s && *s;
}

const char* orEmpty(const char* s) {
    return s ? s : "";
}

}  // namespace

require_failed::require_failed(const char* message, const char* conditionText)
    : what_(requireMessage(message, conditionText)),
      message_(orEmpty(message)),
      conditionText_(orEmpty(conditionText)) {}

require_failed::~require_failed() = default;

const char* require_failed::what() const noexcept {
    return what_.c_str();
}

// Built by concatenation so that no message, path or condition is ever cut.
std::string requireMessage(const char* message, const char* conditionText) {
    // present() treats null and empty alike, which gives three shapes. Message "x" with condition
    // "c" yields Required condition not met. Msg: "x", c. A condition alone yields Required
    // condition not met, c. Neither yields the sentence with a final period.
    const bool hasMessage = present(message);
    const bool hasCondition = present(conditionText);
    std::string text = "Required condition not met";
    if (hasMessage) {
        text += ". Msg: \"";
        text += message;
        text += "\"";
        if (hasCondition) {
            text += ", ";
            text += conditionText;
        }
    } else if (hasCondition) {
        text += ", ";
        text += conditionText;
    } else {
        text += ".";
    }
    return text;
}

void throwRequireFailed(const char* condition, const char* file, int line, const char* function,
                        const char* message) {
    std::string where = "cond: (";
    where += orEmpty(condition);
    where += ") in ";
    where += orEmpty(function);
    where += ", file: ";
    where += orEmpty(file);
    where += ":#";
    where += std::to_string(line);
    throw require_failed(message, where.c_str());
}

void throwRequireFailed(const char* condition, const char* file, int line, const char* function,
                        const std::string& message) {
    // The string and format overloads both end in the const char* one, so every route builds the
    // same text.
    throwRequireFailed(condition, file, line, function, message.c_str());
}

void throwRequireFailed(const char* condition, const char* file, int line, const char* function,
                        const format& message) {
    throwRequireFailed(condition, file, line, function, message.str());
}

}  // namespace qel
