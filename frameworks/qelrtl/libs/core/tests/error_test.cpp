/*
 * Checks the error helpers. errnoString renders strerror text followed by the number in
 * parentheses. Error collects a message and an errno code, and clear() empties it but keeps the
 * code. The shared throwOnError object records nothing. SystemError builds its what() text from
 * the errno text, then the context.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "error.h"

namespace {

// Builds the expected errnoString text from strerror directly, so errnoText(2) is strerror(2)
// followed by " (errno = 2)".
std::string errnoText(int n) {
    return std::string(std::strerror(n)) + " (errno = " + std::to_string(n) + ")";
}

TEST(ErrnoStringTest, TextThenNumber) {
    EXPECT_EQ(qel::errnoString(2), errnoText(2));
    EXPECT_EQ(qel::errnoString(ENOENT), std::string(std::strerror(ENOENT)) + " (errno = 2)");
    // A negative number still goes through strerror and keeps its sign inside the parentheses.
    EXPECT_EQ(qel::errnoString(-7), errnoText(-7));
}

TEST(ErrorTest, RecordsAndClears) {
    qel::Error err;
    EXPECT_FALSE(err.isSet());
    EXPECT_EQ(err.code(), 0);

    err.set("bad input");
    EXPECT_TRUE(err.isSet());
    EXPECT_EQ(err.message(), "bad input");
    // A plain message leaves the code at its previous value, here still 0.
    EXPECT_EQ(err.code(), 0);

    err.setErrno(2);
    EXPECT_TRUE(err.isSet());
    EXPECT_EQ(err.code(), 2);
    EXPECT_EQ(err.message(), errnoText(2));

    // The two-argument form puts the context first, then ", ", then the errno text.
    err.setErrno("failed: fclose()", 2);
    EXPECT_EQ(err.code(), 2);
    EXPECT_EQ(err.message(), "failed: fclose(), " + errnoText(2));

    // clear keeps the code of the last errno failure.
    err.clear();
    EXPECT_FALSE(err.isSet());
    EXPECT_TRUE(err.message().empty());
    EXPECT_EQ(err.code(), 2);

    // A later set() keeps the code 2 kept by clear(), just as the first set() kept 0.
    err.set(std::string("std text"));
    EXPECT_EQ(err.message(), "std text");
    EXPECT_EQ(err.code(), 2);
}

TEST(ErrorTest, ThrowOnErrorIsNeverChanged) {
    // Each of these calls returns without throwing, since nothing here catches, and afterwards the
    // object still reads as unset with code 0.
    qel::throwOnError.set("x");
    qel::throwOnError.setErrno(5);
    qel::throwOnError.setErrno("ctx", 9);
    qel::throwOnError.clear();
    EXPECT_FALSE(qel::throwOnError.isSet());
    EXPECT_TRUE(qel::throwOnError.message().empty());
    EXPECT_EQ(qel::throwOnError.code(), 0);
}

TEST(SystemErrorTest, ErrnoTextThenContext) {
    // The order is the reverse of Error::setErrno: errno text first, then ", " and the context.
    const qel::SystemError withContext(2, "failed: fclose()");
    EXPECT_EQ(std::string(withContext.what()), errnoText(2) + ", failed: fclose()");
    EXPECT_EQ(withContext.what(), withContext.what());  // built once and kept
    EXPECT_EQ(withContext.errorNumber(), 2);
    EXPECT_EQ(withContext.context(), "failed: fclose()");

    const qel::SystemError noContext(ENOSPC, "");
    // An empty context drops the ", " separator entirely.
    EXPECT_EQ(std::string(noContext.what()), errnoText(ENOSPC));

    try {
        throw qel::SystemError(EACCES, std::string("failed: fopen()"));
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), errnoText(EACCES) + ", failed: fopen()");
    }
}

TEST(SystemErrorTest, KeepsItsOwnCopyOfTheContext) {
    std::string context = "failed: read()";
    const qel::SystemError e(EIO, context);
    // Changing the caller's string after construction does not reach the exception's text.
    context = "changed";
    EXPECT_EQ(std::string(e.what()), errnoText(EIO) + ", failed: read()");
}

}  // namespace
