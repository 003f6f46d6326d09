#pragma once

#include "eglgraphicscontext.h"
#include "graphics.h"

// Asks `context` for the desktop OpenGL context a test run gets for the test's
// graphics requirement: the last desktop entry of the requirement decides; a
// core context of that version above 3 and at exactly 3.3, otherwise a 2.1
// compatibility one; the framebuffer the requirement names. Takes effect at
// the context's next set-up (initWithPbuffer).
void requestDesktopContext(EGLGraphicsContext& context, const tfw::Graphics& graphics);
