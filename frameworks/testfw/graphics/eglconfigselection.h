#pragma once

#include <vector>

#include "graphicsconfig.h"

// The attributes of one EGL configuration that the choosers look at.
struct EGLConfigTraits {
    int surfaceType = 0;
    int renderableType = 0;
    int caveat = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int sampleBuffers = 0;
    int samples = 0;
};

// Index of the first window-capable, ES2-renderable, not slow configuration
// that meets the request, preferring one without alpha; -1 when none fits.
// The requested alpha is not compared.
int firstFittingConfig(const std::vector<EGLConfigTraits>& configs, const GraphicsConfig& request);

// Index of the fitting configuration with the least excess over the request;
// the earliest of equal scores wins. -1 when none fits.
int bestMatchingConfig(const std::vector<EGLConfigTraits>& configs, const GraphicsConfig& request);
