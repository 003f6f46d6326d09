/*
 * Thin wrappers over POSIX open, fsync and unlink that turn a failure into qel::SystemError
 * carrying errno and the path.
 */
#include "filesync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "error.h"

namespace {

void syncOpened(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw qel::SystemError(errno, "open " + path);
    }
    const int synced = ::fsync(fd);
    // errno is saved before close, which may overwrite it, so the error reported is the one fsync
    // gave.
    const int syncError = errno;
    ::close(fd);
    if (synced != 0) {
        throw qel::SystemError(syncError, "fsync " + path);
    }
}

}  // namespace

void syncFile(const std::string& path) {
    syncOpened(path, O_RDONLY);
}

void syncDirectory(const std::string& directory) {
    syncOpened(directory, O_RDONLY | O_DIRECTORY);
}

void removeFile(const std::string& path) {
    // A missing file counts as removed, so removing twice does not throw.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw qel::SystemError(errno, "unlink " + path);
    }
}
