/*
 * Tests for Dictionary, which loads string tables from XML text, from the embedded resources or
 * from a synchronised folder, then picks a language and translates keys. Each test builds a
 * Dictionary and loads one or more tables with load, loadFromResources or loadFromDirectory. It
 * then calls setLanguage before translate, because lookups go through the chosen language. Text
 * loaded directly must throw std::runtime_error when it is refused. A loaded folder must instead
 * write one captured warning line per refused file. A key no table holds comes back as itself,
 * which is how the tests tell a hit from a miss.
 */
#include "dictionary.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "../../data/tests/hostilelocalization.h"
#include "errorkeys.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace {

using Lines = std::vector<std::string>;
using Codes = std::vector<Language>;

// The codes the embedded resources hold, in the sorted order getLanguages is expected to return
// them, so whole lists can be compared with EXPECT_EQ.
const Codes kEmbeddedCodes = {"de", "en", "es-AR", "ja", "pt-BR", "ru", "zh", "zh-TW"};

// The embedded text of "Results_NA" in each language.
const std::map<std::string, std::string> kNotAvailable = {
    {"de", "k. A."},  {"en", "N/A"}, {"es-AR", "N/D"}, {"ja", "なし"},
    {"pt-BR", "N/D"}, {"ru", "Н/Д"}, {"zh", "无"},     {"zh-TW", "無"},
};

// Builds a resources document with one string element per pair, in the given order. Names and
// values go in unescaped, so callers must pass text that is already valid inside XML; a later pair
// with the same name comes after the earlier one in the document.
std::string strings(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (const auto& entry : entries) {
        xml += "  <string name=\"" + entry.first + "\">" + entry.second + "</string>\n";
    }
    return xml + "</resources>\n";
}

// translate takes a C string; this wrapper lets tests pass std::string keys such as key + part and
// compare the answer as a std::string.
std::string translated(const Dictionary& dictionary, const std::string& key) {
    return dictionary.translate(key.c_str());
}

// With nothing loaded, translate hands the key back. setLanguage writes exactly one warning and
// leaves the current language empty.
TEST(DictionaryTest, FreshDictionaryAnswersKeysAndWarnsOnSetLanguage) {
    LogCapture log;
    Dictionary dictionary;
    const char* key = "Results_NA";
    EXPECT_EQ(key, dictionary.translate(key));
    dictionary.setLanguage("de_DE");
    // LogCapture records from its construction, so this is the only line the fresh dictionary and
    // setLanguage produced.
    EXPECT_EQ((Lines{"[WARN ]: Empty dictionary"}), log.lines());
    EXPECT_EQ(key, dictionary.translate(key));
    EXPECT_EQ("", dictionary.currentLanguage());
    EXPECT_TRUE(dictionary.getLanguages().empty());
}

// The root element here is itself a string element named "root", and the text holds nested,
// repeated, nameless and non-string elements to pin what the loader collects.
TEST(DictionaryTest, StringElementsAnywhereBelowTheRootLaterOnesWinning) {
    Dictionary dictionary;
    dictionary.load("en",
                    "<string name=\"root\">not below the root"
                    "<group><deeper><string name=\"a\">first</string></deeper></group>"
                    "<string name=\"a\">second</string>"
                    "<string name=\"mixed\">A<b>B</b>C %s</string>"
                    "<string>nameless</string>"
                    "<item name=\"item\">not a string element</item>"
                    "</string>");
    dictionary.setLanguage("en");
    // Translating "root" gives the key back, so the root element is not taken as an entry; only
    // elements below it are.
    EXPECT_EQ("root", translated(dictionary, "root"));
    // Both "a" elements are collected, the nested one first in document order, and the later
    // "second" replaces it.
    EXPECT_EQ("second", translated(dictionary, "a"));
    // The text of child elements is joined into the entry ("A" + "B" + "C %s"), and the format
    // placeholder is kept as it is.
    EXPECT_EQ("ABC %s", translated(dictionary, "mixed"));
    // A string element without a name attribute is stored under the empty key.
    EXPECT_EQ("nameless", translated(dictionary, ""));
    // An item element is not collected even though it has a name, so "item" comes back as itself.
    EXPECT_EQ("item", translated(dictionary, "item"));
}

// Loading only German still lists "en" beside it, and under English a key comes back as itself
// because that English table is empty.
TEST(DictionaryTest, OneLanguageOnlyLeavesAnEmptyEnglishTable) {
    Dictionary dictionary;
    dictionary.load("de", strings({{"OK", "Gut"}}));
    dictionary.setLanguage("de");
    EXPECT_EQ("de", dictionary.currentLanguage());
    EXPECT_EQ("Gut", translated(dictionary, "OK"));
    EXPECT_EQ((Codes{"de", "en"}), dictionary.getLanguages());
    dictionary.setLanguage("en");
    EXPECT_EQ("OK", translated(dictionary, "OK"));
}

