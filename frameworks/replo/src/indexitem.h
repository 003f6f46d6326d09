#pragma once

#include <cstdint>
#include <string>

namespace replo {
namespace detail {

// One file listed in the index. Kept small: an index may list millions, so
// the local path and the remote URI are derived from path when needed
// rather than stored.
struct IndexItem {
    // The entry's path below the target directory and below the base:
    // its components joined by "/" (no empty, "." or ".." components).
    std::string path;
    // 32 lowercase hexadecimal digits, or empty when the index gives none.
    std::string md5;
    std::int64_t size = 0;
    // Size of the gzip data in the stream file; -1 when not given.
    std::int64_t zsize = -1;
    bool needed = true;
    bool compressed = false;
    std::string properties;

    // Bytes the entry takes in the stream file.
    std::int64_t transferSize() const { return compressed ? zsize : size; }
    // The file name: the last component of path.
    std::string fileName() const { return path.substr(path.rfind('/') + 1); }
    // The directories between the target and the file, "" or ending in "/".
    std::string directory() const { return path.substr(0, path.rfind('/') + 1); }
};

}  // namespace detail
}  // namespace replo
