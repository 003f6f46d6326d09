/*
 * Tests two non-owning text views: substring, a begin-end range of characters, and cstring, a view
 * of NUL-terminated text taken from a C string or a std::string. Substring slices clamp their
 * counts to the range and keep their begin pointers inside the source, and a reversed range fails
 * a require check. The ordering tests pin a difference: substring against a C string compares
 * bytes as signed, while substring against substring and every cstring comparison shown compare
 * them unsigned. Other tests cover cstring's empty and null forms, front and back on empty text,
 * and copies of an owning cstring that borrow its buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "cstring.h"
#include "require.h"
#include "substring.h"

namespace {

using qel::cstring;
using qel::substring;

// One shared array, so expected begin pointers can be written as offsets into it.
const char kHello[] = "hello";

TEST(SubstringTest, SlicesStayInsideTheRange) {
    const substring s(kHello, 5);
    struct Case {
        const char* name;
        substring result;
        const char* expected;
        const char* begin;
    };
    // Oversized counts clamp: left(9) and right(9) give the whole text, dropLeft(9) leaves an
    // empty range at kHello + 5, and mid(7,1) starts past the end but is pinned there too. mid(1,
    // SIZE_MAX) gives "ello", so start plus count does not wrap to a short range.
    const Case cases[] = {
        {"left(0)", s.left(0), "", kHello},
        {"left(2)", s.left(2), "he", kHello},
        {"left(9)", s.left(9), "hello", kHello},
        {"right(2)", s.right(2), "lo", kHello + 3},
        {"right(9)", s.right(9), "hello", kHello},
        {"dropLeft(2)", s.dropLeft(2), "llo", kHello + 2},
        {"dropLeft(5)", s.dropLeft(5), "", kHello + 5},
        {"dropLeft(9)", s.dropLeft(9), "", kHello + 5},
        {"dropRight(2)", s.dropRight(2), "hel", kHello},
        {"dropRight(9)", s.dropRight(9), "", kHello},
        {"mid(1,3)", s.mid(1, 3), "ell", kHello + 1},
        {"mid(2,100)", s.mid(2, 100), "llo", kHello + 2},
        {"mid(7,1)", s.mid(7, 1), "", kHello + 5},
        {"mid(1,SIZE_MAX)", s.mid(1, SIZE_MAX), "ello", kHello + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.str(), c.expected) << c.name;
        // Comparing begin() shows that the slice points into kHello rather than into a copy.
        EXPECT_EQ(c.result.begin(), c.begin) << c.name;
    }
}

TEST(SubstringTest, ReversedRangeFailsTheRequireCheck) {
    try {
        // A begin after the end fails the b <= e check in the constructor, and assign applies the
        // same check.
        substring bad(kHello + 3, kHello + 1);
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.conditionText().rfind("cond: (b <= e) in substring, file: ", 0), 0u) << e.what();
        EXPECT_TRUE(e.message().empty());
    }
    substring s;
    try {
        s.assign(kHello + 3, kHello + 1);
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.conditionText().rfind("cond: (b <= e) in assign, file: ", 0), 0u) << e.what();
    }
    // A valid assign still works after the refused one.
    s.assign(kHello + 1, kHello + 3);
    EXPECT_EQ(s.str(), "el");
}

TEST(SubstringTest, EqualityWithCStringNeedsTheSameEnd) {
    const substring hel(kHello, 3);
    // Equality with a C string also needs the C string to end where the range ends, as the "hello"
    // line shows.
    EXPECT_TRUE(hel == "hel");
    EXPECT_FALSE(hel == "hello");  // the C string continues after the range
    EXPECT_FALSE(hel == "he");
    EXPECT_TRUE(substring() == "");
    EXPECT_TRUE(substring(kHello, size_t(0)) == "");
    EXPECT_FALSE(substring() == "a");
    EXPECT_TRUE(hel == substring("hel", 3));
    EXPECT_FALSE(hel == substring("help", 4));
}

TEST(SubstringTest, OrderAgainstCStringIsSignedButAgainstSubstringUnsigned) {
    // 0xE9 has its top bit set, so it sorts below 'a' as a signed byte and above it as an unsigned
    // one, which puts it on opposite sides of 'a' in the two kinds of comparison.
    const char e9[] = "\xE9";
    const substring high(e9, 1);
    const substring a("a", 1);
    EXPECT_TRUE(high < "a");
    EXPECT_FALSE(high > "a");
    EXPECT_TRUE(a < high);
    EXPECT_FALSE(high < a);

    const substring ab("ab", 2);
    EXPECT_TRUE(a < "ab");  // proper prefix of the C string is the lesser
    EXPECT_TRUE(ab > "a");  // the C string is a proper prefix of the range
    EXPECT_TRUE(a < ab);    // tie on the common part: shorter first
    EXPECT_TRUE(a <= ab);
    EXPECT_TRUE(ab <= ab);
    EXPECT_FALSE(ab < ab);
    // An empty range sorts before any non-empty text and equals "".
    EXPECT_TRUE(substring() < "x");
    EXPECT_TRUE(substring() <= "");
    EXPECT_TRUE(substring() >= "");
    EXPECT_FALSE(substring() < "");
}

TEST(SubstringTest, CopiesOutItsCharacters) {
    const std::string source = "abcdef";
    // The substring views source's characters, and source outlives s.
    const substring s = substring(source).mid(1, 3);
    std::string target = "previous content";
    // copyTo replaces target's previous content rather than appending to it.
    s.copyTo(target);
    EXPECT_EQ(target, "bcd");
    const std::string converted = s;
    EXPECT_EQ(converted, "bcd");
}

TEST(CstringTest, CStringAndStdStringViewsCompareEqual) {
    const std::string abc = "abc";
    const cstring fromC("abc");
    const cstring fromStd(abc);
    EXPECT_TRUE(fromC == fromStd);
    EXPECT_TRUE(fromC == abc);
    EXPECT_TRUE(fromStd == "abc");
    EXPECT_FALSE(fromC == "ab");
    EXPECT_EQ(fromStd.c_str(), abc.c_str());  // no copy
    EXPECT_EQ(fromC.length(), 3u);
    EXPECT_EQ(fromC.end() - fromC.begin(), 3);
    EXPECT_EQ(fromC.str(), "abc");
    EXPECT_EQ(fromC.front(), 'a');
    EXPECT_EQ(fromStd.back(), 'c');
}

TEST(CstringTest, DefaultIsEmpty) {
    const cstring empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_TRUE(empty == "");
    // A null C string gives the same empty view as the default constructor.
    const cstring fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
}

TEST(CstringTest, OrdersBytesUnsignedWithPrefixFirst) {
    const cstring ab("ab");
    EXPECT_TRUE(ab < "abc");
    EXPECT_TRUE(ab < std::string("b"));
    EXPECT_FALSE(ab < "ab");
    EXPECT_TRUE(ab > "a");
    EXPECT_TRUE(cstring("\xE9") > "a");  // unsigned, unlike substring against a C string
    EXPECT_TRUE(cstring("a") < cstring("\xE9"));
    EXPECT_FALSE(ab > std::string("ab"));
}

// A view from a C string checks emptiness with require, while a view over std::string throws
// std::out_of_range instead.
TEST(CstringTest, FrontAndBackOfEmptyText) {
    const cstring emptyC("");
    try {
        emptyC.front();
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.message(), "cstring::front() called on empty string");
        EXPECT_EQ(e.conditionText().rfind("cond: (c != 0) in front, file: ", 0), 0u) << e.what();
    }
    try {
        emptyC.back();
        FAIL() << "no exception";
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(e.message(), "cstring::back() called on empty string");
        EXPECT_EQ(e.conditionText().rfind("cond: (l != 0) in back, file: ", 0), 0u) << e.what();
    }
    const std::string none;
    const cstring emptyStd(none);
    EXPECT_THROW(emptyStd.front(), std::out_of_range);
    EXPECT_THROW(emptyStd.back(), std::out_of_range);
    EXPECT_THROW(emptyStd.at(0), std::out_of_range);
    EXPECT_EQ(cstring(std::string("xyz")).at(2), 'z');
}

// Copies and assignments of an owning cstring view the owner's buffer and own nothing, so
// destroying them leaves the owner's text intact.
TEST(CstringTest, CopyOfOwningViewBorrows) {
    cstring owner(std::string("owned text"));
    {
        cstring copy(owner);
        EXPECT_EQ(copy.c_str(), owner.c_str());
        cstring assigned;
        assigned = owner;
        EXPECT_EQ(assigned.c_str(), owner.c_str());
    }
    // Destroying the copies left the owner's string alone.
    EXPECT_EQ(owner.str(), "owned text");
    // Self-assignment must not free the owned string it is about to borrow.
    cstring& self = owner;
    owner = self;
    EXPECT_EQ(owner.str(), "owned text");
}

TEST(CstringTest, EqualsIgnoreCase) {
    EXPECT_TRUE(cstring("Content-Length").equalsIgnoreCase("content-length"));
    EXPECT_FALSE(cstring("abc").equalsIgnoreCase("abd"));
    // Case is ignored character by character, but a length difference still makes the texts
    // unequal.
    EXPECT_FALSE(cstring("abc").equalsIgnoreCase("ab"));
}

}  // namespace
