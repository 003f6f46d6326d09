// The availability tests repeat the loader's bootstrap lookup of glGetString
// on libraries of their own opening. Unlike the loader, which ends the
// process when libGL cannot be opened, they answer false then. They call
// nothing through the loader's dispatch, so they never resolve an entry point.

#include <dlfcn.h>

#include <epoxy/egl.h>

#include <mutex>

#include "glloader.h"

namespace {

const char* const kGlName = "libGL.so.1";
const char* const kEglName = "libEGL.so.1";
const char* const kGles2Name = "libGLESv2.so.2";
const char* const kGles1Name = "libGLESv1_CM.so.1";

// Library opening is serialised; handles are never closed.
std::mutex libraryMutex;
void* glHandle = nullptr;
void* eglHandle = nullptr;
void* gles2Handle = nullptr;
void* gles1Handle = nullptr;

void* openLibrary(void*& handle, const char* name) {
    if (handle == nullptr) {
        handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    }
    return handle;
}

// A library counts as loaded when this code opened it or the process already
// holds it.
void* loadedLibrary(void*& handle, const char* name) {
    if (handle == nullptr) {
        handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    }
    return handle;
}

template <typename F>
F symbol(void* library, const char* name) {
    return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

using GlxGetCurrentContext = void* (*)();

bool glxContextCurrent() {
    auto current = symbol<GlxGetCurrentContext>(loadedLibrary(glHandle, kGlName), "glXGetCurrentContext");
    return current != nullptr && current() != nullptr;
}

// The API of the current EGL context, found by binding each API in turn.
EGLenum currentEglApi(void* egl) {
    auto queryApi = symbol<PFNEGLQUERYAPIPROC>(egl, "eglQueryAPI");
    auto bindApi = symbol<PFNEGLBINDAPIPROC>(egl, "eglBindAPI");
    auto currentContext = symbol<PFNEGLGETCURRENTCONTEXTPROC>(egl, "eglGetCurrentContext");
    if (queryApi == nullptr || bindApi == nullptr || currentContext == nullptr) {
        return EGL_NONE;
    }
    const EGLenum saved = queryApi();
    EGLenum api = EGL_NONE;
    if (bindApi(EGL_OPENGL_API) && currentContext() != EGL_NO_CONTEXT) {
        api = EGL_OPENGL_API;
    } else if (bindApi(EGL_OPENGL_ES_API) && currentContext() != EGL_NO_CONTEXT) {
        api = EGL_OPENGL_ES_API;
    }
    bindApi(saved);
    return api;
}

void* lookUpGlGetString() {
    std::lock_guard<std::mutex> lock(libraryMutex);
    if (glxContextCurrent()) {
        return dlsym(glHandle, "glGetString");
    }
    void* egl = openLibrary(eglHandle, kEglName);
    if (egl == nullptr || currentEglApi(egl) != EGL_OPENGL_ES_API) {
        void* gl = openLibrary(glHandle, kGlName);
        return gl != nullptr ? dlsym(gl, "glGetString") : nullptr;
    }
    // A current GLX context was ruled out above, so the ES libraries answer.
    void* gles = openLibrary(gles2Handle, kGles2Name);
    if (gles == nullptr) {
        gles = openLibrary(gles1Handle, kGles1Name);
    }
    return gles != nullptr ? dlsym(gles, "glGetString") : nullptr;
}

bool libraryLoaded(void*& handle, const char* name) {
    std::lock_guard<std::mutex> lock(libraryMutex);
    return loadedLibrary(handle, name) != nullptr;
}

}  // namespace

bool epoxy_is_gl_available(void) {
    return lookUpGlGetString() != nullptr;
}

bool epoxy_is_egl_available(void) {
    lookUpGlGetString();
    return libraryLoaded(eglHandle, kEglName);
}

bool epoxy_is_glx_available(void) {
    lookUpGlGetString();
    return libraryLoaded(glHandle, kGlName);
}

bool epoxy_is_gles2_available(void) {
    lookUpGlGetString();
    return libraryLoaded(gles2Handle, kGles2Name);
}

bool epoxy_is_gles1_available(void) {
    lookUpGlGetString();
    return libraryLoaded(gles1Handle, kGles1Name);
}
