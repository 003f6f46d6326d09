#pragma once

#include <epoxy/egl.h>

// The process's default EGL display, shared by every EGLGraphicsContext.
// Initialising and terminating it around each context loses it now and then
// on Mesa (the next eglInitialize fails with EGL_NOT_INITIALIZED), and a
// terminate would pull it from under every other context of the process. So
// the first context that needs it initialises it, and it stays initialised
// until the process ends; nothing here ever terminates it.
class EGLDefaultDisplay {
public:
    // The initialised display with its EGL version, safe from any thread.
    // EGL_NO_DISPLAY, after logging why at ERROR, when there is no display,
    // it cannot be initialised, or other code of the process terminated it
    // (a context made on it would only fail later, less clearly).
    static EGLDisplay acquire(EGLint& major, EGLint& minor);
};

// Logs the message at ERROR with the name of the pending EGL error as its "%s".
void logEglError(const char* message);
