/*
 * Chooses among EGL configurations using only their attribute records and returns an index, which
 * the caller maps back to its own EGLConfig list. Both choosers apply the same usable filter but
 * judge fit differently.
 */
#include "eglconfigselection.h"

#include <epoxy/egl.h>

namespace {

bool usable(const EGLConfigTraits& c) {
    return (c.surfaceType & EGL_WINDOW_BIT) != 0 && (c.renderableType & EGL_OPENGL_ES2_BIT) != 0 &&
           c.caveat != EGL_SLOW_CONFIG;
}

// A negative request means no preference and accepts any size.
bool atLeast(int size, int requested) {
    return requested < 0 || size >= requested;
}

bool fits(const EGLConfigTraits& c, const GraphicsConfig& r) {
    if (!atLeast(c.red, r.red) || !atLeast(c.green, r.green) || !atLeast(c.blue, r.blue) ||
        !atLeast(c.depth, r.depth) || !atLeast(c.stencil, r.stencil)) {
        return false;
    }
    // A sample count of 0 or less lets any multisampling pass. A count of, say, 4 accepts only a
    // config with one sample buffer and exactly 4 samples.
    return r.samples <= 0 || (c.sampleBuffers == 1 && c.samples == r.samples);
}

// Adds the excess of a size over a non-negative request; false when it falls short.
bool addExcess(int size, int requested, int& score) {
    if (requested < 0) {
        return true;
    }
    if (size < requested) {
        return false;
    }
    score += size - requested;
    return true;
}

// Stricter than fits: alpha counts, and sample buffers must be 1 exactly when samples are
// requested and 0 otherwise. For example, with an 8/8/8 colour request and no alpha or stencil
// preference, an 8-bit-per-channel config scores 0 and a 10-bit one scores 6.
bool score(const EGLConfigTraits& c, const GraphicsConfig& r, int& score) {
    score = 0;
    if (!addExcess(c.red, r.red, score) || !addExcess(c.green, r.green, score) ||
        !addExcess(c.blue, r.blue, score) || !addExcess(c.alpha, r.alpha, score) ||
        !addExcess(c.depth, r.depth, score) || !addExcess(c.stencil, r.stencil, score)) {
        return false;
    }
    if (c.sampleBuffers != (r.samples > 0 ? 1 : 0)) {
        return false;
    }
    if (r.samples > 0) {
        return c.samples == r.samples;
    }
    if (r.samples == 0) {
        score += c.samples;
    }
    return true;
}

}  // namespace

int firstFittingConfig(const std::vector<EGLConfigTraits>& configs, const GraphicsConfig& request) {
    int firstFit = -1;
    for (int i = 0; i < static_cast<int>(configs.size()); ++i) {
        const EGLConfigTraits& c = configs[i];
        if (!usable(c) || !fits(c, request)) {
            continue;
        }
        if (c.alpha == 0) {
            return i;
        }
        if (firstFit < 0) {
            firstFit = i;
        }
    }
    return firstFit;
}

int bestMatchingConfig(const std::vector<EGLConfigTraits>& configs, const GraphicsConfig& request) {
    int best = -1;
    int bestScore = 0xFFFF;
    for (int i = 0; i < static_cast<int>(configs.size()); ++i) {
        int s = 0;
        if (usable(configs[i]) && score(configs[i], request, s) && s < bestScore) {
            best = i;
            bestScore = s;
        }
    }
    return best;
}