// A failed reload of a language must not disturb the table it already had, and a failed first load
// must not add its language.
TEST(DictionaryTest, MalformedTextThrowsAndKeepsTheLanguage) {
    Dictionary dictionary;
    dictionary.load("en", strings({{"OK", "OK"}, {"Back", "Back"}}));
    dictionary.load("de", strings({{"OK", "Gut"}}));
    EXPECT_THROW(dictionary.load("de", "<resources><string name=\"OK\">Kaputt</resources>"),
                 std::runtime_error);
    // The text stops inside an attribute, so parsing fails before any table for "fr" exists;
    // getLanguages below still lists only "de" and "en".
    EXPECT_THROW(dictionary.load("fr", "<resources><string name="), std::runtime_error);
    dictionary.setLanguage("de");
    EXPECT_EQ("Gut", translated(dictionary, "OK"));
    EXPECT_EQ("Back", translated(dictionary, "Back"));
    EXPECT_EQ((Codes{"de", "en"}), dictionary.getLanguages());
}

// Two ways of pulling a local file into the text, a general entity used in the element and a
// parameter entity used in the DTD. Either load throws, or whatever is stored for "k" must not
// contain the file's contents.
TEST(DictionaryTest, ExternalEntitiesAreNeverRead) {
    TempDir dir;
    const std::string secret = dir.write("secret.txt", "TOPSECRET");
    const std::string general = "<!DOCTYPE resources [<!ENTITY ext SYSTEM \"file://" + secret +
                                "\">]><resources><string name=\"k\">[&ext;]</string></resources>";
    const std::string parameter = "<!DOCTYPE resources [<!ENTITY % ext SYSTEM \"file://" + secret +
                                  "\"> %ext;]><resources><string name=\"k\">[x]</string></resources>";
    for (const std::string& xml : {general, parameter}) {
        SCOPED_TRACE(xml);
        Dictionary dictionary;
        try {
            dictionary.load("en", xml);
        } catch (const std::runtime_error&) {
            // Refusing the document is as good as skipping the entity.
        }
        dictionary.setLanguage("en");
        EXPECT_EQ(std::string::npos, translated(dictionary, "k").find("TOPSECRET"));
    }
}

// Ten levels of entities, each holding ten references to the level below. So lol9 expands to 10^9
// copies of "lol", three billion characters, and the load must throw rather than build it.
TEST(DictionaryTest, EntityExpansionBombIsRefused) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE resources [\n<!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        std::string refs;
        for (int i = 0; i < 10; ++i) {
            refs += "&lol" + std::to_string(level - 1) + ";";
        }
        xml += "<!ENTITY lol" + std::to_string(level) + " \"" + refs + "\">\n";
    }
    xml += "]>\n<resources><string name=\"k\">&lol9;</string></resources>\n";

    Dictionary dictionary;
    EXPECT_THROW(dictionary.load("en", xml), std::runtime_error);
    // The refused load adds no language, not even the empty English table a successful load would
    // bring.
    EXPECT_TRUE(dictionary.getLanguages().empty());
}

// Each test starts from the embedded tables, loaded in SetUp before the test body runs.
class EmbeddedDictionaryTest : public testing::Test {
protected:
    void SetUp() override { dictionary.loadFromResources(); }

    Dictionary dictionary;
};

TEST_F(EmbeddedDictionaryTest, SetLanguageChoosesByCodeThenByLanguagePart) {
    // Each pair is a requested locale and the code the dictionary must settle on. Examples:
    // "de_DE" gives de and "es_ES" gives es-AR by the language part, "fr_FR" gives en, "BR" gives
    // pt-BR, and the empty string gives de, the first code in the list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"de_DE", "de"}, {"pt_BR", "pt-BR"}, {"zh_CN", "zh"},    {"zh_TW", "zh-TW"}, {"fr_FR", "en"},
        {"BR", "pt-BR"}, {"", "de"},         {"es_ES", "es-AR"}, {"ja", "ja"},       {"en_US", "en"},
    };
    EXPECT_EQ(kEmbeddedCodes, dictionary.getLanguages());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Switching to Russian first means each case proves that setLanguage changed the language,
        // not that an earlier choice was left over.
        dictionary.setLanguage("ru");
        dictionary.setLanguage(c.first);
        EXPECT_EQ(c.second, dictionary.currentLanguage());
        // The translated text is checked too, so the chosen code must also be the table lookups
        // use.
        EXPECT_EQ(kNotAvailable.at(c.second), translated(dictionary, "Results_NA"));
    }
}

