#pragma once

#include <cstdint>
#include <string>

// The library is built with hidden visibility; only what carries this mark
// (and passes the linker's version script) is visible to its clients.
#define REPLO_EXPORT __attribute__((visibility("default")))

namespace replo {

// Result codes of SyncInfo and SyncResult.
enum SyncCode { eSyncFailed = -1, eSyncOk = 0, eSyncCancelled = 1 };

// Result of connect and check.
struct SyncInfo {
    SyncInfo() = default;
    SyncInfo(const SyncInfo&) = default;
    SyncInfo(SyncInfo&&) = default;
    SyncInfo& operator=(const SyncInfo&) = default;
    SyncInfo& operator=(SyncInfo&&) = default;
    REPLO_EXPORT ~SyncInfo();

    int code = 0;
    std::string message;
    std::string sourceUri;
    std::string targetPath;
    std::string lastUpdate;
    // After connect: entries listed in the index; after check: entries to fetch.
    int fileCount = 0;
    std::int64_t totalTransferBytes = 0;
    std::int64_t totalBytes = 0;
    int upToDateCount = 0;
    std::int64_t upToDateTransferBytes = 0;
    std::int64_t upToDateBytes = 0;
};

// Result of sync.
struct SyncResult {
    int code = 0;
    std::string message;
};

// Snapshot of the progress of a running operation.
struct SyncProgress {
    std::int64_t totalBytes = 0;
    std::int64_t doneBytes = 0;
    std::int64_t totalTransferBytes = 0;
    std::int64_t doneTransferBytes = 0;
    std::int64_t fileBytes = 0;
    std::int64_t fileDoneBytes = 0;
    int fileCount = 0;
    int fileIndex = 0;
    float fraction = 0.0f;
    float fileFraction = 0.0f;
    std::string currentFile;
};

// Mirrors a server directory described by a JSON index into a local
// directory. connect, check and sync run on the caller's thread; cancel and
// getProgress may be called from any other thread meanwhile. Only connect and
// sync promise never to throw.
class REPLO_EXPORT Replo {
public:
    Replo() = default;
    Replo(const Replo&) = delete;
    Replo& operator=(const Replo&) = delete;
    virtual ~Replo();

    virtual SyncInfo connect() = 0;
    virtual SyncInfo check() = 0;
    virtual SyncResult sync() = 0;
    virtual void cancel() = 0;
    virtual bool isCancelled() = 0;
    virtual SyncProgress getProgress() = 0;
    virtual void addProperty(const std::string& value) = 0;
    virtual void addExcludedDirectory(const std::string& name) = 0;
};

class ReploFactory {
public:
    // sourceUri: the index on an "http" server; targetUri: "file://" + an
    // absolute directory path. Null for another scheme or an unusable target;
    // a text that is not a URI throws. The caller owns the result.
    REPLO_EXPORT static Replo* createSync(const std::string& sourceUri, const std::string& targetUri);
};

}  // namespace replo
