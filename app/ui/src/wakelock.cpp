/*
 * Hands out the one lock object; the platform operations do nothing.
 */
#include "wakelock.h"

WakeLock& WakeLock::instance() {
    static WakeLock lock;
    return lock;
}

void WakeLock::setSleepAllowed(bool) {}

void WakeLock::acquire() {}

void WakeLock::release() {}