// Every embedded language has every English key; the English fallback for a
// key a language lacks is shown with a synchronised English file below.
TEST_F(EmbeddedDictionaryTest, KeyNoLanguageHasShowsItselfInEveryLanguage) {
    for (const Language& code : kEmbeddedCodes) {
        SCOPED_TRACE(code);
        dictionary.setLanguage(code);
        const char* missing = "NoSuchKey";
        // The same pointer is returned by name only; EXPECT_EQ compares the C strings by value
        // after conversion, so the check holds whether or not translate returns a copy.
        EXPECT_EQ(missing, dictionary.translate(missing));
    }
}

TEST_F(EmbeddedDictionaryTest, EveryErrorKeyHasDialogTexts) {
    // Every error key whose dialog the service can show; each must have both a Title and a Body
    // text in English.
    const std::vector<const char*> keys = {
        ErrorKeys::InternalError,
        ErrorKeys::AlreadyRunning,
        ErrorKeys::DatabaseError,
        ErrorKeys::DatabaseSetAside,
        ErrorKeys::DataFolderInSyncFolder,
        ErrorKeys::NetworkError,
        ErrorKeys::OutdatedDialog,
        ErrorKeys::UsernameTakenDialog,
        ErrorKeys::EmailTakenDialog,
        ErrorKeys::InvalidEmailDialog,
        ErrorKeys::InvalidCredentials,
        ErrorKeys::SyncErrorDialog,
        ErrorKeys::BenchmarkError,
        ErrorKeys::STATUS_CANNOT_CREATE_TEST,
        ErrorKeys::FocusLost,
        ErrorKeys::BatteryConnected,
        ErrorKeys::PrimaryScreen,
    };
    dictionary.setLanguage("en");
    // key and part are copied into std::string so that key + part concatenates rather than adding
    // pointers.
    for (const std::string key : keys) {
        for (const std::string part : {"Title", "Body"}) {
            // An answer equal to the key means no table has that entry.
            EXPECT_NE(key + part, translated(dictionary, key + part));
        }
    }
}

// The synchronised folder over the embedded files, as at start-up.
class SynchronizedFolderTest : public EmbeddedDictionaryTest {
protected:
    // SetUp has already loaded the embedded tables; the folder is read over them, in the same
    // order as at start-up.
    void loadFolder() { dictionary.loadFromDirectory(folder.path()); }

    TempDir folder;
};

TEST_F(SynchronizedFolderTest, BrokenPartialAndStrayEntriesLeaveTheirLanguagesAsTheyWere) {
    // What an interrupted download leaves behind.
    folder.write("strings_de.xml.5d41402abc4b2a76b9719d911017c592",
                 "<resources><string name=\"Results_NA\">ka");
    folder.write("strings_ja.xml", "<resources><string name=\"Results_NA\">壊れた</resources>");
    // One valid entry followed by a 4 MiB comment, so the file is over the limit while still being
    // well-formed XML.
    folder.write("strings_es-AR.xml", "<resources><string name=\"Results_NA\">GRANDE</string><!--" +
                                          std::string(4 * 1024 * 1024, 'x') + "--></resources>");
    // Names that differ from strings_<code>.xml by an empty code, a suffix, a blank or a capital
    // letter. None of them is loaded and none is logged, so Russian keeps its embedded text and
    // not "STRAY".
    for (const char* name :
         {"x.xml", "strings_.xml", "strings_ru.xml.tmp", "strings_r u.xml", "Strings_ru.xml"}) {
        folder.write(name, strings({{"Results_NA", "STRAY"}}));
    }
    // A directory where a language file is expected.
    Poco::File(folder.file("strings_zh.xml")).createDirectory();

    LogCapture log;
    ASSERT_NO_THROW(loadFolder());

    const Lines lines = log.lines();
    // Exactly three warnings: the ja, es-AR and zh entries. The partial download and the stray
    // names produce none.
    ASSERT_EQ(3u, lines.size());
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_EQ(0u, line.find("[WARN ]: Error parsing localization XML: " + folder.path() + "/strings_"))
            << line;
        joined += line + "\n";
    }
    EXPECT_NE(std::string::npos, joined.find("strings_ja.xml: mismatched tag at line 1")) << joined;
    EXPECT_NE(std::string::npos, joined.find("strings_es-AR.xml: larger than 4 MiB")) << joined;
    EXPECT_NE(std::string::npos, joined.find("strings_zh.xml: not a regular file")) << joined;

    // No language is added or lost, and the loop below shows each keeps its embedded "Results_NA".
    EXPECT_EQ(kEmbeddedCodes, dictionary.getLanguages());
    for (const Language& code : kEmbeddedCodes) {
        SCOPED_TRACE(code);
        dictionary.setLanguage(code);
        EXPECT_EQ(kNotAvailable.at(code), translated(dictionary, "Results_NA"));
    }
}

