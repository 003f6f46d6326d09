#pragma once

#include <functional>
#include <thread>

// Ctrl+C, SIGTERM and SIGHUP as the user's stop: the first of them is
// handed to `onSignal` on a thread of the watcher's own (the handler only
// writes its number to a pipe); a second one ends the process at once with
// status 128 + its number. One watcher per process.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> onSignal);
    // Puts the default actions back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void watch();

    std::function<void(int)> onSignal_;
    int pipe_[2] = {-1, -1};
    std::thread watcher_;
};
