/*
 * Gives descriptor-based access to the target tree. Directory holds an open directory and reaches
 * each name through the *at calls without following symbolic links; LocalFile wraps one open
 * regular file. TargetLookup walks down to an entry's directory without creating anything, and
 * PendingFile removes a temporary file unless it was renamed into place. Failures throw
 * qel::SystemError with errno and a path built from path_, which ends in "/". Each object owns its
 * descriptor and closes it in its destructor; a move hands the descriptor over and leaves -1
 * behind.
 */
#include "localfiles.h"

#include "error.h"

#include <Poco/File.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace replo {
namespace detail {

namespace {

constexpr mode_t kFileMode = 0644;
constexpr mode_t kDirectoryMode = 0755;

[[noreturn]] void throwErrno(const std::string& path) {
    throw qel::SystemError(errno, path);
}

// True only for "." and ".."; ".hidden" and "..." are false because the character after the dots
// must be the terminator.
bool isDotName(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Refuses anything but a regular file: a device or a pipe could block or
// swallow the data.
void requireRegularFile(int fd, const std::string& path) {
    // The descriptor is closed here before each throw, as the caller has not yet wrapped it in a
    // LocalFile. errno is saved first because close may change it.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw qel::SystemError(error, path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw qel::SystemError(EINVAL, path + " is not a regular file");
    }
}

// Calls visit(name, mode) for every entry of the directory open at fd but
// "." and "..", mode as lstat gives it.
template <typename Visit>
void forEachEntry(int directoryFd, const std::string& path, Visit visit) {
    // A descriptor of its own: the listing must not move the directory's
    // offset.
    const int fd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throwErrno(path);
    }
    // On success fdopendir takes over fd and closedir closes it; on failure fd is still open and
    // is closed by hand.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        throw qel::SystemError(error, path);
    }
    for (;;) {
        // A null return from readdir means either the end of the listing or a failure, and only
        // errno tells them apart, so it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throwErrno(path);
            }
            return;
        }
        if (isDotName(entry->d_name)) {
            continue;
        }
        const std::string name = entry->d_name;
        struct stat st;
        // A name removed between readdir and fstatat is skipped rather than treated as an error.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            throwErrno(path + name);
        }
        visit(name, st.st_mode);
    }
}

}  // namespace

LocalFile::~LocalFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

LocalFile::LocalFile(LocalFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

// Retries on EINTR. A short count is returned as it is, so callers read again until they get 0.
std::size_t LocalFile::read(char* data, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd_, data, n);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throwErrno(path_);
        }
    }
}

// write may take only part of the buffer, so data advances by what was written until n reaches 0.
void LocalFile::write(const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd_, data, n);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(path_);
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

void LocalFile::close() {
    // fd_ is cleared before close, so the destructor never closes the descriptor a second time,
    // even when this throws.
    const int fd = fd_;
    fd_ = -1;
    // A late write error (a full disk on some file systems) shows here.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
        throwErrno(path_);
    }
}

Directory Directory::openTarget(const Poco::Path& target, bool create) {
    const std::string path = target.toString();
    if (create) {
        // createDirectories works on the path as given and may follow links in it, as the target's
        // own path is the caller's.
        Poco::File(target).createDirectories();
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throwErrno(path);
    }
    return Directory(fd, path);
}

Directory Directory::openParent(const Poco::Path& target, const std::string& path) {
    Directory directory = openTarget(target, false);
    // Opens each part before a "/": "a/b/c.bin" descends into "a", then "b", and returns "b". A
    // path with no "/" gives the target itself. Nothing is created.
    for (std::string::size_type start = 0, slash; (slash = path.find('/', start)) != std::string::npos;
         start = slash + 1) {
        directory = directory.openSubdirectory(path.substr(start, slash - start), false);
    }
    return directory;
}

Directory::~Directory() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Directory::Directory(Directory&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

// The held descriptor is closed before the other's is taken, so assigning to a Directory that
// already holds one does not leak it.
Directory& Directory::operator=(Directory&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Directory Directory::openSubdirectory(const std::string& name, bool create) const {
    const std::string path = path_ + name + "/";
    // O_NOFOLLOW refuses a symbolic link in the directory's place.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // mkdirat runs only when the name is missing and create is set. EEXIST is accepted because the
    // name may appear meanwhile; the second openat then refuses it if it is a link or a file.
    int fd = ::openat(fd_, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(fd_, name.c_str(), kDirectoryMode) != 0 && errno != EEXIST) {
            throwErrno(path);
        }
        fd = ::openat(fd_, name.c_str(), flags);
    }
    if (fd < 0) {
        throwErrno(path);
    }
    return Directory(fd, path);
}

bool Directory::findSubdirectory(const std::string& name, Directory& found) const {
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR covers a file in the name's place and ELOOP a symbolic link refused by
        // O_NOFOLLOW; both count as not found.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) {
            return false;
        }
        throwErrno(path_ + name + "/");
    }
    found = Directory(fd, path_ + name + "/");
    return true;
}