// What a hostile server can serve with a correct checksum. Each file is
// refused with one line naming it and why; start-up goes on with the
// embedded texts of those languages.
TEST_F(SynchronizedFolderTest, HostileFilesAreRefusedAndTheirLanguagesKeepTheEmbeddedTexts) {
    // Listed in name order, which is also the order of the sorted log lines below, since all paths
    // share the folder prefix.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"strings_de.xml", "elements nested deeper than 64"},
        {"strings_en.xml", "a document type declaration is not allowed"},
        {"strings_ru.xml", "larger than 4 MiB"},
        {"strings_zh.xml", "not a regular file"},
    };
    // 550000 levels of nesting, far past the limit of 64 named in the expected message.
    folder.write("strings_de.xml", hostile::deepLocalization(550000));
    folder.write("strings_en.xml", hostile::entityAmplification());
    folder.write("strings_ru.xml", hostile::largeLocalization());
    // A named pipe, which is not a regular file, so the loader must turn it down by its type.
    ASSERT_EQ(0, ::mkfifo(folder.file("strings_zh.xml").c_str(), 0600));

    LogCapture log;
    ASSERT_NO_THROW(loadFolder());

    Lines expected;
    for (const auto& file : refused) {
        expected.push_back("[WARN ]: Error parsing localization XML: " + folder.file(file.first) + ": " +
                           file.second);
    }
    Lines lines = log.lines();
    // The folder's files are not read in a fixed order, so the lines are sorted before comparing.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(expected, lines);
    EXPECT_EQ(kEmbeddedCodes, dictionary.getLanguages());
    for (const Language& code : kEmbeddedCodes) {
        SCOPED_TRACE(code);
        dictionary.setLanguage(code);
        EXPECT_EQ(kNotAvailable.at(code), translated(dictionary, "Results_NA"));
    }
}

// The folder adds a key through English, replaces the Japanese table with a one-entry file and
// adds French.
TEST_F(SynchronizedFolderTest, NewerEnglishReachesEveryLanguageAndAFileReplacesItsLanguage) {
    folder.write("strings_en.xml", strings({{"NewKey", "Brand new"}, {"Results_NA", "Not available"}}));
    folder.write("strings_ja.xml", strings({{"OK", "了解"}}));
    folder.write("strings_fr.xml", strings({{"Results_NA", "N/D (fr)"}}));
    loadFolder();

    // French joins the list in sorted place, between es-AR and ja.
    EXPECT_EQ((Codes{"de", "en", "es-AR", "fr", "ja", "pt-BR", "ru", "zh", "zh-TW"}),
              dictionary.getLanguages());
    for (const Language& code : dictionary.getLanguages()) {
        SCOPED_TRACE(code);
        dictionary.setLanguage(code);
        // NewKey is only in the English file, so every language answering it shows that lookups
        // fall back to the English table.
        EXPECT_EQ("Brand new", translated(dictionary, "NewKey"));
    }
    dictionary.setLanguage("de");
    // No German file was served, so German keeps its embedded text.
    EXPECT_EQ("k. A.", translated(dictionary, "Results_NA"));
    dictionary.setLanguage("en");
    EXPECT_EQ("Not available", translated(dictionary, "Results_NA"));
    dictionary.setLanguage("ja");
    EXPECT_EQ("了解", translated(dictionary, "OK"));
    // The served Japanese file replaces the whole embedded Japanese table, so a key it lacks falls
    // back to the new English text.
    EXPECT_EQ("Not available", translated(dictionary, "Results_NA"))
        << "the embedded Japanese texts are gone";
    // With a French table loaded, "fr_FR" now picks fr instead of falling back to en.
    dictionary.setLanguage("fr_FR");
    EXPECT_EQ("fr", dictionary.currentLanguage());
    EXPECT_EQ("N/D (fr)", translated(dictionary, "Results_NA"));
}

TEST_F(SynchronizedFolderTest, MissingFolderThrows) {
    // The missing folder surfaces as a Poco::Exception, not as a logged warning.
    EXPECT_THROW(dictionary.loadFromDirectory(folder.file("absent")), Poco::Exception);
}

}  // namespace
