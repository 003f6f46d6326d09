#include "dictionary.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Node.h>
#include <Poco/DirectoryIterator.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/Path.h>
#include <Poco/SAX/XMLReader.h>
#include <Poco/StreamCopier.h>

#include "embeddedfiles.h"
#include "format.h"
#include "log.h"

namespace {

const char kEnglish[] = "en";
const char kResourceFolder[] = "localization/";
const char kFilePrefix[] = "strings_";
const char kFileSuffix[] = ".xml";
// Far above any real translation; a larger file in the synchronised folder
// is not one of ours.
const Poco::File::FileSize kMaxFileSize = 4 * 1024 * 1024;

// The next node after `node` in document order, staying below `root`.
Poco::XML::Node* nextBelow(Poco::XML::Node* node, Poco::XML::Node* root) {
    if (node->firstChild() != nullptr) {
        return node->firstChild();
    }
    while (node != root && node->nextSibling() == nullptr) {
        node = node->parentNode();
    }
    return node == root ? nullptr : node->nextSibling();
}

// The "string" elements anywhere below the document element, key "name",
// later ones winning. External entities stay off: the files come from the
// network, and the system's expat refuses entity expansion bombs.
Dictionary::Table parseStrings(const std::string& xmlText) {
    Poco::XML::DOMParser parser;
    parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_GENERAL_ENTITIES, false);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_PARAMETER_ENTITIES, false);
    Poco::AutoPtr<Poco::XML::Document> document = parser.parseMemory(xmlText.data(), xmlText.size());
    Dictionary::Table texts;
    Poco::XML::Element* root = document->documentElement();
    if (root == nullptr) {
        return texts;
    }
    // A walk of our own: the DOM's element lists search the tree again for
    // every item they hand out.
    for (Poco::XML::Node* node = root->firstChild(); node != nullptr; node = nextBelow(node, root)) {
        if (node->nodeType() == Poco::XML::Node::ELEMENT_NODE && node->nodeName() == "string") {
            auto* element = static_cast<Poco::XML::Element*>(node);
            texts[element->getAttribute("name")] = element->innerText();
        }
    }
    return texts;
}

void warn(const std::string& path, const std::string& reason) {
    qel::log::write(qel::log::eWarn, qel::format("Cannot load localization file %s: %s") % path % reason);
}

}  // namespace

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;

std::string Dictionary::languageOfFileName(const std::string& fileName) {
    const size_t prefix = std::strlen(kFilePrefix);
    const size_t suffix = std::strlen(kFileSuffix);
    if (fileName.size() <= prefix + suffix || fileName.compare(0, prefix, kFilePrefix) != 0 ||
        fileName.compare(fileName.size() - suffix, suffix, kFileSuffix) != 0) {
        return std::string();
    }
    std::string code = fileName.substr(prefix, fileName.size() - prefix - suffix);
    const bool valid = std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    return valid ? code : std::string();
}

void Dictionary::loadFromResources() {
    std::vector<std::pair<std::string, int>> files;
    const size_t folder = std::strlen(kResourceFolder);
    for (int index = 0; index < getEmbeddedResourceCount(); ++index) {
        const std::string name = getEmbeddedResourceName(index);
        if (name.compare(0, folder, kResourceFolder) != 0) {
            continue;
        }
        std::string code = languageOfFileName(name.substr(folder));
        if (code.empty()) {
            continue;
        }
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
        std::string code = languageOfFileName(it.name());
        if (code.empty()) {
            continue;
        }
        files.emplace(code == kEnglish ? files.begin() : files.end(), code, it.path().toString());
    }
    for (const auto& file : files) {
        try {
            Poco::File entry(file.second);
            if (!entry.isFile()) {
                continue;
            }
            if (entry.getSize() > kMaxFileSize) {
                warn(file.second, "larger than 4 MiB");
                continue;
            }
            Poco::FileInputStream in(file.second);
            std::string text;
            Poco::StreamCopier::copyToString(in, text);
            load(file.first, text);
        } catch (const Poco::Exception& e) {
            warn(file.second, e.displayText());
        } catch (const std::exception& e) {
            warn(file.second, e.what());
        }
    }
}

void Dictionary::load(const std::string& language, const std::string& xmlText) {
    Table texts = parseStrings(xmlText);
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
    std::replace(code.begin(), code.end(), '_', '-');
    auto exact = languages_.find(code);
    if (exact != languages_.end()) {
        currentLanguage_ = exact->first;
        currentTable_ = &exact->second;
        return;
    }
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
