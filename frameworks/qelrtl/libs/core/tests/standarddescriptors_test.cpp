#include "standarddescriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// What became of descriptor `fd` in the child, as a failure code: 0 when it
// is /dev/null opened with `mode`.
int nullCheck(int fd, int mode, const struct stat& null) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return 10 + fd;
    }
    if (st.st_rdev != null.st_rdev || !S_ISCHR(st.st_mode)) {
        return 20 + fd;
    }
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != mode) {
        return 30 + fd;
    }
    return 0;
}

// Runs in a child with the descriptors in `closed` closed and fd 1 on a pipe
// when it stays open; returns the child's exit code.
int runChild(const std::vector<int>& closed) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        struct stat null;
        if (stat("/dev/null", &null) != 0) {
            _exit(1);
        }
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (int fd : closed) {
            close(fd);
        }
        qel::ensureStandardDescriptors();
        for (int fd = 0; fd <= 2; ++fd) {
            bool wasClosed = false;
            for (int c : closed) {
                wasClosed = wasClosed || c == fd;
            }
            if (wasClosed) {
                if (const int failure = nullCheck(fd, fd == 0 ? O_RDONLY : O_WRONLY, null)) {
                    _exit(failure);
                }
            } else if (fd == 1) {
                // An open descriptor is left as it was.
                struct stat st;
                if (fstat(1, &st) != 0 || !S_ISFIFO(st.st_mode)) {
                    _exit(41);
                }
            }
        }
        // The next file opened takes no standard descriptor.
        const int next = open("/dev/null", O_RDONLY);
        _exit(next > 2 ? 0 : 50);
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullOpenOnesKept) {
    const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        std::string name;
        for (int fd : closed) {
            name += std::to_string(fd) + " ";
        }
        EXPECT_EQ(0, runChild(closed)) << "closed: " << name;
    }
}

}  // namespace
