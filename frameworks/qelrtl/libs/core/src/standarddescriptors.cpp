#include "standarddescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qel {

namespace {

bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

}  // namespace

void ensureStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (isOpen(fd)) {
            continue;
        }
        // The lower descriptors are open by now, so open() returns `fd`
        // itself. Inherited by the programs this one starts, like the
        // descriptor it replaces.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            static const char message[] = "cannot open /dev/null for a closed standard descriptor\n";
            if (opened == -1 && isOpen(2)) {
                ssize_t ignored = write(2, message, sizeof(message) - 1);
                (void)ignored;
            }
            _exit(2);
        }
    }
}

bool flushStandardOutput(const char* program) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) {
        return true;
    }
    // An earlier failed write leaves no errno to tell.
    reportOutputFailure(program, flushed ? 0 : errno);
    return false;
}

void reportOutputFailure(const char* program, int error) {
    std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
}

}  // namespace qel
