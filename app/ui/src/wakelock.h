#pragma once

// Keeps the machine awake while a test shows. One object for the process,
// shared by every benchmark page. The platform operations do nothing on
// Linux, where no desktop-independent way to hold the screen exists; only the
// held flag changes.
class WakeLock {
public:
    static WakeLock& instance();

    bool held = false;

    void setSleepAllowed(bool allowed);
    void acquire();
    void release();

private:
    WakeLock() = default;
};
