/*
 * Initialises the default EGL display once per process under a mutex, caches it with its version
 * for later callers, and logs EGL errors by name.
 */
#include "egldefaultdisplay.h"

#include <mutex>

#include "eglnames.h"
#include "format.h"
#include "log.h"

namespace {

// Guards the three cached values below; acquire holds it for its whole run, including the EGL
// calls.
std::mutex displayMutex;
EGLDisplay initialisedDisplay = EGL_NO_DISPLAY;
EGLint displayMajor = 0;
EGLint displayMinor = 0;

}  // namespace

void logEglError(const char* message) {
    qel::log::write(qel::log::eError,
                    qel::format(message) % sysinf::enumToString(sysinf::eglContextErrorNames, eglGetError()));
}

EGLDisplay EGLDefaultDisplay::acquire(EGLint& major, EGLint& minor) {
    std::lock_guard<std::mutex> lock(displayMutex);
    if (initialisedDisplay == EGL_NO_DISPLAY) {
        EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY) {
            qel::log::write(qel::log::eError, "eglGetDisplay() returned EGL_NO_DISPLAY");
            return EGL_NO_DISPLAY;
        }
        // A failed initialisation leaves nothing to undo: the next context
        // tries again.
        if (eglInitialize(display, &displayMajor, &displayMinor) != EGL_TRUE) {
            logEglError("eglInitialize() returned error %s");
            return EGL_NO_DISPLAY;
        }
        initialisedDisplay = display;
    } else if (eglQueryString(initialisedDisplay, EGL_VERSION) == nullptr) {
        logEglError("The EGL display was terminated by other code of this process (%s): "
                    "no context can be made on it");
        return EGL_NO_DISPLAY;
    }
    major = displayMajor;
    minor = displayMinor;
    return initialisedDisplay;
}
