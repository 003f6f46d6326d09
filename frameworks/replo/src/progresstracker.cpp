/*
 * Keeps one SyncProgress behind a mutex that every method takes: reset clears it, setTotals sets
 * the job's sums, beginFile switches the current file, addBytes advances the byte counts and
 * recomputes both fractions, and snapshot copies the whole struct out. Because each update
 * finishes under the lock, a reader on another thread sees the fields either before or after an
 * update, never part of one.
 */
#include "progresstracker.h"

#include <cstdint>

namespace replo {
namespace detail {

namespace {

// A float beyond the int64 range has no defined conversion.
std::int64_t truncateToInt64(float v) {
    // 2^63, exact in float and equal to -INT64_MIN; any float at or above it does not fit int64,
    // while -2^63 itself converts to INT64_MIN.
    constexpr float kLimit = 9223372036854775808.0f;
    if (v >= kLimit) {
        return INT64_MAX;
    }
    return v <= -kLimit ? INT64_MIN : static_cast<std::int64_t>(v);
}

}  // namespace

void ProgressTracker::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_ = SyncProgress();
}

void ProgressTracker::setTotals(int fileCount, std::int64_t totalBytes, std::int64_t totalTransferBytes,
                                std::int64_t doneBytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_.fileCount = fileCount;
    progress_.totalBytes = totalBytes;
    progress_.totalTransferBytes = totalTransferBytes;
    progress_.doneBytes = doneBytes;
}

void ProgressTracker::beginFile(int index, std::string localPath, std::int64_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The path comes by value, so swapping moves it in without a copy; the old name leaves with
    // the parameter.
    progress_.currentFile.swap(localPath);
    progress_.fileBytes = size;
    progress_.fileDoneBytes = 0;
    progress_.fileIndex = index;
    progress_.fileFraction = 0.0f;
}

// Single precision throughout: the client only draws a bar from these.
void ProgressTracker::addBytes(std::int64_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    SyncProgress& p = progress_;
    // The same bytes count toward the whole job and the current file.
    p.doneBytes += n;
    p.fileDoneBytes += n;
    p.fileFraction =
        p.fileBytes > 0 ? static_cast<float>(p.fileDoneBytes) / static_cast<float>(p.fileBytes) : 0.0f;
    if (p.totalBytes > 0) {
        p.fraction = static_cast<float>(p.doneBytes) / static_cast<float>(p.totalBytes);
        // Transfer bytes are not counted directly but scaled from the overall fraction: totalBytes
        // 1000 with doneBytes 250 gives fraction 0.25, so totalTransferBytes 400 gives 100.
        p.doneTransferBytes = p.totalTransferBytes > 0
                                  ? truncateToInt64(static_cast<float>(p.totalTransferBytes) * p.fraction)
                                  : 0;
    } else {
        // doneTransferBytes keeps its last value here.
        p.fraction = 0.0f;
    }
}

SyncProgress ProgressTracker::snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

}  // namespace detail
}  // namespace replo
