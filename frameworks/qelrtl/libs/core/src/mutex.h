#pragma once

#include <pthread.h>

namespace qel {

// A normal, non-recursive POSIX mutex. Calls interrupted by a signal are
// repeated; other failures of init, lock and try_lock fail a require check.
// Use std::lock_guard<qel::mutex> as the scoped guard.
class mutex {
public:
    mutex();
    ~mutex();
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;

    void lock();
    // True when acquired, false when held elsewhere.
    bool try_lock();
    void unlock();

    pthread_mutex_t* native_handle() { return &m_; }

private:
    pthread_mutex_t m_;
};

}  // namespace qel
