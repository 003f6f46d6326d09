// The loader exports one function-pointer variable per entry point, each
// starting out at a resolver stub that looks the entry point up on its first
// call and stores the result over itself. The loader has no way to undo
// that, so the initial stubs are copied here before anything calls GL and
// stored back on reset. The variable lists are generated from the loader's
// installed headers, so they match the library the program runs with.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include "glloader.h"

namespace {

#define VISTREL_DISPATCH(variable) decltype(::variable) variable;
struct GlDispatch {
#include "epoxy_gl_dispatch.inc"
};
struct EglDispatch {
#include "epoxy_egl_dispatch.inc"
};
struct GlxDispatch {
#include "epoxy_glx_dispatch.inc"
};
#undef VISTREL_DISPATCH

#define VISTREL_DISPATCH(variable) dispatch.variable = ::variable;
GlDispatch saveGl() {
    GlDispatch dispatch;
#include "epoxy_gl_dispatch.inc"
    return dispatch;
}
EglDispatch saveEgl() {
    EglDispatch dispatch;
#include "epoxy_egl_dispatch.inc"
    return dispatch;
}
GlxDispatch saveGlx() {
    GlxDispatch dispatch;
#include "epoxy_glx_dispatch.inc"
    return dispatch;
}
#undef VISTREL_DISPATCH

// Taken during static initialisation, before any code of the program runs.
const GlDispatch initialGl = saveGl();
const EglDispatch initialEgl = saveEgl();
const GlxDispatch initialGlx = saveGlx();

}  // namespace

#define VISTREL_DISPATCH(variable) ::variable = dispatch.variable;
void epoxy_reset_gl_dispatch(void) {
    const GlDispatch& dispatch = initialGl;
#include "epoxy_gl_dispatch.inc"
}

void epoxy_reset_egl_dispatch(void) {
    const EglDispatch& dispatch = initialEgl;
#include "epoxy_egl_dispatch.inc"
}

void epoxy_reset_glx_dispatch(void) {
    const GlxDispatch& dispatch = initialGlx;
#include "epoxy_glx_dispatch.inc"
}
#undef VISTREL_DISPATCH
