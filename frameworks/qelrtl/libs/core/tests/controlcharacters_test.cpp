/*
 * Checks replaceControls in its two modes, excerpt, and countUtf8Characters. The cases show Line
 * replacing C0 controls other than tab (ESC, BEL, LF, CR, NUL) while keeping DEL, C1 characters,
 * bidi controls and ill-formed bytes. Terminal additionally replaces DEL, UTF-8 encoded C1
 * controls, bidi override and isolate characters, and each ill-formed byte of these cases with one
 * replacement sequence. The "neighbours" case pins the edges of the replaced ranges.
 */
#include "controlcharacters.h"

#include <gtest/gtest.h>

#include <string>


namespace {

// Each replaced character becomes this same sequence whatever its byte length, so expected texts
// are built by concatenation.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(ControlCharactersTest, EachSetReplacesItsCharactersOneForOne) {
    const struct {
        const char* name;
        std::string text;
        std::string line;
        std::string terminal;
    } cases[] = {
        {"plain text and tab", "ALU 2\tOffscreen", "ALU 2\tOffscreen", "ALU 2\tOffscreen"},
        {"escape sequence", "\x1b[31mred", kReplacement + "[31mred", kReplacement + "[31mred"},
        {"title sequence", "\x1b]0;x\x07", kReplacement + "]0;x" + kReplacement, kReplacement + "]0;x" + kReplacement},
        {"line breaks", "a\nb\rc", "a" + kReplacement + "b" + kReplacement + "c",
         "a" + kReplacement + "b" + kReplacement + "c"},
        {"zero byte", std::string("a\0b", 3), "a" + kReplacement + "b", "a" + kReplacement + "b"},
        {"delete", "a\x7f", "a\x7f", "a" + kReplacement},
        {"C1 CSI and OSC", "\xC2\x9B" "31m\xC2\x9D", "\xC2\x9B" "31m\xC2\x9D", kReplacement + "31m" + kReplacement},
        {"last C1 and first after", "\xC2\x9F\xC2\xA0", "\xC2\x9F\xC2\xA0", kReplacement + "\xC2\xA0"},
        {"bidi override and isolate", "\xE2\x80\xAEtxt\xE2\x81\xA6", "\xE2\x80\xAEtxt\xE2\x81\xA6",
         kReplacement + "txt" + kReplacement},
        {"neighbours of the bidi ranges", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        {"other scripts", "\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80", "\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80",
         "\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        // A lone byte from 0x80 on could be a C1 control to an 8-bit terminal.
        {"bytes that are no UTF-8", "a\x9b" "b\xC2", "a\x9b" "b\xC2", "a" + kReplacement + "b" + kReplacement},
        {"overlong and surrogate forms", "\xC0\x9B\xED\xA0\x80", "\xC0\x9B\xED\xA0\x80",
         kReplacement + kReplacement + kReplacement + kReplacement + kReplacement},
    };
    // SCOPED_TRACE labels any failure with the case name; both modes run on the same input.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line, qel::replaceControls(c.text, qel::Controls::Line));
        EXPECT_EQ(c.terminal, qel::replaceControls(c.text, qel::Controls::Terminal));
    }
}

// Text within the limit comes back whole with its controls replaced, and longer text is cut and
// given a trailing mark. With limit 2 the two-byte characters keep four bytes, so the limit counts
// characters.
TEST(ControlCharactersTest, AnExcerptIsCutAtACharacterAndShowsNoControl) {
    EXPECT_EQ("ftp://x/index.json", qel::excerpt("ftp://x/index.json", 200));
    EXPECT_EQ("http://a" + kReplacement + "b", qel::excerpt("http://a\nb", 200));
    const std::string longText = "http://" + std::string(100 * 1024, 'a');
    const std::string cut = qel::excerpt(longText, 200);
    EXPECT_EQ(longText.substr(0, 200) + "\xE2\x80\xA6", cut);
    // Never inside a character of several bytes.
    EXPECT_EQ(std::string("\xC3\xBC\xC3\xBC") + "\xE2\x80\xA6", qel::excerpt("\xC3\xBC\xC3\xBC\xC3\xBC", 2));
}

// A zero byte counts as a character. Truncated sequences, a lone continuation byte, and overlong,
// surrogate and out-of-range forms all give npos rather than a partial count.
TEST(ControlCharactersTest, CharactersAreCountedInWellFormedUtf8Only) {
    const std::size_t none = std::string::npos;
    const struct {
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {std::string("a\0b", 3), 3},
        {"\xC3\xBC\xE7\x94\xA8\xF0\x9F\x98\x80", 3},
        {"a\xE7\x94", none},
        {"\xF0\x9F\x98", none},
        {"\x80", none},
        {"\xC0\xAF", none},
        {"\xED\xA0\x80", none},
        {"\xF4\x90\x80\x80", none},
    };
    // PrintToString makes the trace readable for texts with unprintable bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(c.characters, qel::countUtf8Characters(c.text));
    }
}

}  // namespace
