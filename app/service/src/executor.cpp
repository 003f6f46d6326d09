/*
 * Runs posted functions in order on one thread, or on the caller's thread when drained by
 * runPending. post appends under the mutex and signals; run waits for a task, pops it and runs it
 * after unlocking. stop queues a marker task that clears running, so the thread ends after
 * everything posted before it.
 */
#include "executor.h"

#include <deque>
#include <utility>

#include <Poco/Condition.h>
#include <Poco/Mutex.h>
#include <Poco/RunnableAdapter.h>
#include <Poco/Thread.h>

struct Executor::Private {
    std::deque<std::function<void()>> queue;
    // Written by start before the thread exists and by the stop marker on the
    // thread itself; only the thread reads it.
    bool running = false;
    Poco::Thread thread;
    std::unique_ptr<Poco::RunnableAdapter<Executor>> runnable;
    Poco::Condition condition;
    Poco::Mutex mutex;
};

Executor::Executor() : d(new Private) {
    d->runnable.reset(new Poco::RunnableAdapter<Executor>(*this, &Executor::run));
}

Executor::~Executor() {
    stop();
}

void Executor::start() {
    d->running = true;
    d->thread.start(*d->runnable);
}

void Executor::post(const std::function<void()>& task) {
    Poco::Mutex::ScopedLock lock(d->mutex);
    d->queue.push_back(task);
    d->condition.signal();
}

void Executor::run() {
    if (!d->running) {
        return;
    }
    for (;;) {
        std::function<void()> task;
        {
            Poco::Mutex::ScopedLock lock(d->mutex);
            while (d->queue.empty()) {
                d->condition.wait(d->mutex);
            }
            task = std::move(d->queue.front());
            d->queue.pop_front();
        }
        task();
        // Destroys the task, and whatever it captured, before the next wait.
        task = nullptr;
        if (!d->running) {
            return;
        }
    }
}

void Executor::runPending() {
    for (;;) {
        std::function<void()> task;
        {
            Poco::Mutex::ScopedLock lock(d->mutex);
            if (d->queue.empty()) {
                return;
            }
            task = std::move(d->queue.front());
            d->queue.pop_front();
        }
        task();
    }
}

void Executor::stop() {
    if (!d->thread.isRunning()) {
        return;
    }
    Private* p = d.get();
    // The marker captures the Private pointer, which stays alive until join returns; queued behind
    // earlier tasks, it runs last of them.
    post([p] { p->running = false; });
    d->thread.join();
}
