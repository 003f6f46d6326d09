#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The localization files "strings_" + code + ".xml" as both dictionaries read
// them: a "resources" document whose elements carry a key in their "name"
// attribute and a text as their content. The files of the synchronised folder
// come from a server, so every one is held to the same limits: a regular file
// of at most 4 MiB, no document type declaration (and so no entity of its
// own), elements at most 64 deep, and texts that add up to no more than the
// file's limit. The reader is expat's streaming parser with a handler of
// our own, so neither the reading nor the freeing recurses over the depth.

// Which elements hold the texts.
enum class LocalizationEntries {
    // Every element named "string" anywhere below the document element.
    StringElements,
    // Every element directly below the document element, whatever its name.
    RootChildren,
};

struct LocalizationText {
    std::string key;   // the "name" attribute, empty when absent
    std::string text;  // all character data below the element, in order
};
// In document order; a later entry of the same key is meant to win.
using LocalizationTexts = std::vector<LocalizationText>;

constexpr std::size_t kMaxLocalizationBytes = 4 * 1024 * 1024;
constexpr int kMaxLocalizationDepth = 64;

// The code of a file name "strings_" + code + ".xml", code made of ASCII
// letters, digits and "-"; empty for any other name.
std::string localizationLanguage(const std::string& fileName);

// The texts of one document (up to a first NUL byte); throws std::runtime_error saying what is wrong
// (not well-formed, a DTD, too deep, too large).
LocalizationTexts parseLocalization(const std::string& xml, LocalizationEntries entries);

// The texts of the file at path. False when there is no such file (silently)
// or when it is refused, after one WARN naming the file and the reason.
bool readLocalizationFile(const std::string& path, LocalizationEntries entries, LocalizationTexts& texts);

// The WARN line of a refused localization file.
void warnLocalizationRefused(const std::string& path, const std::string& reason);
