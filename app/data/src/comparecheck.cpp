/*
 * Runs the compare checker as a child process and turns its outcome into a reason text. The
 * child's output and errors share one pipe, which is read in short polls until it closes, the
 * deadline passes or cancel turns true. A stopped child is killed, every spawned child is reaped,
 * and only exit status 0 accepts the file.
 */
#include "comparecheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

// The checker's words can quote the file (an object's name): one line of
// printable ASCII, kept short, goes into the log.
constexpr size_t maxReasonLength = 200;

std::string printable(const std::string& text) {
    std::string line;
    for (unsigned char c : text) {
        // The limit is tested before each character, so a text of 200 characters stays whole and a
        // longer one is cut to 200 plus "...". Newlines and other bytes outside printable ASCII
        // become '?'.
        if (line.size() == maxReasonLength) {
            line += "...";
            break;
        }
        line += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return line;
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string directoryOfProgram() {
    char buffer[4096];
    // readlink adds no terminating NUL, so the returned length bounds the string. On failure the
    // result is empty, and the checker is then looked for at "/vistrel-compare-check".
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::string program(buffer, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void closeWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

std::string waitStatusReason(int status, const std::string& output) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && !output.empty()) {
        return printable(output);
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "the check ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    // -1 marks a status that is neither an exit nor a signal. Example: exit 2 with the usage line
    // gives "the check failed with exit status 2: usage: ...", with its newline shown as '?'.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return "the check failed with exit status " + std::to_string(code) +
           (output.empty() ? std::string() : ": " + printable(output));
}

}  // namespace

std::string compareCheckerPath() {
    const std::string beside = directoryOfProgram() + "/vistrel-compare-check";
#ifdef VISTREL_BUILD_COMPARE_CHECKER
    if (!exists(beside)) {
        return VISTREL_BUILD_COMPARE_CHECKER;
    }
#endif
    return beside;
}

std::string checkCompareFile(const std::string& checker, const std::string& path, int timeoutMs,
                             const std::atomic<bool>& cancel) {
    Pipe output;
    int ends[2];
    // O_CLOEXEC keeps both pipe ends out of the child. dup2 onto descriptors 1 and 2 clears that
    // flag, so the child holds the write end only as its output and errors.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::string("the check could not start: ") + std::strerror(errno);
    }
    output.read = ends[0];
    output.write = ends[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, 1);
    posix_spawn_file_actions_adddup2(&actions, output.write, 2);
    std::string program = checker;
    std::string file = path;
    char* argv[] = {&program[0], &file[0], nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, checker.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close here, or read would never see end of file once the child
    // has exited.
    output.closeWrite();
    if (spawned != 0) {
        return "the checker " + printable(checker) + " could not run: " + std::strerror(spawned);
    }

    // Reads what the checker says until it closes its output, the time is up
    // or the caller gives up; then it is killed if still running.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string said;
    std::string stopped;
    for (;;) {
        if (cancel.load()) {
            stopped = "the check was interrupted";
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            char limit[48];
            std::snprintf(limit, sizeof(limit), "the check took longer than %.1f s", timeoutMs / 1000.0);
            stopped = limit;
            break;
        }
        pollfd ready = {output.read, POLLIN, 0};
        // Slices of at most 50 ms bound how late a cancel is noticed. EINTR and time-outs both
        // loop back to the checks above.
        const int polled = ::poll(&ready, 1, static_cast<int>(left < 50 ? left : 50));
        if (polled < 0 && errno != EINTR) {
            stopped = std::string("the check could not be read: ") + std::strerror(errno);
            break;
        }
        if (polled <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t count = ::read(output.read, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        // Reading continues past the cap so the child never blocks on a full pipe. Because one
        // read adds up to 512 bytes, said can grow to 1311 bytes.
        if (said.size() < 4 * maxReasonLength) {
            said.append(buffer, static_cast<size_t>(count));
        }
    }
    if (!stopped.empty()) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    pid_t waited = -1;
    // Reaps the child after a kill or an end of output, and retries when a signal interrupts the
    // wait.
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (!stopped.empty()) {
        return stopped;
    }
    if (waited != child) {
        // Without the checker's status there is no verdict to trust.
        return std::string("the check's end could not be read: ") + std::strerror(errno);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : waitStatusReason(status, said);
}
