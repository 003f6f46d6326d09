#include "userstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tovira {

namespace {

const char* const kFileName = "tovira_user";
// A user name is short; anything longer is not a file of ours.
constexpr size_t kMaxNameBytes = 4096;

}  // namespace

std::string UserStore::path() const {
    return directory_ + "/" + kFileName;
}

std::string UserStore::read() const {
    if (directory_.empty()) {
        return std::string();
    }
    const int fd = ::open(path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::string();
    }
    std::string name(kMaxNameBytes, '\0');
    const ssize_t count = ::read(fd, &name[0], name.size());
    ::close(fd);
    name.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return name;
}

bool UserStore::write(const std::string& userName) const {
    if (directory_.empty()) {
        return false;
    }
    // Written beside the final file and renamed over it, so that a reader
    // never sees half a name; the link is never followed.
    const std::string temporary = path() + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, userName.data(), userName.size()) ==
                                                        static_cast<ssize_t>(userName.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path().c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void UserStore::remove() const {
    if (!directory_.empty()) {
        ::unlink(path().c_str());
    }
}

}  // namespace tovira
