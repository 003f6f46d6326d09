/*
 * Starts a helper program as a child process tied to the test's life, lets a test wait for it to
 * listen on a loopback port, and ends it. The constructor forks and execs, and running() reaps the
 * child without blocking and marks it gone by setting pid_ to -1. waitUntilListening and stop both
 * poll running() at the same 20 ms step for up to 250 steps.
 */
#include "tiedprocess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace replotest {

namespace {

constexpr auto kStep = std::chrono::milliseconds(20);
constexpr int kSteps = 250;

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

TiedProcess::TiedProcess(const std::vector<std::string>& argv, int stdoutFd) {
    if (argv.empty()) {
        throw std::runtime_error("TiedProcess: no program");
    }
    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls are allowed in a threaded parent.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args) {
        pointers.push_back(&arg[0]);
    }
    // execv needs the argument array ended by a null pointer; the pointers refer into args, which
    // must outlive the exec call.
    pointers.push_back(nullptr);
    // Recorded in the parent, because inside the child getpid would give the child's own id.
    const pid_t parent = ::getpid();

    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // The signal survives exec; a parent that died before prctl took
        // effect is caught by the check after it.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        // dup2 onto descriptor 1 replaces only the child's standard output; the parent's copy of
        // stdoutFd is untouched.
        if (stdoutFd >= 0 && ::dup2(stdoutFd, STDOUT_FILENO) < 0) {
            ::_exit(127);
        }
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
}

TiedProcess::~TiedProcess() {
    stop();
}

bool TiedProcess::running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // A return equal to pid_ means the child ended and is now reaped; 0 (still running) and an
    // error both count as running.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool TiedProcess::waitUntilListening(int port) {
    for (int i = 0; i < kSteps; ++i) {
        if (!running()) {
            return false;
        }
        if (accepts(port)) {
            return true;
        }
        std::this_thread::sleep_for(kStep);
    }
    return false;
}

void TiedProcess::stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // Up to 250 checks 20 ms apart give the child 5 s to exit on SIGTERM before SIGKILL is sent.
    for (int i = 0; i < kSteps; ++i) {
        if (!running()) {
            return;
        }
        std::this_thread::sleep_for(kStep);
    }
    ::kill(pid_, SIGKILL);
    // After SIGKILL the wait blocks until the child is reaped, so no zombie is left and pid_ can
    // be cleared.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace replotest
