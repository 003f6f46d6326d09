/*
 * Keeps user-visible texts per language, loaded from embedded resources or from a directory. Both
 * loaders put English first and pass each file through apply, which stores the language's own
 * texts in ownTexts_ and rebuilds the merged tables in languages_ with compose. setLanguage then
 * points currentTable_ at one merged table, and translate looks keys up in it.
 */
#include "dictionary.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <Poco/DirectoryIterator.h>

#include "embeddedfiles.h"
#include "localizationfile.h"
#include "log.h"

namespace {

const char kEnglish[] = "en";
const char kResourceFolder[] = "localization/";

}  // namespace

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;

void Dictionary::loadFromResources() {
    std::vector<std::pair<std::string, int>> files;
    const size_t folder = std::strlen(kResourceFolder);
    for (int index = 0; index < getEmbeddedResourceCount(); ++index) {
        const std::string name = getEmbeddedResourceName(index);
        // Only names under the resource folder count; of those, a name in which
        // localizationLanguage finds no code is skipped.
        if (name.compare(0, folder, kResourceFolder) != 0) {
            continue;
        }
        std::string code = localizationLanguage(name.substr(folder));
        if (code.empty()) {
            continue;
        }
        // English moves to the front and the others keep their order, so the English texts exist
        // before any other language is composed.
        files.emplace(code == kEnglish ? files.begin() : files.end(), code, index);
    }
    for (const auto& file : files) {
        int size = 0;
        const void* data = findEmbeddedResource(getEmbeddedResourceName(file.second), &size);
        load(file.first, std::string(static_cast<const char*>(data), size));
    }
}

void Dictionary::loadFromDirectory(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> files;
    for (Poco::DirectoryIterator it(path), end; it != end; ++it) {
        std::string code = localizationLanguage(it.name());
        if (code.empty()) {
            continue;
        }
        files.emplace(code == kEnglish ? files.begin() : files.end(), code, it.path().toString());
    }
    for (const auto& file : files) {
        LocalizationTexts texts;
        if (readLocalizationFile(file.second, LocalizationEntries::StringElements, texts)) {
            apply(file.first, std::move(texts));
        }
    }
}

void Dictionary::load(const std::string& language, const std::string& xmlText) {
    apply(language, parseLocalization(xmlText, LocalizationEntries::StringElements));
}

void Dictionary::apply(const std::string& language, LocalizationTexts entries) {
    Table texts;
    for (auto& entry : entries) {
        // A key given twice in one file keeps its last text.
        texts[entry.key] = std::move(entry.text);
    }
    // operator[] creates an empty English table when none is loaded yet, so compose always has a
    // base.
    Table& english = ownTexts_[kEnglish];
    if (language == kEnglish) {
        for (auto& entry : texts) {
            english[entry.first] = std::move(entry.second);
        }
        // Every language is laid over English, so all of them see the new
        // English keys.
        for (const auto& own : ownTexts_) {
            compose(own.first);
        }
    } else {
        // Another language's texts replace its old ones whole; composing English too makes sure
        // languages_ holds an English table for setLanguage's fallback.
        ownTexts_[language] = std::move(texts);
        compose(kEnglish);
        compose(language);
    }
}

void Dictionary::compose(const std::string& language) {
    Table table = ownTexts_[kEnglish];
    if (language != kEnglish) {
        for (const auto& entry : ownTexts_[language]) {
            table[entry.first] = entry.second;
        }
    }
    // Assigning keeps the map node, so the current table pointer stays valid.
    languages_[language] = std::move(table);
}

void Dictionary::setLanguage(const std::string& language) {
    if (languages_.empty()) {
        qel::log::write(qel::log::eWarn, "Empty dictionary");
        return;
    }
    currentLanguage_ = kEnglish;
    currentTable_ = &languages_[kEnglish];

    std::string code = language;
    // Example: "de_AT" becomes "de-AT"; without that exact code, the prefix "de" picks the first
    // code in ascending order that contains it, such as "de" itself.
    std::replace(code.begin(), code.end(), '_', '-');
    auto exact = languages_.find(code);
    if (exact != languages_.end()) {
        currentLanguage_ = exact->first;
        currentTable_ = &exact->second;
        return;
    }
    // Without a "-", find gives npos and the whole code is the prefix.
    const std::string prefix = code.substr(0, code.find('-'));
    for (const auto& entry : languages_) {
        if (entry.first.find(prefix) != std::string::npos) {
            currentLanguage_ = entry.first;
            currentTable_ = &entry.second;
            return;
        }
    }
}

const char* Dictionary::translate(const char* key) const {
    // Before any setLanguage with languages loaded, no table is current.
    if (currentTable_ == nullptr) {
        return key;
    }
    auto it = currentTable_->find(key);
    return it == currentTable_->end() ? key : it->second.c_str();
}

std::vector<Language> Dictionary::getLanguages() const {
    std::vector<Language> codes;
    codes.reserve(languages_.size());
    for (const auto& entry : languages_) {
        codes.push_back(entry.first);
    }
    return codes;
}
