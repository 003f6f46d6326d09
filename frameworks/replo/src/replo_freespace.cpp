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

struct Space {
    std::int64_t available = 0;
    std::int64_t blockSize = 1;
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
    space.available = static_cast<std::int64_t>(st.f_bavail) * space.blockSize;
    return space;
}

// What data of this size take on disk: whole blocks.
std::int64_t onDisk(std::int64_t bytes, std::int64_t blockSize) {
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

// One decimal of mebibytes, rounded up or down, so that a need that exceeds
// what is free never reads as the same figure.
std::string megabytes(std::int64_t bytes, bool up) {
    const double tenths = static_cast<double>(bytes) / (1024.0 * 1024.0) * 10.0;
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
    std::int64_t need = 0;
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
        need +=
            std::max<std::int64_t>(onDisk(item.size, space.blockSize) - onDisk(partial, space.blockSize), 0);
    }
    if (need <= space.available) {
        return;
    }
    // A partial file whose entry cannot be finished here even by itself would
    // only keep the disk full: it goes, and its space counts as free.
    std::int64_t freed = 0;
    for (const Partial& partial : partials) {
        const std::int64_t rest =
            onDisk(partial.item->size, space.blockSize) - onDisk(partial.size, space.blockSize);
        if (rest > space.available) {
            detail::Directory::openParent(target, partial.item->path, false)
                .removeFile(partialFileName(*partial.item));
            freed += onDisk(partial.size, space.blockSize);
        }
    }
    throw std::runtime_error("Not enough free space: need " + megabytes(need + freed, true) + ", have " +
                             megabytes(space.available + freed, false) + ": " + targetText);
}

}  // namespace replo
