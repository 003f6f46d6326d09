/*
 * One process-wide journal: a list of strings behind a single mutex, with a condition variable for
 * waiters. record appends and then wakes every waiter, take hands back all entries and leaves the
 * list empty, and waitFor blocks until a given entry is in the list or the timeout ends.
 */
#include "enginejournal.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace enginejournal {
namespace {

std::mutex mutex;
std::condition_variable recorded;
std::vector<std::string> entries;

}  // namespace

void record(const std::string& entry) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    recorded.notify_all();
}

std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> taken;
    taken.swap(entries);
    return taken;
}

bool waitFor(const std::string& entry, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is checked before the first wait and after each wake, so an entry already
    // recorded returns true at once; false means the timeout ran out without it. An entry removed
    // by take no longer counts.
    return recorded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    });
}

}  // namespace enginejournal
