/*
 * Helpers that tests use to lay out files on disk and to build the JSON index text describing
 * them. TempDir gives each test its own directory and writeFile fills it. entryJson and indexJson
 * build matching index text by hashing and measuring the same content strings that were written,
 * with jsonString escaping each path.
 */
#include "testtree.h"

#include <Poco/DigestEngine.h>
#include <Poco/File.h>
#include <Poco/MD5Engine.h>
#include <Poco/Path.h>
#include <Poco/TemporaryFile.h>

#include <fstream>
#include <stdexcept>

namespace replotest {

TempDir::TempDir() {
    // tempName yields a unique path that does not yet exist; createDirectories then makes it, so
    // path_ is set only once the directory is there.
    Poco::Path path(Poco::TemporaryFile::tempName());
    Poco::File(path).createDirectories();
    path_ = path.toString();
}

TempDir::~TempDir() {
    try {
        // Passing true removes the directory recursively, contents included.
        Poco::File(path_).remove(true);
    } catch (const std::exception&) {
        // Leaving a temporary directory behind must not fail a test.
    }
}

void writeFile(const std::string& path, const std::string& content) {
    Poco::File(Poco::Path(path).parent()).createDirectories();
    // Binary mode and truncation make the file hold exactly content, byte for byte, replacing any
    // older file of that name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool fileExists(const std::string& path) {
    return Poco::File(path).exists();
}

std::string md5Hex(const std::string& data) {
    Poco::MD5Engine engine;
    engine.update(data);
    return Poco::DigestEngine::digestToHex(engine.digest());
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0x0F];
            out += kHex[c & 0x0F];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string entryJson(const std::string& path, const std::string& content, const std::string& extra) {
    std::string entry = "{\"path\":" + jsonString(path) + ",\"md5\":\"" + md5Hex(content) +
                        "\",\"size\":" + std::to_string(content.size());
    if (!extra.empty()) {
        entry += "," + extra;
    }
    return entry + "}";
}

std::string indexJson(const std::vector<std::string>& entries, const std::string& extra) {
    std::string index = "{";
    if (!extra.empty()) {
        index += extra + ",";
    }
    // Extra members come before "version"; with two entries E1 and E2 and no extra the result is
    // {"version":3,"files":{"required":[E1,E2]}}.
    index += "\"version\":3,\"files\":{\"required\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        index += (i == 0 ? "" : ",") + entries[i];
    }
    return index + "]}}";
}

}  // namespace replotest
