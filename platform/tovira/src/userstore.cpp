#include "userstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "controlcharacters.h"
#include "stream/smallfile.h"

namespace tovira {

namespace {

const char* const kFileName = "tovira_user";
// As many as the account forms take; a character is at most four bytes.
constexpr size_t kMaxNameCharacters = 256;
constexpr size_t kMaxNameBytes = 4 * kMaxNameCharacters;

// Only a name that can be kept whole is kept: a name cut to fit would be
// another user's, or end in half a character.
bool fits(const std::string& userName) {
    const size_t characters = qel::countUtf8Characters(userName);
    return characters != std::string::npos && characters <= kMaxNameCharacters;
}

}  // namespace

std::string UserStore::path() const {
    return directory_ + "/" + kFileName;
}

std::string UserStore::read() const {
    if (directory_.empty()) {
        return std::string();
    }
    // A link is not the file this store writes (it renames over the link,
    // never through it): no stored user. Anything but a regular file of at
    // most one name is refused unread and without waiting (a FIFO); what an
    // earlier program cut inside a character is no stored user rather than
    // a name nobody typed.
    qel::Error refused;
    const std::string name = qel::readSmallFile(path(), kMaxNameBytes, refused, qel::Links::Refuse);
    return !refused.isSet() && fits(name) ? name : std::string();
}

bool UserStore::write(const std::string& userName) const {
    if (directory_.empty()) {
        return false;
    }
    if (!fits(userName)) {
        // The name stored before is no longer the user's.
        remove();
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
