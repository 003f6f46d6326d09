#pragma once

#include <string>
#include <vector>

namespace replotest {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Without a final "/".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
    // "file://" + path + "/"
    std::string uri() const { return "file://" + path_ + "/"; }

private:
    std::string path_;
};

// Writes content to path, creating missing parent directories.
void writeFile(const std::string& path, const std::string& content);
bool fileExists(const std::string& path);

std::string md5Hex(const std::string& data);

// The text as a JSON string literal.
std::string jsonString(const std::string& text);

// One index entry for content: "path", "md5" and "size" members, then extra
// members (JSON text without the braces, may be empty).
std::string entryJson(const std::string& path, const std::string& content, const std::string& extra = "");

// An index of version 3 listing entries; extra root members go in front.
std::string indexJson(const std::vector<std::string>& entries, const std::string& extra = "");

}  // namespace replotest
