#pragma once

// Framebuffer request for a window or an EGL context. A negative bit or
// sample count means "no requirement".
struct GraphicsConfig {
    int red = 5;
    int green = 6;
    int blue = 5;
    int alpha = -1;
    int depth = 16;
    int stencil = -1;
    int samples = -1;
    // Prefer the closest configuration over the first one that fits (EGL only).
    bool exact = false;
};
