#pragma once

#include "replo.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace replo {
namespace detail {

// The live progress of one object. Every access takes the mutex, held only
// for the few assignments of one update, so another thread can take a
// snapshot at any time.
class ProgressTracker {
public:
    void reset();
    void setTotals(int fileCount, std::int64_t totalBytes, std::int64_t totalTransferBytes,
                   std::int64_t doneBytes);
    // The current file: its local path and size.
    void beginFile(int index, std::string localPath, std::int64_t size);
    void addBytes(std::int64_t n);
    SyncProgress snapshot() const;

private:
    mutable std::mutex mutex_;
    SyncProgress progress_;
};

}  // namespace detail
}  // namespace replo
