#pragma once

#include <functional>
#include <memory>

// A first-in first-out queue of tasks. Started, it runs them one at a time on
// a thread of its own; never started, it is drained by runPending on the
// caller's thread. The queue's lock is never held while a task runs, so a
// task may post to its own executor.
class Executor {
public:
    Executor();
    // Stops a running thread first; queued tasks are destroyed unrun.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Starts the thread; tasks posted before run first. Called at most once.
    void start();
    // Callable from any thread; never waits for a task.
    void post(const std::function<void()>& task);
    // Runs every queued task on the caller's thread, those posted meanwhile
    // included, and returns once the queue is empty.
    void runPending();
    // Runs the tasks posted so far, then ends and joins the thread. Returns at
    // once when the thread was never started or has already ended. Tasks
    // posted later stay queued until the executor is destroyed.
    void stop();

    // The thread body.
    void run();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
