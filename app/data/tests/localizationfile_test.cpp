// The limits every localization file from the synchronised folder is held to,
// at their edges; the dictionaries' own tests feed them the hostile files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "localizationfile.h"

namespace {

// A "string" element at the given depth, the document element being 1.
std::string stringAtDepth(int depth) {
    // Feeds parseLocalization hand-built documents at each limit and one step past it, and checks
    // the exact refusal text. It also shows which elements each LocalizationEntries mode takes,
    // and which file names localizationLanguage accepts. Refusals arrive as std::runtime_error. A
    // case passes when an accepted document meets an empty refusal, or when the thrown message
    // equals the expected one.
    std::string xml = "<resources>";
    // Depth 64 gives 62 wrappers: the root is level 1, the "g" elements fill levels 2 to 63, and
    // the string sits at 64. Depth 2 or less gives no wrappers.
    for (int i = 2; i < depth; ++i) {
        xml += "<g>";
    }
    xml += "<string name=\"k\">v</string>";
    for (int i = 2; i < depth; ++i) {
        xml += "</g>";
    }
    return xml + "</resources>";
}

struct Case {
    const char* name;
    std::string xml;
    const char* refusal;  // empty when accepted
};

TEST(LocalizationFileTest, LimitsAtTheirEdges) {
    // The literal ends in two explicit NUL bytes plus its terminator. Subtracting one from sizeof
    // drops only the terminator, so two zero bytes follow the document.
    static const char kPadded[] = "<resources><string name=\"k\">v</string></resources>\0\0";
    // The three nested strings each count this text, so the texts total one and a half times the
    // limit while the document itself stays below it.
    const std::string bigText(kMaxLocalizationBytes / 2, 'x');
    // "<resources>" and "</resources>" together take 23 bytes. The limit minus 23 spaces therefore
    // makes the document exactly the limit, and the limit minus 22 makes it one byte over.
    const std::vector<Case> cases = {
        {"64 levels", stringAtDepth(64), ""},
        {"65 levels", stringAtDepth(65), "elements nested deeper than 64"},
        {"a harmless DTD", "<!DOCTYPE resources><resources/>", "a document type declaration is not allowed"},
        {"an undeclared entity", "<resources><string name=\"k\">&e;</string></resources>",
         "undefined entity at line 1, column 28"},
        {"exactly 4 MiB", "<resources>" + std::string(kMaxLocalizationBytes - 23, ' ') + "</resources>", ""},
        {"one byte more", "<resources>" + std::string(kMaxLocalizationBytes - 22, ' ') + "</resources>",
         "larger than 4 MiB"},
        // Each nesting repeats the text in its parent's: 4 MiB of data may
        // not become 256 MiB of texts.
        {"texts repeated by nesting",
         "<resources><string name=\"a\"><string name=\"b\"><string name=\"c\">" + bigText +
             "</string></string></string></resources>",
         "texts larger than 4 MiB"},
        {"zeros after the document", std::string(kPadded, sizeof kPadded - 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseLocalization(c.xml, LocalizationEntries::StringElements);
            // Reached only when nothing was thrown, so any case that expected a refusal fails
            // here.
            EXPECT_STREQ("", c.refusal);
        } catch (const std::runtime_error& e) {
            // The message is compared verbatim, including the line and column of the entity error.
            EXPECT_STREQ(c.refusal, e.what());
        }
    }
}

TEST(LocalizationFileTest, EachDictionaryTakesItsOwnElementsInDocumentOrder) {
    const std::string xml =
        "<resources>"
        "<string name=\"outer\">A<string name=\"inner\">B</string>C</string>"
        "<item name=\"item\">&lt;b&gt; &amp; &#x263A;<![CDATA[<i>]]></item>"
        "<group><string name=\"deep\">D</string></group>"
        "<string>nameless</string>"
        "</resources>";
    // Reduces the texts to key and text pairs, so the whole order is checked in one comparison.
    const auto pairs = [](const LocalizationTexts& texts) {
        std::vector<std::pair<std::string, std::string>> list;
        for (const LocalizationText& t : texts) {
            list.emplace_back(t.key, t.text);
        }
        return list;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // String elements are taken at every depth in document order, the parent before its nested
    // child. The parent's text spans its children, and a nameless element is keyed "".
    EXPECT_EQ((Pairs{{"outer", "ABC"}, {"inner", "B"}, {"deep", "D"}, {"", "nameless"}}),
              pairs(parseLocalization(xml, LocalizationEntries::StringElements)));
    // Root children are taken whatever their name, and deeper elements are ignored. Entities, the
    // character reference and CDATA are decoded, and "group" yields an empty key with its
    // descendant's text.
    EXPECT_EQ((Pairs{{"outer", "ABC"}, {"item", "<b> & \u263A<i>"}, {"", "D"}, {"", "nameless"}}),
              pairs(parseLocalization(xml, LocalizationEntries::RootChildren)));
}

TEST(LocalizationFileTest, FileNamesGiveTheirLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"strings_en.xml", "en"}, {"strings_pt-BR.xml", "pt-BR"}, {"strings_.xml", ""},
        {"strings.xml", ""},      {"strings_r u.xml", ""},        {"strings_../x.xml", ""},
        {"Strings_ru.xml", ""},   {"strings_ru.xml.tmp", ""},     {"strings_ru.xml.5d41402a", ""},
    };
    for (const auto& c : cases) {
        // Only the exact form "strings_<language>.xml" with a non-empty language gives a language.
        // A wrong case, a space, a path separator or any suffix after ".xml" gives "".
        EXPECT_EQ(c.second, localizationLanguage(c.first)) << c.first;
    }
}

}  // namespace