bool Directory::statRegularFile(const std::string& name, std::int64_t& size) const {
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throwErrno(path_ + name);
    }
    // size is set whenever the name exists, even when it is no regular file, so only a true return
    // makes it an entry's size.
    size = st.st_size;
    return S_ISREG(st.st_mode);
}

LocalFile Directory::openForReading(const std::string& name) const {
    const std::string path = path_ + name;
    // O_NONBLOCK keeps the open from waiting on a FIFO before requireRegularFile refuses it. A
    // missing file gives a handle with fd -1, for which isOpen is false.
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return LocalFile(-1, path);
        }
        throwErrno(path);
    }
    requireRegularFile(fd, path);
    return LocalFile(fd, path);
}

LocalFile Directory::openForWriting(const std::string& name, bool append) const {
    const std::string path = path_ + name;
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::openat(fd_, name.c_str(), flags, kFileMode);
    if (fd < 0) {
        throwErrno(path);
    }
    requireRegularFile(fd, path);
    return LocalFile(fd, path);
}

void Directory::rename(const std::string& from, const std::string& to) const {
    // Both names are taken relative to the same descriptor, so the move stays inside this
    // directory.
    if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) {
        throwErrno(path_ + from);
    }
}

unsigned Directory::typeOf(const std::string& name) const {
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return 0;
        }
        throwErrno(path_ + name);
    }
    return st.st_mode & S_IFMT;
}

bool Directory::removeFile(const std::string& name) const {
    // A name that is no regular file, such as a directory or a link, is left in place and false is
    // returned, as it is for a name already gone.
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throwErrno(path_ + name);
    }
    if (!S_ISREG(st.st_mode)) {
        return false;
    }
    if (::unlinkat(fd_, name.c_str(), 0) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throwErrno(path_ + name);
    }
    return true;
}

void Directory::removeTree(const std::string& name) const {
    {
        // Opened in an inner block, so its descriptor is closed before the directory itself is
        // removed below.
        const Directory directory = openSubdirectory(name, false);
        // Listed first: what readdir returns once entries are removed
        // meanwhile is unspecified.
        std::vector<std::pair<std::string, bool>> entries;
        forEachEntry(directory.fd_, directory.path_, [&entries](const std::string& entry, mode_t mode) {
            entries.emplace_back(entry, S_ISDIR(mode));
        });
        // Directories recurse; everything else, symbolic links included, is unlinked, so a link
        // goes and its target stays. ENOENT is ignored for names removed meanwhile.
        for (const auto& entry : entries) {
            if (entry.second) {
                directory.removeTree(entry.first);
            } else if (::unlinkat(directory.fd_, entry.first.c_str(), 0) != 0 && errno != ENOENT) {
                throwErrno(directory.path_ + entry.first);
            }
        }
    }
    if (::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0) {
        throwErrno(path_ + name + "/");
    }
}

void Directory::listFiles(std::vector<std::string>& list) const {
    // Recurses into real directories only, since lstat reports a link as a link; links and other
    // non-regular files are left out.
    forEachEntry(fd_, path_, [this, &list](const std::string& name, mode_t mode) {
        if (S_ISDIR(mode)) {
            openSubdirectory(name, false).listFiles(list);
        } else if (S_ISREG(mode)) {
            list.push_back(path_ + name);
        }
    });
}

const Directory* TargetLookup::directoryOf(const std::string& directory) {
    // A repeated lookup of the same directory is answered from the cache, including a cached miss.
    if (looked_ && directory == name_) {
        return exists_ ? &found_ : nullptr;
    }
    // The cache is reset before the walk, so any early return leaves exists_ false and the next
    // call for this name gives null again.
    looked_ = true;
    name_ = directory;
    exists_ = false;
    const std::string targetText = target_.toString();
    int fd = ::open(targetText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return nullptr;
        }
        throwErrno(targetText);
    }
    Directory current(fd, targetText);
    // "" skips the loop and finds the target itself; "a/b/" finds "a", then "b" inside it.
    for (std::string::size_type start = 0, slash; (slash = directory.find('/', start)) != std::string::npos;
         start = slash + 1) {
        // A holder with no descriptor, filled by findSubdirectory on success.
        Directory next(-1, std::string());
        if (!current.findSubdirectory(directory.substr(start, slash - start), next)) {
            return nullptr;
        }
        current = std::move(next);
    }
    found_ = std::move(current);
    exists_ = true;
    return &found_;
}

PendingFile::~PendingFile() {
    if (moved_) {
        return;
    }
    // removeFile takes only a regular file, so nothing else standing under the temporary name is
    // removed.
    try {
        directory_.removeFile(name_);
    } catch (const std::exception&) {
        // The failure that brought us here is the one to report.
    }
}

void PendingFile::moveTo(const std::string& finalName) {
    directory_.rename(name_, finalName);
    // Set only after rename succeeded, so a failed rename still lets the destructor remove the
    // temporary file.
    moved_ = true;
}

}  // namespace detail
}  // namespace replo
