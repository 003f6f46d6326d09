#pragma once

// Additions to the GL entry-point loader (libepoxy), which resolves each
// OpenGL, EGL and GLX entry point once, for the context current at its first
// call, and keeps it for the rest of the process.

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

// Forget every resolved entry point of one set, so that the next call of each
// resolves it again for the context current then. Plain stores: no other
// thread may call through the loader meanwhile.
void epoxy_reset_gl_dispatch(void);
void epoxy_reset_egl_dispatch(void);
void epoxy_reset_glx_dispatch(void);

// Whether the loader's first lookup of glGetString finds a function, and
// which GL libraries it could load. These never end the process: a library
// that cannot be loaded gives false.
bool epoxy_is_gl_available(void);
bool epoxy_is_egl_available(void);
bool epoxy_is_glx_available(void);
bool epoxy_is_gles2_available(void);
bool epoxy_is_gles1_available(void);

#ifdef __cplusplus
}
#endif
