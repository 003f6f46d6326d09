#include "error.h"
#include "httpconnection.h"
#include "indexitem.h"
#include "localfiles.h"
#include "log.h"
#include "messagetext.h"
#include "replo_http.h"

#include <Poco/DigestEngine.h>
#include <Poco/Exception.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace replo {

namespace {

// Large blocks: the copy is bound by the MD5 and by system calls per byte.
constexpr std::streamsize kCopyBlock = 64 * 1024;

// A target this close to the root ("/", "/home") is taken for a mistake: the
// removal of stale files would sweep it.
constexpr int kMinTargetDepth = 2;

int pathDepth(const std::string& path) {
    int depth = 0;
    bool inName = false;
    for (const char c : path) {
        if (c == '/') {
            inName = false;
        } else if (!inName) {
            inName = true;
            ++depth;
        }
    }
    return depth;
}

// The names of a relative path as listed (no empty names, none holds "/").
std::vector<std::string> splitNames(const std::string& relative) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type slash = relative.find('/', start);
        names.push_back(relative.substr(start, slash - start));
        if (slash == std::string::npos) {
            return names;
        }
        start = slash + 1;
    }
}

std::string resolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        throw qel::SystemError(errno, path);
    }
    std::string text(resolved);
    std::free(resolved);
    return text;
}

void requireRemovalTarget(const Poco::Path& target) {
    const std::string resolved = resolvedPath(target.toString());
    if (pathDepth(resolved) < kMinTargetDepth) {
        throw std::runtime_error("refusing to remove stale files below " + resolved);
    }
}

}  // namespace

SyncResult ReploHttp::sync() {
    SyncResult result;
    if (!indexAccepted) {
        result.code = eSyncFailed;
        result.message = "sync needs a successful connect first";
        return result;
    }
    try {
        progress.reset();
        progress.setTotals(lastInfo.fileCount, lastInfo.totalBytes, lastInfo.totalTransferBytes,
                           lastInfo.upToDateBytes);
        checkFreeSpace();
        try {
            if (!streamPath.empty()) {
                qel::log::write(qel::log::eInfo, "syncing from stream");
                syncFromStream();
            } else {
                qel::log::write(qel::log::eInfo, "syncing per file");
                syncPerFile();
            }
        } catch (const detail::TransferCancelled&) {
            // Only a set cancel flag stops a transfer this way.
        }
        if (cancelled) {
            result.code = eSyncCancelled;
            result.message = "user cancelled";
            return result;
        }
        removeStaleFiles();
    } catch (const Poco::Exception& e) {
        // Poco's what() gives only the exception's class name.
        result.code = eSyncFailed;
        result.message = e.displayText();
    } catch (const std::exception& e) {
        result.code = eSyncFailed;
        result.message = e.what();
    }
    return result;
}

std::int64_t ReploHttp::copyStream(std::istream& input, detail::LocalFile& file, Poco::DigestEngine& digest,
                                   std::int64_t limit) {
    char buffer[kCopyBlock];
    std::int64_t written = 0;
    while (written < limit && !cancelled) {
        const std::streamsize want =
            static_cast<std::streamsize>(std::min<std::int64_t>(kCopyBlock, limit - written));
        input.read(buffer, want);
        const std::streamsize n = input.gcount();
        if (n <= 0) {
            break;
        }
        progress.addBytes(n);
        file.write(buffer, static_cast<std::size_t>(n));
        digest.update(buffer, static_cast<unsigned>(n));
        written += n;
        if (n < want) {
            break;
        }
    }
    return written;
}

std::string ReploHttp::partialFileName(const detail::IndexItem& item) {
    return item.fileName() + "." + item.md5;
}

std::string ReploHttp::mismatch(const detail::IndexItem& item, std::int64_t size, const std::string& computed,
                                const std::string& what) {
    if (size != item.size) {
        return "size error: " + what + " size: " + std::to_string(size) +
               " expected: " + std::to_string(item.size);
    }
    if (!item.md5.empty() && computed != item.md5) {
        return "checksum error: " + what + " md5: " + computed + " expected: " + item.md5;
    }
    return std::string();
}

void ReploHttp::removeStaleFiles() {
    std::vector<std::string> kept;
    kept.reserve(items.size());
    for (const detail::IndexItem& item : items) {
        if (cancelled) {
            return;
        }
        if (isIncluded(item, true)) {
            kept.push_back(localPath(item));
        }
    }
    std::sort(kept.begin(), kept.end());

    requireRemovalTarget(target);
    std::vector<std::string> local;
    listLocalFiles(target, local);
    std::sort(local.begin(), local.end());
    std::vector<std::string> stale;
    std::set_difference(local.begin(), local.end(), kept.begin(), kept.end(), std::back_inserter(stale));

    const std::string prefix = target.toString();
    for (const std::string& path : stale) {
        // Listed below the target, so path starts with its text; the rest is
        // walked down again without following links.
        const std::vector<std::string> names = splitNames(path.substr(prefix.size()));
        detail::Directory directory = detail::Directory::openTarget(target, false);
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            directory = directory.openSubdirectory(names[i], false);
        }
        directory.removeFile(names.back());
    }
}

// What stands in the way is left from before the server changed its layout:
// the index has no clash, so no entry names it, and it would fail this run
// and every later one. It goes before the entry is fetched, while the rest of
// the stale files wait for the end of a run that was not cancelled.
detail::Directory ReploHttp::openEntryDirectory(const detail::IndexItem& item) {
    const auto clearingFor = [this, &item] {
        requireRemovalTarget(target);
        qel::log::write(qel::log::eInfo,
                        "removing what stands in the way of: " + detail::printable(localPath(item)));
    };
    const std::vector<std::string> names = splitNames(item.path);
    detail::Directory directory = detail::Directory::openTarget(target, true);
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        // Only a regular file, as in the sweep: a link in a directory's place
        // still fails the run.
        if (directory.typeOf(names[i]) == S_IFREG) {
            clearingFor();
            directory.removeFile(names[i]);
        }
        directory = directory.openSubdirectory(names[i], true);
    }
    if (directory.typeOf(names.back()) == S_IFDIR) {
        clearingFor();
        directory.removeTree(names.back());
    }
    return directory;
}

void ReploHttp::listLocalFiles(const Poco::Path& directory, std::vector<std::string>& list) {
    detail::Directory::openTarget(directory, false).listFiles(list);
}

}  // namespace replo
