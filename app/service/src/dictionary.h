#pragma once

#include <map>
#include <string>
#include <vector>

#include "language.h"
#include "localizationfile.h"

// The back end's table of user-visible texts, one table per language, read
// from the "strings_" + code + ".xml" files. Every language's table is the
// English table with the language's own texts laid over it, so a key missing
// from a translation shows its English text and a key missing everywhere
// shows itself. No lock: built on the worker thread, then used only by the
// GUI thread.
class Dictionary {
public:
    using Table = std::map<std::string, std::string>;

    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // The embedded "localization/" files, English first.
    void loadFromResources();
    // The "strings_" + code + ".xml" files of a directory, which must exist.
    // Other names are skipped; a file the shared localization rules refuse
    // (see localizationfile.h) is logged and leaves its language as it was.
    void loadFromDirectory(const std::string& path);
    // Reads the "string" elements below the root of xmlText as the texts of
    // the language. "en" adds to the English texts, any other language
    // replaces its own. Throws std::runtime_error on a text the localization
    // rules refuse, changing nothing.
    void load(const std::string& language, const std::string& xmlText);

    // Selects a locale name ("de_DE") or a code ("pt-BR"), falling back to
    // the first code that contains its language part, then to "en".
    void setLanguage(const std::string& language);
    // The key pointer itself when no language is current or it lacks the key;
    // a text stays valid until the dictionary is changed or destroyed.
    const char* translate(const char* key) const;
    // The loaded codes in ascending byte-wise order.
    std::vector<Language> getLanguages() const;
    const std::string& currentLanguage() const { return currentLanguage_; }

private:
    void apply(const std::string& language, LocalizationTexts entries);
    void compose(const std::string& language);

    // What each language's table is built from: the texts its files gave.
    std::map<std::string, Table> ownTexts_;
    std::map<std::string, Table> languages_;
    const Table* currentTable_ = nullptr;
    std::string currentLanguage_;
};
