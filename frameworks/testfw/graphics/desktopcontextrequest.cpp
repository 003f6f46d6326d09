/*
 * Turns a graphics requirement into version, profile and framebuffer settings on an EGL context,
 * using the same last-GL-entry rule as Graphics::glContext.
 */
#include "desktopcontextrequest.h"

void requestDesktopContext(EGLGraphicsContext& context, const tfw::Graphics& graphics) {
    int major = -1;
    int minor = -1;
    for (const tfw::ApiDefinition& version : graphics.versions) {
        if (version.type == tfw::ApiDefinition::GL) {
            major = version.major;
            minor = version.minor;
        }
    }
    // Unlike glContext, a missing minor reaches setVersion as -1; desktopContextAttributes later
    // turns it into 0.
    if (major > 3 || (major == 3 && minor == 3)) {
        context.setVersion(major, minor);
        context.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    } else {
        context.setVersion(2, 1);
        context.setDesktopGL(GraphicsContext::FLAG_COMPATIBILITY_PROFILE);
    }
    const tfw::Config& c = graphics.config;
    context.setConfig(GraphicsConfig{c.red_size, c.green_size, c.blue_size, c.alpha_size, c.depth_size,
                                     c.stencil_size, c.samples, c.exact});
}
