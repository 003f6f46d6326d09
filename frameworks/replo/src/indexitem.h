#pragma once

#include <Poco/Path.h>

#include <cstdint>
#include <string>

namespace replo {
namespace detail {

// One file listed in the index.
struct IndexItem {
    // Where the file can be fetched by itself.
    std::string remoteUri;
    // The target directory followed by the components of the entry's path.
    Poco::Path localPath;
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
};

}  // namespace detail
}  // namespace replo
