#pragma once

#include "eglgraphicscontext.h"
#include "graphics.h"

// Asks `context` for the desktop OpenGL context a test run gets for the test's
// graphics requirement (tfw::Graphics::glContext) with the framebuffer the
// requirement names. Takes effect at the context's next set-up
// (initWithPbuffer).
void requestDesktopContext(EGLGraphicsContext& context, const tfw::Graphics& graphics);
