// The localization files are hand-edited data that both dictionaries trust
// blindly: a malformed file aborts start-up, a lost placeholder drops the
// detail of an error message, and a missing English key shows the raw key.
#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Node.h>
#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the shipped localization files against the rules their readers rely on. Each language
// file is parsed with the Poco DOM into key and text entries. Those entries are then compared
// within the file, against the English file, against the list of keys the program looks up, and
// against the folder's contents. The per-language tests run once for each code in kLanguages, so
// that list also fixes exactly which files the folder may hold. parseFile reports through gtest
// assertions, so every caller wraps it in ASSERT_NO_FATAL_FAILURE to stop on a file that did not
// parse.
const std::vector<std::string> kLanguages = {"de", "en", "es-AR", "ja", "pt-BR", "ru", "zh", "zh-TW"};
const std::string kBom = "\xEF\xBB\xBF";
const std::string kXmlDeclaration = "<?xml";

struct Entry {
    std::string key;
    std::string text;
};

// For example "pt-BR" gives "<dir>/strings_pt-BR.xml", which is the same pattern the folder test
// expects.
std::string filePath(const std::string& language) {
    return std::string(VISTREL_LOCALIZATION_DIR) + "/strings_" + language + ".xml";
}

// Reads the file unchanged in binary mode, so the byte order mark test sees the first bytes
// exactly as stored. A file that cannot be opened yields an empty string rather than an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Also true for an empty string, since all_of over no characters is true. Taking the byte as
// unsigned char keeps isspace defined for bytes above 127.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The readers take every child element of the root as an entry and its whole
// text content as the translation, so anything else in a file is a fault.
void parseFile(const std::string& language, std::vector<Entry>* entries) {
    const std::string bytes = readBytes(filePath(language));
    // ASSERT and FAIL here return only from parseFile, not from the test, which is why callers
    // wrap it.
    ASSERT_FALSE(bytes.empty()) << filePath(language);

    Poco::AutoPtr<Poco::XML::Document> document;
    try {
        Poco::XML::DOMParser parser;
        document = parser.parseString(bytes);
    } catch (const Poco::Exception& e) {
        // FAIL returns at once, so the null document below is never dereferenced after a parse
        // error.
        FAIL() << language << ": " << e.displayText();
    }

    Poco::XML::Element* root = document->documentElement();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->nodeName(), "resources");

    // Only the root's direct children are walked. Whitespace text between elements is allowed,
    // comments and other node types are skipped, and an element is still recorded after its name
    // check fails.
    for (Poco::XML::Node* node = root->firstChild(); node != nullptr; node = node->nextSibling()) {
        if (node->nodeType() == Poco::XML::Node::TEXT_NODE) {
            EXPECT_TRUE(isBlank(node->nodeValue()))
                << language << ": stray text '" << node->nodeValue() << "'";
            continue;
        }
        if (node->nodeType() != Poco::XML::Node::ELEMENT_NODE) {
            continue;
        }
        auto* element = static_cast<Poco::XML::Element*>(node);
        EXPECT_EQ(element->nodeName(), "string") << language;
        EXPECT_TRUE(element->hasAttribute("name")) << language << ": element without a name";
        // innerText would fold a nested element's text into the translation, so markup meant for
        // display has to be written escaped.
        for (Poco::XML::Node* child = element->firstChild(); child != nullptr; child = child->nextSibling()) {
            EXPECT_NE(child->nodeType(), Poco::XML::Node::ELEMENT_NODE)
                << language << ": markup inside '" << element->getAttribute("name") << "' must be escaped";
        }
        // innerText gathers all text under the element. An element without a name is still pushed,
        // and the key test then reports its empty key.
        entries->push_back({element->getAttribute("name"), element->innerText()});
    }
}

// A later duplicate key overwrites the earlier one here; duplicates themselves are reported by the
// per-file test for "en".
std::map<std::string, std::string> englishTexts() {
    std::vector<Entry> entries;
    parseFile("en", &entries);
    std::map<std::string, std::string> texts;
    for (const Entry& entry : entries) {
        texts[entry.key] = entry.text;
    }
    return texts;
}

// Every "%" matters: the user interface fills arguments only while a text
// still holds one, so a stray or missing one shifts or drops an argument.
std::multiset<std::string> placeholders(const std::string& text) {
    // Matches "%%", a positional "%1$s", a plain "%s", or a lone "%" with nothing recognised after
    // it. For "Saved %1$s (100%%)" the result is {"%%", "%1$s"}.
    static const std::regex pattern(R"(%(%|\d+\$s|s)?)");
    // A multiset keeps counts but not order. A translation may therefore reorder positional
    // placeholders, while "%s %s" against "%s" still fails.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        found.insert(it->str());
    }
    return found;
}

class LocalizationFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LocalizationFileTest, IsWellFormedWithOneNonEmptyTextPerKey) {
    std::vector<Entry> entries;
    ASSERT_NO_FATAL_FAILURE(parseFile(GetParam(), &entries));
    EXPECT_FALSE(entries.empty());

    std::set<std::string> keys;
    for (const Entry& entry : entries) {
        EXPECT_FALSE(entry.key.empty()) << "empty key";
        EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate key " << entry.key;
        EXPECT_FALSE(isBlank(entry.text)) << "empty text for " << entry.key;
    }
}

TEST_P(LocalizationFileTest, StartsWithByteOrderMarkUnlessEnglish) {
    const std::string bytes = readBytes(filePath(GetParam()));
    // For "de" the file must start with the three BOM bytes and then "<?xml", eight bytes in all.
    // For "en" it must start with just the five bytes of "<?xml".
    const std::string expectedStart = (GetParam() == "en" ? "" : kBom) + kXmlDeclaration;
    EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart);
}

TEST_P(LocalizationFileTest, TranslatesOnlyEnglishKeysWithTheSamePlaceholders) {
    std::map<std::string, std::string> english;
    // englishTexts carries on after a fatal failure inside parseFile and returns what it has, so
    // this wrapper is what stops the test.
    ASSERT_NO_FATAL_FAILURE(english = englishTexts());
    std::vector<Entry> entries;
    ASSERT_NO_FATAL_FAILURE(parseFile(GetParam(), &entries));

    for (const Entry& entry : entries) {
        const auto found = english.find(entry.key);
        if (found == english.end()) {
            ADD_FAILURE() << entry.key << " is not in the English file";
            continue;
        }
        EXPECT_EQ(placeholders(entry.text), placeholders(found->second)) << entry.key << ": " << entry.text;
    }
}

// A key that a language lacks falls back to the English text, so a page in
// that language shows one English line among its own.
TEST_P(LocalizationFileTest, TranslatesEveryEnglishKey) {
    std::map<std::string, std::string> english;
    ASSERT_NO_FATAL_FAILURE(english = englishTexts());
    std::vector<Entry> entries;
    ASSERT_NO_FATAL_FAILURE(parseFile(GetParam(), &entries));
    std::set<std::string> translated;
    for (const Entry& entry : entries) {
        translated.insert(entry.key);
    }
    std::vector<std::string> missing;
    for (const auto& text : english) {
        if (translated.count(text.first) == 0) {
            missing.push_back(text.first);
        }
    }
    // gtest streams the message only when the expectation fails, so missing.front() is reached
    // only with a non-empty vector.
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys untranslated, the first: " << missing.front();
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    // Parameter names may hold only letters, digits and underscores, so "zh-TW" is reported as
    // "zh_TW".
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizationFileTest, ::testing::ValuesIn(kLanguages), testName);

TEST(LocalizationKeysTest, EnglishHoldsEveryKeyTheProgramLooksUp) {
    std::map<std::string, std::string> english;
    ASSERT_NO_FATAL_FAILURE(english = englishTexts());

    std::ifstream list(VISTREL_LOCALIZATION_KEYS);
    ASSERT_TRUE(list.is_open()) << VISTREL_LOCALIZATION_KEYS;
    std::set<std::string> listed;
    std::string line;
    while (std::getline(list, line)) {
        // A line is used exactly as read, so any trailing spaces become part of the key that is
        // looked up.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        EXPECT_TRUE(listed.insert(line).second) << "listed twice: " << line;
        EXPECT_EQ(english.count(line), 1u) << "missing from the English file: '" << line << "'";
    }
    EXPECT_FALSE(listed.empty());
}

TEST(LocalizationFolderTest, HoldsExactlyTheEightLanguages) {
    std::set<std::string> found;
    // Every entry counts, including subfolders and stray backup or temporary files, so the set
    // must equal the eight expected names exactly.
    for (const auto& entry : std::filesystem::directory_iterator(VISTREL_LOCALIZATION_DIR)) {
        found.insert(entry.path().filename().string());
    }
    std::set<std::string> expected;
    for (const std::string& language : kLanguages) {
        expected.insert("strings_" + language + ".xml");
    }
    EXPECT_EQ(found, expected);
}

}  // namespace
