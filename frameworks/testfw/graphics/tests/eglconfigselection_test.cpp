#include "eglconfigselection.h"

#include <epoxy/egl.h>

#include <gtest/gtest.h>

namespace {

// A window-capable, ES2-renderable 8-8-8 configuration.
EGLConfigTraits rgb(int alpha, int depth, int stencil, int samples = 0) {
    EGLConfigTraits c;
    c.surfaceType = EGL_WINDOW_BIT | EGL_PBUFFER_BIT;
    c.renderableType = EGL_OPENGL_ES2_BIT;
    c.caveat = EGL_NONE;
    c.red = c.green = c.blue = 8;
    c.alpha = alpha;
    c.depth = depth;
    c.stencil = stencil;
    c.sampleBuffers = samples > 0 ? 1 : 0;
    c.samples = samples;
    return c;
}

GraphicsConfig request(int alpha, int depth, int stencil, int samples) {
    return GraphicsConfig{8, 8, 8, alpha, depth, stencil, samples, false};
}

TEST(FirstFittingConfig, PrefersAConfigurationWithoutAlpha) {
    const GraphicsConfig r = request(-1, 24, -1, -1);
    EXPECT_EQ(1, firstFittingConfig({rgb(8, 24, 0), rgb(0, 24, 0)}, r));
    // Only the one with alpha fits.
    EXPECT_EQ(0, firstFittingConfig({rgb(8, 24, 0), rgb(0, 16, 0)}, r));
    // The requested alpha is not compared.
    EXPECT_EQ(1, firstFittingConfig({rgb(8, 24, 0), rgb(0, 24, 0)}, request(8, 24, -1, -1)));
    EXPECT_EQ(-1, firstFittingConfig({rgb(8, 16, 0)}, r));
    EXPECT_EQ(-1, firstFittingConfig({}, r));
}

TEST(Choosers, SkipConfigurationsThatCannotServeAWindowOrEs2OrAreSlow) {
    EGLConfigTraits pbufferOnly = rgb(0, 24, 0);
    pbufferOnly.surfaceType = EGL_PBUFFER_BIT;
    EGLConfigTraits es1Only = rgb(0, 24, 0);
    es1Only.renderableType = EGL_OPENGL_ES_BIT;
    EGLConfigTraits slow = rgb(0, 24, 0);
    slow.caveat = EGL_SLOW_CONFIG;
    const std::vector<EGLConfigTraits> configs = {pbufferOnly, es1Only, slow, rgb(0, 24, 8)};
    EXPECT_EQ(3, firstFittingConfig(configs, request(-1, 24, -1, -1)));
    EXPECT_EQ(3, bestMatchingConfig(configs, request(-1, 24, -1, 0)));
}

TEST(Choosers, SampleRequests) {
    const std::vector<EGLConfigTraits> configs = {rgb(0, 24, 0, 4), rgb(0, 24, 0, 2), rgb(0, 24, 0),
                                                  rgb(0, 24, 0, 4)};
    // First fit ignores samples unless some are requested.
    EXPECT_EQ(0, firstFittingConfig(configs, request(-1, 24, -1, 0)));
    EXPECT_EQ(0, firstFittingConfig(configs, request(-1, 24, -1, -1)));
    // Best match admits only single-sampled configurations then.
    EXPECT_EQ(2, bestMatchingConfig(configs, request(-1, 24, -1, 0)));
    EXPECT_EQ(2, bestMatchingConfig(configs, request(-1, 24, -1, -1)));
    // A request of 4 takes exactly 4 in both.
    EXPECT_EQ(1, firstFittingConfig(configs, request(-1, 24, -1, 2)));
    EXPECT_EQ(0, firstFittingConfig(configs, request(-1, 24, -1, 4)));
    EXPECT_EQ(0, bestMatchingConfig(configs, request(-1, 24, -1, 4)));
    EXPECT_EQ(-1, bestMatchingConfig(configs, request(-1, 24, -1, 8)));
}

TEST(BestMatchingConfig, LeastExcessWinsAndTheEarlierOfEqualScores) {
    const GraphicsConfig r = request(-1, 24, 0, 0);
    // Stencil 8 costs 8; the multisampled one is rejected; 16-bit depth falls short.
    EXPECT_EQ(1, bestMatchingConfig({rgb(0, 24, 8), rgb(0, 24, 0), rgb(0, 24, 0, 4), rgb(0, 16, 0)}, r));
    // A negative alpha request does not score alpha, so the earlier of the two wins.
    EXPECT_EQ(0, bestMatchingConfig({rgb(8, 24, 0), rgb(0, 24, 0)}, r));
    // With alpha requested the smaller excess wins.
    EXPECT_EQ(1, bestMatchingConfig({rgb(8, 32, 0), rgb(8, 24, 0)}, request(0, 24, 0, 0)));
    EXPECT_EQ(-1, bestMatchingConfig({rgb(0, 24, 0)}, request(8, 24, 0, 0)));
}

}  // namespace
