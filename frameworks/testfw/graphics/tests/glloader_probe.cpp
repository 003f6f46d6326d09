// Prints the loader's availability answers, after resetting every dispatch
// set, for a parent test that runs it with some GL libraries hidden.
#include <cstdio>

#include "glloader.h"

int main() {
    epoxy_reset_gl_dispatch();
    epoxy_reset_egl_dispatch();
    epoxy_reset_glx_dispatch();
    const bool gl = epoxy_is_gl_available();
    const bool egl = epoxy_is_egl_available();
    const bool glx = epoxy_is_glx_available();
    const bool gles2 = epoxy_is_gles2_available();
    const bool gles1 = epoxy_is_gles1_available();
    std::printf("gl=%d egl=%d glx=%d gles2=%d gles1=%d\n", gl, egl, glx, gles2, gles1);
    return 0;
}
