#include "databasekey.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "databaseexception.h"
#include "error.h"
#include "filesync.h"

const char* const databaseKeyFileName = "results.key";

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }

private:
    int fd;
};

// Empty when there is no such file. Only a regular file of exactly the key's
// size is read; the descriptor is opened without blocking and judged by
// fstat, so that a FIFO or a device in its place is refused, never waited on.
std::string readKeyFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return std::string();
        }
        throw qel::SystemError(errno, "open " + path);
    }
    // No database can be opened with anything else: as unreadable as a
    // wrong key.
    struct stat info;
    if (::fstat(file.get(), &info) != 0) {
        throw qel::SystemError(errno, "fstat " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        throw DatabaseException("Database key file is not a regular file: " + path, SQLITE_NOTADB);
    }
    std::string key;
    char buffer[databaseKeySize + 1];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw qel::SystemError(errno, "read " + path);
        }
        if (count == 0) {
            break;
        }
        key.append(buffer, static_cast<size_t>(count));
        if (key.size() > databaseKeySize) {
            break;
        }
    }
    if (key.size() != databaseKeySize) {
        throw DatabaseException("Database key file has the wrong size: " + path, SQLITE_NOTADB);
    }
    return key;
}

std::string randomKey() {
    std::string key(databaseKeySize, '\0');
    size_t filled = 0;
    while (filled < key.size()) {
        const ssize_t count = ::getrandom(&key[filled], key.size() - filled, 0);
        if (count < 0 && errno != EINTR) {
            throw qel::SystemError(errno, "getrandom");
        }
        if (count > 0) {
            filled += static_cast<size_t>(count);
        }
    }
    return key;
}

void writeAll(int fd, const std::string& data, const std::string& path) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(fd, data.data() + written, data.size() - written);
        if (count < 0 && errno != EINTR) {
            throw qel::SystemError(errno, "write " + path);
        }
        if (count > 0) {
            written += static_cast<size_t>(count);
        }
    }
}

}  // namespace

std::string loadDatabaseKey(const std::string& directory) {
    const std::string path = directory + "/" + databaseKeyFileName;
    std::string key = readKeyFile(path);
    if (!key.empty()) {
        return key;
    }

    // The key is written and synced under a temporary name and then linked
    // into place, so that a crash never leaves a short key file behind, and
    // the link fails rather than replace a key another start made meanwhile.
    const std::string temporary = path + ".new";
    removeFile(temporary);
    key = randomKey();
    {
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                   S_IRUSR | S_IWUSR));
        if (file.get() < 0) {
            throw qel::SystemError(errno, "open " + temporary);
        }
        writeAll(file.get(), key, temporary);
        if (::fsync(file.get()) != 0) {
            throw qel::SystemError(errno, "fsync " + temporary);
        }
    }
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) {
        if (linkError == EEXIST) {
            return readKeyFile(path);
        }
        throw qel::SystemError(linkError, "link " + path);
    }
    syncDirectory(directory);
    return key;
}

bool hasDatabaseKey(const std::string& directory) {
    struct stat info;
    return ::lstat((directory + "/" + databaseKeyFileName).c_str(), &info) == 0;
}

std::string rawKeyText(const std::string& key) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "x'";
    for (unsigned char byte : key) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text + "'";
}
