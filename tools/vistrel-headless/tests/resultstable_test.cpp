/*
 * Tests that displayWidth counts terminal columns for UTF-8 text in several scripts, and that
 * resultsTable pads with those widths so cells line up on screen. The second test builds three
 * tests, each with an on-screen row and an "_off" variant row, and names them through a translate
 * lambda. It then checks that the "On screen" and "Offscreen" headers and every score cell start
 * at the same column. columnOf links the two tests by measuring the display width of the part of a
 * line before a cell.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "displaywidth.h"
#include "results.h"

namespace {

TEST(HeadlessDisplayWidth, WideCharactersTakeTwoColumnsAndMarksNone) {
    // CJK and fullwidth characters count two columns, combining marks and zero-width spaces count
    // none, and invalid or truncated UTF-8 counts one column per byte.
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"ALU 2", 5},
        {"テッセレーション", 16},
        {"曲面细分", 8},
        {"한국어", 6},
        {"ＡＢ", 4},
        {"Ünïcödé", 7},
        // e and a combining acute accent.
        {"e\xcc\x81", 1},
        // Zero width space.
        {"a\xe2\x80\x8b" "b", 2},
        {"\xf0\x9f\x98\x80", 2},
        // Not UTF-8: a column each.
        {"\xff\xfe", 2},
        {"\xe3\x83", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, displayWidth(c.first)) << c.first;
    }
}

// The terminal column at which `text` starts in `line`.
size_t columnOf(const std::string& line, const std::string& text) {
    const size_t at = line.find(text);
    EXPECT_NE(std::string::npos, at) << text << " not in " << line;
    // A byte offset would be wrong here: "テッセレーション" is 24 bytes but only 16 columns.
    return displayWidth(line.substr(0, at));
}

TEST(HeadlessResultsTable, JapaneseAndChineseNamesLineUpOnTheTerminal) {
    const std::map<std::string, std::string> texts = {
        {"gl_tess", "テッセレーション"}, {"gl_alu2", "ALU 2"}, {"gl_fill2", "填充率测试"}};
    // Keys with no entry come back unchanged, so nothing gets dropped.
    const Translate translate = [&](const std::string& key) {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : key;
    };
    auto row = [](const std::string& test, const std::string& variant, double score) {
        ResultRow r;
        r.testId = test + variant;
        r.variantOf = test;
        r.variantName = variant;
        r.status = 1;
        r.score = score;
        r.unit = "Frames";
        r.fps = 1.5;
        return r;
    };
    const std::vector<ResultRow> rows = {row("gl_tess", "", 45),      row("gl_tess", "_off", 7),
                                         row("gl_alu2", "", 1234),    row("gl_alu2", "_off", 12),
                                         row("gl_fill2", "", 3.25),   row("gl_fill2", "_off", 100)};
    const std::vector<std::string> lines = resultsTable(rows, {}, translate);
    // One header line plus one line per test, since each "_off" variant shares its base test's
    // line.
    ASSERT_EQ(4u, lines.size());
    // Two spaces, the widest name (16 columns), two spaces; then the widest
    // on-screen cell (21 columns) and two spaces.
    const size_t onScreen = 2 + 16 + 2;
    // For example, 20 + 21 + 2 = 43.
    const size_t offscreen = onScreen + 21 + 2;
    EXPECT_EQ(onScreen, columnOf(lines[0], "On screen"));
    EXPECT_EQ(offscreen, columnOf(lines[0], "Offscreen"));
    const std::vector<std::pair<std::string, std::string>> cells = {
        {"45 Frames (1.5 FPS)", "7 Frames (1.5 FPS)"},
        {"1234 Frames (1.5 FPS)", "12 Frames (1.5 FPS)"},
        {"3.25 Frames (1.5 FPS)", "100 Frames (1.5 FPS)"}};
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(onScreen, columnOf(lines[i + 1], cells[i].first)) << lines[i + 1];
        EXPECT_EQ(offscreen, columnOf(lines[i + 1], cells[i].second)) << lines[i + 1];
    }
}

}  // namespace
