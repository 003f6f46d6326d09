#include "instancelock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "format.h"
#include "log.h"

const char* const InstanceLock::fileName = "vistrel_gl.lock";

namespace {

// The folders this process holds, by their canonical names.
std::mutex heldMutex;
std::set<std::string> heldFolders;

std::string canonical(const std::string& directory) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(directory.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : directory;
}

int openLockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || (errno != EACCES && errno != EROFS)) {
        return fd;
    }
    // flock needs no write access: a lock file left in a folder that became
    // read-only still serves.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

}  // namespace

InstanceLock::InstanceLock(const std::string& directory) : directory_(canonical(directory)) {
    const std::string path = directory + "/" + fileName;
    const int fd = openLockFile(path);
    if (fd < 0) {
        qel::log::write(qel::log::eWarn,
                        qel::format("Cannot open the lock file %s: %s") % path % std::strerror(errno));
        return;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        busy_ = errno == EWOULDBLOCK;
        if (!busy_) {
            qel::log::write(qel::log::eWarn,
                            qel::format("Cannot lock the lock file %s: %s") % path % std::strerror(errno));
        }
        ::close(fd);
        return;
    }
    fd_ = fd;
    std::lock_guard<std::mutex> guard(heldMutex);
    heldFolders.insert(directory_);
}

InstanceLock::~InstanceLock() {
    if (fd_ < 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(heldMutex);
        heldFolders.erase(directory_);
    }
    // Closing the only descriptor releases the lock; the file stays, so that
    // no other start locks a file about to be removed.
    ::close(fd_);
}

bool InstanceLock::isHeldHere(const std::string& directory) {
    const std::string name = canonical(directory);
    std::lock_guard<std::mutex> guard(heldMutex);
    return heldFolders.count(name) != 0;
}
