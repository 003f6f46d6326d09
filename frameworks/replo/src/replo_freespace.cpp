#include "error.h"
#include "indexitem.h"
#include "localfiles.h"
#include "replo_http.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace replo {

namespace {

// Counted in blocks: sizes from the index may come close to the largest
// 64-bit number, and bytes rounded up to whole blocks would pass it.
struct Space {
    std::int64_t availableBlocks = 0;
    std::int64_t blockSize = 1;

    // Blocks that data of this size take on disk.
    std::int64_t blocks(std::int64_t bytes) const { return bytes / blockSize + (bytes % blockSize != 0); }
    double bytes(std::int64_t blocks) const {
        return static_cast<double>(blocks) * static_cast<double>(blockSize);
    }
};

// The file system the target is on, or will be on once created: the nearest
// directory on the way up that exists.
Space spaceFor(std::string path) {
    struct statvfs st;
    while (::statvfs(path.c_str(), &st) != 0) {
        if (errno != ENOENT || path.empty() || path == "/") {
            throw qel::SystemError(errno, path);
        }
        while (!path.empty() && path.back() == '/') {
            path.pop_back();
        }
        const std::string::size_type slash = path.rfind('/');
        path = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    }
    Space space;
    space.blockSize = st.f_frsize > 0 ? static_cast<std::int64_t>(st.f_frsize) : 1;
    space.availableBlocks = static_cast<std::int64_t>(st.f_bavail);
    return space;
}

// One decimal of mebibytes, rounded up or down, so that a need that exceeds
// what is free never reads as the same figure.
std::string megabytes(double bytes, bool up) {
    const double tenths = bytes / (1024.0 * 1024.0) * 10.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB", (up ? std::ceil(tenths) : std::floor(tenths)) / 10.0);
    return text;
}

struct Partial {
    const detail::IndexItem* item;
    std::int64_t size;
};

}  // namespace

void ReploHttp::checkFreeSpace() {
    const Space space = spaceFor(targetText);
    std::int64_t need = 0;  // blocks
    std::vector<Partial> partials;
    detail::TargetLookup lookup(target);
    for (const detail::IndexItem& item : items) {
        if (!item.needed) {
            continue;
        }
        // Both modes write an entry under its partial file's name; what that
        // file holds is resumed or overwritten, so only the rest is new.
        std::int64_t partial = 0;
        const detail::Directory* directory = lookup.directoryOf(item.directory());
        if (directory != nullptr && directory->statRegularFile(partialFileName(item), partial) &&
            partial > 0) {
            partials.push_back({&item, partial});
        } else {
            partial = 0;
        }
        need += std::max<std::int64_t>(space.blocks(item.size) - space.blocks(partial), 0);
    }
    if (need <= space.availableBlocks) {
        return;
    }
    // A partial file whose entry cannot be finished here even by itself would
    // only keep the disk full: it goes, and its space counts as free.
    std::int64_t freed = 0;
    for (const Partial& partial : partials) {
        if (space.blocks(partial.item->size) - space.blocks(partial.size) > space.availableBlocks) {
            detail::Directory::openParent(target, partial.item->path)
                .removeFile(partialFileName(*partial.item));
            freed += space.blocks(partial.size);
        }
    }
    throw std::runtime_error("Not enough free space: need " + megabytes(space.bytes(need + freed), true) +
                             ", have " + megabytes(space.bytes(space.availableBlocks + freed), false) + ": " +
                             targetText);
}

}  // namespace replo
