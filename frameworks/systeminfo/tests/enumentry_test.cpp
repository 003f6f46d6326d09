/*
 * Tests enumToString over tables of name and value rows that end in a row with a null name. The
 * lookup gives the name of the first row whose value matches, and otherwise the value in decimal.
 * A small table with aliases checks which row wins and that the end row is never matched. Both EGL
 * error tables are also checked to give the same name for each listed code, and the same decimal
 * text for the code just past them.
 */
#include "enumentry.h"

#include <gtest/gtest.h>

#include "eglnames.h"

namespace {

// Two rows share 7, so the first row must win. The end row's value is 0, so looking up 0 shows the
// end row is never taken as a match.
const sysinf::EnumEntry kAliases[] = {
    {"FIRST", 7},
    {"SECOND", 7},
    {"OTHER", -3},
    {nullptr, 0},
};

TEST(EnumToString, FirstMatchingRowWinsAndUnknownValuesAreDecimal) {
    EXPECT_EQ("FIRST", sysinf::enumToString(kAliases, 7));
    EXPECT_EQ("OTHER", sysinf::enumToString(kAliases, -3));
    EXPECT_EQ("-1001", sysinf::enumToString(kAliases, -1001));
    // The terminating row's value is not a name.
    EXPECT_EQ("0", sysinf::enumToString(kAliases, 0));

    // A table holding only the end row gives every value as decimal; for example 0x3000 gives
    // "12288".
    const sysinf::EnumEntry empty[] = {{nullptr, 0}};
    EXPECT_EQ("12288", sysinf::enumToString(empty, 0x3000));
}

TEST(EglErrorNames, EveryCodeHasItsName) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0x3000, "EGL_SUCCESS"},       {0x3001, "EGL_NOT_INITIALIZED"},     {0x3002, "EGL_BAD_ACCESS"},
        {0x3003, "EGL_BAD_ALLOC"},     {0x3004, "EGL_BAD_ATTRIBUTE"},       {0x3005, "EGL_BAD_CONFIG"},
        {0x3006, "EGL_BAD_CONTEXT"},   {0x3007, "EGL_BAD_CURRENT_SURFACE"}, {0x3008, "EGL_BAD_DISPLAY"},
        {0x3009, "EGL_BAD_MATCH"},     {0x300A, "EGL_BAD_NATIVE_PIXMAP"},   {0x300B, "EGL_BAD_NATIVE_WINDOW"},
        {0x300C, "EGL_BAD_PARAMETER"}, {0x300D, "EGL_BAD_SURFACE"},         {0x300E, "EGL_CONTEXT_LOST"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, sysinf::enumToString(sysinf::eglErrorNames, c.code)) << c.code;
        EXPECT_EQ(c.name, sysinf::enumToString(sysinf::eglContextErrorNames, c.code)) << c.code;
    }
    EXPECT_EQ("12303", sysinf::enumToString(sysinf::eglErrorNames, 0x300F));
    EXPECT_EQ("12303", sysinf::enumToString(sysinf::eglContextErrorNames, 0x300F));
}

}  // namespace
