/*
 * Loads the CUDA driver library with dlopen, fills the entry-point pointers declared in the header
 * by expanding its X-macro lists, and grades which function sets the library fully provides. init
 * tries each candidate in turn. It first resolves the 3.0 set and drops any library that lacks
 * part of it, then resolves every later set and records the highest complete levels. The library
 * handle and both levels are shared by init, unload and the getters, and a static object closes
 * the library at exit.
 */
#include "cudaw.h"

#include <dlfcn.h>

#include <iostream>
#include <string>
#include <vector>

namespace cudaw {

// Defines each pointer the header declares, null until init resolves it, e.g. cuInit_t cuInit =
// nullptr.
#define CUDAW_DEFINE_ENTRY(name, parameters) name##_t name = nullptr;
CUDAW_ALL_ENTRIES(CUDAW_DEFINE_ENTRY)
#undef CUDAW_DEFINE_ENTRY

namespace {

// Handle from dlopen; while it is non-null a library is in use, and init returns early.
void* library = nullptr;
// Both levels stay 0 until grade runs after a successful load.
unsigned functionSetLevel = 0;
unsigned glFunctionSetLevel = 0;

// RESOLVE assigns one pointer through loadSymbol. PRESENT expands to "&& name != nullptr", so a
// whole set becomes a conjunction once it follows a leading true.
#define CUDAW_RESOLVE(name, parameters) name = reinterpret_cast<name##_t>(loadSymbol(library, #name));
#define CUDAW_PRESENT(name, parameters) &&name != nullptr

void resolveRequired() {
    CUDAW_SET_3000(CUDAW_RESOLVE)
}

void resolveRest() {
    CUDAW_SET_3010(CUDAW_RESOLVE)
    CUDAW_SET_3020(CUDAW_RESOLVE)
    CUDAW_SET_4000(CUDAW_RESOLVE)
    CUDAW_SET_4010(CUDAW_RESOLVE)
    CUDAW_SET_4020(CUDAW_RESOLVE)
    CUDAW_SET_5000(CUDAW_RESOLVE)
    CUDAW_SET_5050(CUDAW_RESOLVE)
    CUDAW_SET_6000(CUDAW_RESOLVE)
    CUDAW_SET_6050(CUDAW_RESOLVE)
    CUDAW_SET_7000(CUDAW_RESOLVE)
    CUDAW_GL_SET_3000(CUDAW_RESOLVE)
    CUDAW_GL_SET_4010(CUDAW_RESOLVE)
}

// True only when every 3.0 pointer resolved; a single missing name rejects the library.
bool hasRequired() {
    return true CUDAW_SET_3000(CUDAW_PRESENT);
}

// Each complete set overrides the level before it, so a gap below a complete
// set does not hold the level back.
void grade() {
    const struct {
        bool complete;
        unsigned level;
    } sets[] = {
        {true CUDAW_SET_3000(CUDAW_PRESENT), 3000}, {true CUDAW_SET_3010(CUDAW_PRESENT), 3010},
        {true CUDAW_SET_3020(CUDAW_PRESENT), 3020}, {true CUDAW_SET_4000(CUDAW_PRESENT), 4000},
        {true CUDAW_SET_4010(CUDAW_PRESENT), 4010}, {true CUDAW_SET_4020(CUDAW_PRESENT), 4020},
        {true CUDAW_SET_5000(CUDAW_PRESENT), 5000}, {true CUDAW_SET_5050(CUDAW_PRESENT), 5050},
        {true CUDAW_SET_6000(CUDAW_PRESENT), 6000}, {true CUDAW_SET_6050(CUDAW_PRESENT), 6050},
        {true CUDAW_SET_7000(CUDAW_PRESENT), 7000},
    };
    for (const auto& set : sets) {
        if (set.complete) {
            functionSetLevel = set.level;
        }
    }
    if (true CUDAW_GL_SET_3000(CUDAW_PRESENT)) {
        glFunctionSetLevel = 3000;
    }
    // Checked after 3000, so the GL level is 4010 whenever cuGLGetDevices resolved, even if the GL
    // 3000 set is incomplete.
    if (true CUDAW_GL_SET_4010(CUDAW_PRESENT)) {
        glFunctionSetLevel = 4010;
    }
}

#undef CUDAW_RESOLVE
#undef CUDAW_PRESENT

void say(const std::string& line) {
    std::cout << "[cudaw] " << line << std::endl;
}

std::string versionText(unsigned level) {
    return std::to_string(levelMajor(level)) + "." + std::to_string(levelMinor(level));
}

// Closes the library at program exit.
struct AtExitCloser {
    ~AtExitCloser() { unload(); }
} atExitCloser;

}  // namespace

void* loadSymbol(void* library, const char* name) {
    for (const char* suffix : {"_v3", "_v2", ""}) {
        if (void* symbol = dlsym(library, (std::string(name) + suffix).c_str())) {
            return symbol;
        }
    }
    return nullptr;
}

int init(const std::string* path, std::string* loadedFrom) {
    if (library != nullptr) {
        return 0;
    }
    // An explicit path replaces the default candidates and is tried alone.
    const std::vector<std::string> candidates =
        path != nullptr ? std::vector<std::string>{*path}
                        : std::vector<std::string>{"libcuda.so", "/usr/lib/x86_64-linux-gnu/libcuda.so"};
    for (const std::string& candidate : candidates) {
        // RTLD_NOW resolves the library's undefined symbols here, so a library that cannot be
        // completed fails at dlopen. On failure, library stays null for the next candidate.
        library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            continue;
        }
        resolveRequired();
        if (!hasRequired()) {
            // Closes and clears the handle, so the next candidate starts fresh and isLoaded stays
            // false if no candidate qualifies.
            unload();
            continue;
        }
        say("CUDA library loaded from: " + candidate);
        if (loadedFrom != nullptr) {
            *loadedFrom = candidate;
        }
        // grade reads every pointer, so it must run after resolveRest.
        resolveRest();
        grade();
        // For example, level 5050 prints "5.5".
        say("Highest available function set: " + versionText(functionSetLevel));
        if (glFunctionSetLevel != 0) {
            say("Highest available GL function set: " + versionText(glFunctionSetLevel));
        } else {
            say("Cannot get any GL version. ");
        }
        return 0;
    }
    say("Could not load CUDA library");
    return CUDA_ERROR_NOT_FOUND;
}

bool isLoaded() {
    return library != nullptr;
}

void unload() {
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
}

unsigned getFunctionSetLevel() {
    return functionSetLevel;
}

unsigned getGLFunctionSetLevel() {
    return glFunctionSetLevel;
}

void getFunctionSetVersion(int* major, int* minor) {
    *major = static_cast<int>(levelMajor(functionSetLevel));
    *minor = static_cast<int>(levelMinor(functionSetLevel));
}

void getGLFunctionSetVersion(int* major, int* minor) {
    *major = static_cast<int>(levelMajor(glFunctionSetLevel));
    *minor = static_cast<int>(levelMinor(glFunctionSetLevel));
}

unsigned levelMajor(unsigned level) {
    return level / 1000;
}

unsigned levelMinor(unsigned level) {
    return (level % 100) / 10;
}

}  // namespace cudaw
