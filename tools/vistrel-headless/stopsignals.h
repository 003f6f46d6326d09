#pragma once

#include <csignal>
#include <functional>
#include <thread>

// Ctrl+C, SIGTERM and SIGHUP as the user's stop: the first of them is
// handed to `onSignal` on a thread of the watcher's own (the handler only
// writes its number to a pipe); a second one ends the process at once with
// status 128 + its number. One the caller ignored stays ignored: nohup's
// SIGHUP, SIGINT for a background job of a shell without job control. One
// watcher per process.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> onSignal);
    // Puts back the actions it found.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void watch();

    std::function<void(int)> onSignal_;
    // The caller's action of each signal, by its place in the list watched.
    struct sigaction found_[3] = {};
    int pipe_[2] = {-1, -1};
    std::thread watcher_;
};
