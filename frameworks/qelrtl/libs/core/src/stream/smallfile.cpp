#include "stream/smallfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace qel {

namespace {

constexpr std::size_t kMebibyte = 1024 * 1024;

std::string refuse(Error& error, const std::string& reason, int errorNumber) {
    if (&error == &throwOnError) {
        throw std::runtime_error(reason);
    }
    if (errorNumber != 0) {
        error.setErrno(errorNumber);
    } else {
        error.set(reason);
    }
    return std::string();
}

std::string refuseErrno(Error& error, int errorNumber) {
    return refuse(error, errnoString(errorNumber), errorNumber);
}

// The checks and the reading, on a descriptor the caller closes.
std::string readOpenFile(int fd, std::size_t maxBytes, Error& error) {
    // Asked of the descriptor, not the name: what is read is what was judged.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        return refuseErrno(error, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return refuse(error, "not a regular file", 0);
    }
    const std::string tooLarge = "larger than " + byteLimitText(maxBytes);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        return refuse(error, tooLarge, 0);
    }
    // One byte more than allowed tells a file that grew since the check.
    std::string content(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (content.size() > maxBytes) {
                return refuse(error, tooLarge, 0);
            }
            content.resize(std::min(maxBytes + 1, content.size() * 2));
        }
        const ssize_t n = ::read(fd, &content[filled], content.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return refuseErrno(error, errno);
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    content.resize(filled);
    return content;
}

}  // namespace

std::string byteLimitText(std::size_t bytes) {
    if (bytes != 0 && bytes % kMebibyte == 0) {
        return std::to_string(bytes / kMebibyte) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string readSmallFile(const cstring& path, std::size_t maxBytes, Error& error, Links links) {
    error.clear();
    // Non-blocking: opening a FIFO for reading would otherwise wait for a
    // writer that never comes. The open itself refuses the link: a check of
    // the name before it would leave a moment for one to be put there.
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
    if (fd < 0) {
        return refuseErrno(error, errno);
    }
    try {
        std::string content = readOpenFile(fd, maxBytes, error);
        ::close(fd);
        return content;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

}  // namespace qel
