/*
 * Turns an index entry's path into a relative form the target may take, checks that the path and
 * its partial-file name fit the local file system's length limits, and recognizes MD5 text.
 * entryPath walks the path one component at a time. fitsFileSystem and firstLevelName expect its
 * normalized output.
 */
#include "entrypath.h"

#include <algorithm>
#include <climits>

namespace replo {
namespace detail {

bool entryPath(const std::string& path, std::string& normalized) {
    normalized.clear();
    if (path.find('\0') != std::string::npos) {
        return false;
    }
    std::string::size_type start = 0;
    // The <= lets the text after the last '/' be read as a component too. A trailing '/' yields an
    // empty component, which is dropped: "./a//b/" becomes "a/b".
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::size_t length = end - start;
        if (length == 2 && path.compare(start, 2, "..") == 0) {
            normalized.clear();
            return false;
        }
        if (length > 0 && !(length == 1 && path[start] == '.')) {
            if (!normalized.empty()) {
                normalized += '/';
            }
            normalized.append(path, start, length);
        }
        start = end + 1;
    }
    return !normalized.empty();
}

bool fitsFileSystem(const std::string& targetText, const std::string& path, std::size_t suffix) {
    // PATH_MAX counts the terminating NUL.
    if (targetText.size() + path.size() + suffix >= PATH_MAX) {
        return false;
    }
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) {
            // Only the last component carries suffix. With a 32-digit md5 the caller passes 33,
            // covering "." plus the digest of the partial file's name.
            return path.size() - start + suffix <= NAME_MAX;
        }
        if (end - start > NAME_MAX) {
            return false;
        }
        start = end + 1;
    }
}

std::string firstLevelName(const std::string& path) {
    return path.substr(0, path.find('/'));
}

bool isMd5Text(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace detail
}  // namespace replo
