#include "stopsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <system_error>

namespace {

// SIGHUP too: a closed terminal or a dropped remote login stops the session
// as Ctrl+C does, rather than leave it unfinished.
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, and so safe to use in a handler.
std::atomic<int> received{0};
std::atomic<int> writeEnd{-1};

void handle(int signal) {
    if (received.exchange(signal) != 0) {
        _exit(128 + signal);
    }
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe cannot happen: only the first signal writes.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &number, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    static_assert(sizeof found_ / sizeof found_[0] == std::size(kSignals), "an action kept for each signal");
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    writeEnd = pipe_[1];
    watcher_ = std::thread([this] { watch(); });
    struct sigaction stop = {};
    stop.sa_handler = handle;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &found_[i]);
        // An ignored one is the caller asking the program to carry on
        // through it.
        if (found_[i].sa_handler != SIG_IGN) {
            ::sigaction(kSignals[i], &stop, nullptr);
        }
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &found_[i], nullptr);
    }
    // A zero byte is no signal: it ends the watcher.
    const unsigned char end = 0;
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &end, 1);
    watcher_.join();
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void StopSignals::watch() {
    for (;;) {
        unsigned char number = 0;
        const ssize_t count = ::read(pipe_[0], &number, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0 || number == 0) {
            return;
        }
        onSignal_(number);
    }
}
