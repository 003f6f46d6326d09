#include "localizationfile.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "format.h"
#include "log.h"
#include "stream/smallfile.h"

namespace {

const char kFilePrefix[] = "strings_";
const char kFileSuffix[] = ".xml";

// Collects the texts while expat streams through the document. Elements are
// only counted, never kept, so a deep document costs nothing but its depth
// number; a limit crossed stops the parser with the reason.
class TextCollector {
public:
    TextCollector(XML_Parser parser, LocalizationEntries entries) : parser_(parser), entries_(entries) {}

    void startElement(const XML_Char* name, const XML_Char** attributes) {
        if (++depth_ > kMaxLocalizationDepth) {
            stop("elements nested deeper than " + std::to_string(kMaxLocalizationDepth));
            return;
        }
        const bool wanted = entries_ == LocalizationEntries::RootChildren
                                ? depth_ == 2
                                : depth_ >= 2 && std::strcmp(name, "string") == 0;
        if (!wanted) {
            return;
        }
        std::string key;
        for (const XML_Char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
            if (std::strcmp(attribute[0], "name") == 0) {
                key = attribute[1];
            }
        }
        // The slot is taken at the start tag, so the texts stay in document
        // order also when a wanted element holds another.
        texts_.push_back({std::move(key), std::string()});
        open_.push_back({texts_.size() - 1, characters_.size(), depth_});
    }

    void endElement() {
        if (!open_.empty() && open_.back().depth == depth_) {
            const Open element = open_.back();
            open_.pop_back();
            const std::size_t length = characters_.size() - element.start;
            // Nested wanted elements repeat their texts in their parents';
            // bounded, as an entity would be, by the file's own limit.
            kept_ += length;
            if (kept_ > kMaxLocalizationBytes) {
                stop("texts larger than " + qel::byteLimitText(kMaxLocalizationBytes));
                return;
            }
            texts_[element.slot].text.assign(characters_, element.start, length);
            if (open_.empty()) {
                characters_.clear();
            }
        }
        --depth_;
    }

    void characterData(const XML_Char* data, int length) {
        if (!open_.empty()) {
            characters_.append(data, static_cast<std::size_t>(length));
        }
    }

    void stop(const std::string& reason) {
        if (refusal_.empty()) {
            refusal_ = reason;
        }
        XML_StopParser(parser_, XML_FALSE);
    }

    const std::string& refusal() const { return refusal_; }
    LocalizationTexts& texts() { return texts_; }

private:
    struct Open {
        std::size_t slot;   // index in texts_
        std::size_t start;  // where its character data begin in characters_
        int depth;
    };

    XML_Parser parser_;
    LocalizationEntries entries_;
    int depth_ = 0;
    LocalizationTexts texts_;
    std::vector<Open> open_;
    // Character data since the outermost open wanted element began.
    std::string characters_;
    std::size_t kept_ = 0;
    std::string refusal_;
};

TextCollector& collector(void* userData) {
    return *static_cast<TextCollector*>(userData);
}

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    collector(userData).startElement(name, attributes);
}

void XMLCALL onEndElement(void* userData, const XML_Char*) {
    collector(userData).endElement();
}

void XMLCALL onCharacterData(void* userData, const XML_Char* data, int length) {
    collector(userData).characterData(data, length);
}

// Our files need no DTD; one from outside only brings entities, the way to
// blow a small file up to gigabytes, or external ones, a way to read files.
void XMLCALL onStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    collector(userData).stop("a document type declaration is not allowed");
}

}  // namespace

std::string localizationLanguage(const std::string& fileName) {
    const std::size_t prefix = std::strlen(kFilePrefix);
    const std::size_t suffix = std::strlen(kFileSuffix);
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

LocalizationTexts parseLocalization(const std::string& xml, LocalizationEntries entries) {
    if (xml.size() > kMaxLocalizationBytes) {
        throw std::runtime_error("larger than " + qel::byteLimitText(kMaxLocalizationBytes));
    }
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        &XML_ParserFree);
    if (!parser) {
        throw std::bad_alloc();
    }
    // Up to a first NUL byte, as the window always read them: a file padded
    // with zeros still loads.
    const std::size_t length = std::min(xml.size(), xml.find('\0'));
    TextCollector collector(parser.get(), entries);
    XML_SetUserData(parser.get(), &collector);
    XML_SetElementHandler(parser.get(), onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser.get(), onCharacterData);
    XML_SetStartDoctypeDeclHandler(parser.get(), onStartDoctype);
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(length), XML_TRUE) != XML_STATUS_OK) {
        if (!collector.refusal().empty()) {
            throw std::runtime_error(collector.refusal());
        }
        throw std::runtime_error(
            qel::format("%s at line %s, column %s") % XML_ErrorString(XML_GetErrorCode(parser.get())) %
            XML_GetCurrentLineNumber(parser.get()) % XML_GetCurrentColumnNumber(parser.get()));
    }
    return std::move(collector.texts());
}

bool readLocalizationFile(const std::string& path, LocalizationEntries entries, LocalizationTexts& texts) {
    qel::Error error;
    const std::string xml = qel::readSmallFile(path, kMaxLocalizationBytes, error);
    if (error.isSet()) {
        if (error.code() != ENOENT) {
            warnLocalizationRefused(path, error.message());
        }
        return false;
    }
    try {
        texts = parseLocalization(xml, entries);
    } catch (const std::exception& e) {
        warnLocalizationRefused(path, e.what());
        return false;
    }
    return true;
}

void warnLocalizationRefused(const std::string& path, const std::string& reason) {
    qel::log::write(qel::log::eWarn, qel::format("Error parsing localization XML: %s: %s") % path % reason);
}
