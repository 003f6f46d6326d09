/*
 * Tests the require-check machinery. requireMessage and require_failed build the same what() text
 * from an optional message and an optional condition-and-location text. throwRequireFailed
 * assembles that location text, and the QEL_REQUIRE macros supply the condition, function, file
 * and line. In every slot shown, null and empty strings behave the same. Further tests show that
 * the macro's message expression is evaluated only on failure, that C strings, std::string and
 * format objects all serve as messages, and that long texts are not cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "format.h"
#include "require.h"

namespace {

// Each row is checked through the free function, what() of a constructed exception, and both
// accessors, which return empty strings for null input. The form depends on which texts are
// non-empty: with a message and no condition the result is just the lead followed by Msg: "boom".
TEST(RequireMessageTest, FourForms) {
    struct Case {
        const char* message;
        const char* condition;
        const char* expected;
    };
    const Case cases[] = {
        {"boom", "cond: (x) in f, file: a.cpp:#1",
         "Required condition not met. Msg: \"boom\", cond: (x) in f, file: a.cpp:#1"},
        {nullptr, "cond: (x) in f, file: a.cpp:#1",
         "Required condition not met, cond: (x) in f, file: a.cpp:#1"},
        {"", "cond: (x) in f, file: a.cpp:#1", "Required condition not met, cond: (x) in f, file: a.cpp:#1"},
        {"boom", nullptr, "Required condition not met. Msg: \"boom\""},
        {"boom", "", "Required condition not met. Msg: \"boom\""},
        {nullptr, nullptr, "Required condition not met."},
        {"", "", "Required condition not met."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qel::requireMessage(c.message, c.condition), c.expected);
        const qel::require_failed e(c.message, c.condition);
        EXPECT_STREQ(e.what(), c.expected);
        EXPECT_EQ(e.message(), c.message ? c.message : "");
        EXPECT_EQ(e.conditionText(), c.condition ? c.condition : "");
    }
}

TEST(ThrowRequireFailedTest, BuildsConditionAndLocation) {
    try {
        // The condition is wrapped as 'cond: (X) in F, file: PATH:#LINE' and the message passes
        // through unchanged.
        qel::throwRequireFailed("!res", "/src/mutex.cpp", 48, "lock", "pthread_mutex_lock returned 22");
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.conditionText(), "cond: (!res) in lock, file: /src/mutex.cpp:#48");
        EXPECT_STREQ(e.what(),
                     "Required condition not met. Msg: \"pthread_mutex_lock returned 22\", "
                     "cond: (!res) in lock, file: /src/mutex.cpp:#48");
        // Returning from the catch skips the FAIL below, which is reached only when nothing was
        // thrown.
        return;
    }
    FAIL() << "no exception";
}

// Runs a check inside a named function so that the function name is known.
int checkPositiveLine = 0;
void checkPositive(int value) {
    // Records the line of the macro below, so the expected text needs no hard-coded number that
    // edits would shift.
    checkPositiveLine = __LINE__ + 1;
    QEL_REQUIRE(value > 0);
}

// One template takes a C string, std::string or format object, and every instance reports the same
// function name in the condition text.
template <typename Message>
void checkPositiveWithMessage(int value, const Message& message) {
    QEL_REQUIRE_MSG(value > 0, message);
}

// Returns what() of the require_failed that f throws, or "no exception". The lambdas below capture
// nothing, so they convert to this plain function pointer.
std::string whatOf(void (*f)()) {
    try {
        f();
    } catch (const qel::require_failed& e) {
        return e.what();
    }
    return "no exception";
}

TEST(RequireMacroTest, PassesConditionFunctionFileAndLine) {
    try {
        checkPositive(0);
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        const std::string expected =
            std::string("Required condition not met, cond: (value > 0) in checkPositive, file: ") + __FILE__ +
            ":#" + std::to_string(checkPositiveLine);
        EXPECT_EQ(e.what(), expected);
        // The message-less macro leaves message() empty, giving the form without "Msg".
        EXPECT_TRUE(e.message().empty());
    }
    EXPECT_NO_THROW(checkPositive(1));
}

TEST(RequireMacroTest, AcceptsEveryMessageForm) {
    const std::string prefix = "Required condition not met. Msg: \"";
    const std::string suffix = "\", cond: (value > 0) in checkPositiveWithMessage, file: ";
    // Only prefixes are compared, because the file and line follow the suffix.
    EXPECT_EQ(whatOf([] { checkPositiveWithMessage(0, "plain"); }).rfind(prefix + "plain" + suffix, 0), 0u);
    EXPECT_EQ(
        whatOf([] { checkPositiveWithMessage(0, std::string("std")); }).rfind(prefix + "std" + suffix, 0),
        0u);
    EXPECT_EQ(whatOf([] {
                  // format with %s takes a signed and an unsigned integer and renders them as n=-3
                  // u=7.
                  checkPositiveWithMessage(0, qel::format("n=%s u=%s") % -3 % 7u);
              }).rfind(prefix + "n=-3 u=7" + suffix, 0),
              0u);
    // An empty message gives the form without "Msg".
    EXPECT_EQ(
        whatOf([] {
            checkPositiveWithMessage(0, "");
        }).rfind("Required condition not met, cond: (value > 0) in checkPositiveWithMessage, file: ", 0),
        0u);
}

// The message lambda counts its calls: built stays 0 after the passing check and becomes 1 after
// the failing one, so the message is built only when the condition is false.
TEST(RequireMacroTest, MessageIsBuiltOnlyWhenTheCheckFails) {
    int built = 0;
    auto message = [&built] {
        ++built;
        return std::string("expensive");
    };
    QEL_REQUIRE_MSG(built == 0, message());
    EXPECT_EQ(built, 0);
    EXPECT_THROW(QEL_REQUIRE_MSG(built != 0, message()), qel::require_failed);
    EXPECT_EQ(built, 1);
}

// Inputs of 5000, 3000 and about 4000 characters show that condition, file and message come
// through whole in both accessors and in what().
TEST(RequireMacroTest, LongTextsAreKeptWhole) {
    const std::string message(5000, 'm');
    const std::string condition(3000, 'c');
    const std::string file = "/" + std::string(4000, 'f') + ".cpp";
    try {
        qel::throwRequireFailed(condition.c_str(), file.c_str(), 7, "fn", message.c_str());
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        const std::string where = "cond: (" + condition + ") in fn, file: " + file + ":#7";
        EXPECT_EQ(e.conditionText(), where);
        EXPECT_EQ(e.message(), message);
        EXPECT_EQ(std::string(e.what()), "Required condition not met. Msg: \"" + message + "\", " + where);
    }
}

}  // namespace
