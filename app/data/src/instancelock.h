#pragma once

#include <string>

// One program per data folder: an exclusive lock on a file in the folder,
// held while the object lives and released by the kernel however the
// process ends. Taking it never waits.
class InstanceLock {
public:
    // The lock file in the data folder.
    static const char* const fileName;

    explicit InstanceLock(const std::string& directory);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool isHeld() const { return fd_ >= 0; }
    // Another process holds it. False as well when the lock file cannot be
    // made at all (a read-only folder): that is logged, and no one can hold
    // the folder then.
    bool isBusy() const { return busy_; }

    // True when an InstanceLock of this process holds that folder: only its
    // holder may move the folder's files.
    static bool isHeldHere(const std::string& directory);

private:
    std::string directory_;
    int fd_ = -1;
    bool busy_ = false;
};
