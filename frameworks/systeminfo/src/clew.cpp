/*
 * Loads the OpenCL library at run time, fills the process-wide entry-point pointers from it, and
 * grades which API version and OpenGL sharing level the library fully provides. init tries each
 * candidate in turn and resolves the required and 1.0 groups first. It drops a library missing a
 * required entry, otherwise resolves the rest, grades and reports. unload closes the handle and
 * nulls every pointer. State lives in file-scope variables shared by these functions, and a static
 * guard calls unload at program exit.
 */
#include "clew.h"

#include <dlfcn.h>

#include <iostream>
#include <vector>

namespace clew {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Defines, each starting at null, the pointers that the header declares extern.
#define CLEW_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
CLEW_ALL_ENTRIES(CLEW_DEFINE_ENTRY)
#undef CLEW_DEFINE_ENTRY
#pragma GCC diagnostic pop

namespace {

void* library = nullptr;
int versionLevel = eVersionNone;
int glSharingLevel = eGLSharingNone;

// dlsym looks the name up by its string spelling in the open library and yields null when the
// library does not export it.
#define CLEW_RESOLVE(name) name = reinterpret_cast<decltype(name)>(dlsym(library, #name));
#define CLEW_CLEAR(name) name = nullptr;
// Each use appends "&& name != nullptr", so "true" followed by a list expands to one conjunction
// over all of its entries.
#define CLEW_PRESENT(name) &&name != nullptr

void resolveCore() {
    CLEW_REQUIRED_ENTRIES(CLEW_RESOLVE)
    CLEW_CL10_ENTRIES(CLEW_RESOLVE)
}

void resolveRest() {
    CLEW_CL11_ENTRIES(CLEW_RESOLVE)
    CLEW_CL12_ENTRIES(CLEW_RESOLVE)
    CLEW_CL20_ENTRIES(CLEW_RESOLVE)
    CLEW_GL10_ENTRIES(CLEW_RESOLVE)
    CLEW_GL_CONTEXT_ENTRIES(CLEW_RESOLVE)
    CLEW_GL12_ENTRIES(CLEW_RESOLVE)
    CLEW_EGL_ENTRIES(CLEW_RESOLVE)
}

// Pointers into a closed library must not survive it.
void clearEntries() {
    CLEW_ALL_ENTRIES(CLEW_CLEAR)
}

bool hasRequired() {
    return true CLEW_REQUIRED_ENTRIES(CLEW_PRESENT);
}

// Each grade stands on its own: a later complete group overrides an earlier
// one even when a group in between is incomplete.
void grade() {
    // The 1.0 grade needs both the required and the remaining 1.0 groups; when no group qualifies,
    // versionLevel and glSharingLevel keep whatever values they already held.
    if (true CLEW_REQUIRED_ENTRIES(CLEW_PRESENT) CLEW_CL10_ENTRIES(CLEW_PRESENT)) {
        versionLevel = eVersion10;
    }
    if (true CLEW_CL11_ENTRIES(CLEW_PRESENT)) {
        versionLevel = eVersion11;
    }
    if (true CLEW_CL12_ENTRIES(CLEW_PRESENT)) {
        versionLevel = eVersion12;
    }
    if (true CLEW_CL20_ENTRIES(CLEW_PRESENT)) {
        versionLevel = eVersion20;
    }
    if (true CLEW_GL10_ENTRIES(CLEW_PRESENT)) {
        glSharingLevel = eGLSharing10;
    }
    if (true CLEW_GL12_ENTRIES(CLEW_PRESENT)) {
        glSharingLevel = eGLSharing12;
    }
}

#undef CLEW_RESOLVE
#undef CLEW_CLEAR
#undef CLEW_PRESENT

void say(const std::string& line) {
    std::cout << "[clew] " << line << std::endl;
}

void reportLevels() {
    // Indexed by the version level, whose enumerators run from 0 to 3 in this order.
    static const char* const versionNames[] = {"1.0", "1.1", "1.2", "2.0"};
    if (versionLevel >= eVersion10 && versionLevel <= eVersion20) {
        say(std::string("Highest available: OpenCL ") + versionNames[versionLevel]);
    } else {
        say("Cannot get any version. ");
    }
    if (versionLevel == eVersionNone) {
        return;
    }
    if (glSharingLevel == eGLSharing10) {
        say("Highest available GL extensions: 1.0");
    } else if (glSharingLevel == eGLSharing12) {
        say("Highest available GL extensions: 1.2");
    } else {
        say("Cannot get any GL version. ");
    }
}

// Closes the library at program exit.
struct ExitGuard {
    ~ExitGuard() { unload(); }
} exitGuard;

}  // namespace

int init(const std::string* path, std::string* loadedFrom) {
    if (library != nullptr) {
        return 0;
    }
    const std::vector<std::string> candidates =
        path != nullptr ? std::vector<std::string>{*path}
                        : std::vector<std::string>{"libOpenCL.so", "libOpenCL.so.1"};
    for (const std::string& candidate : candidates) {
        // RTLD_NOW binds all of the library's symbols at open, so a library with unresolvable
        // symbols fails here; RTLD_GLOBAL makes its symbols available to libraries opened later.
        library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            continue;
        }
        resolveCore();
        if (!hasRequired()) {
            // Closes this candidate and nulls the pointers resolveCore set, before the next
            // candidate is tried.
            unload();
            continue;
        }
        say("OpenCL loaded from: " + candidate);
        if (loadedFrom != nullptr) {
            *loadedFrom = candidate;
        }
        resolveRest();
        grade();
        reportLevels();
        return 0;
    }
    say("Could not load OpenCL");
    return 1;
}

bool isLoaded() {
    return library != nullptr;
}

int unload() {
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
    clearEntries();
    return 0;
}

int getVersionLevel() {
    return versionLevel;
}

int getGLSharingLevel() {
    return glSharingLevel;
}

void getVersion(int* major, int* minor) {
    if (versionLevel >= eVersion10 && versionLevel <= eVersion20) {
        *major = versionLevel == eVersion20 ? 2 : 1;
        *minor = versionLevel == eVersion20 ? 0 : versionLevel;
    } else {
        *major = 0;
        *minor = 0;
    }
}

void getGLSharingVersion(int* major, int* minor) {
    *major = glSharingLevel == eGLSharing10 || glSharingLevel == eGLSharing12 ? 1 : 0;
    *minor = glSharingLevel == eGLSharing12 ? 2 : 0;
}

}  // namespace clew
