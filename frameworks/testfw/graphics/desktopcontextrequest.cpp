#include "desktopcontextrequest.h"

void requestDesktopContext(EGLGraphicsContext& context, const tfw::Graphics& graphics) {
    const tfw::Graphics::GlContext gl = graphics.glContext();
    context.setVersion(gl.major, gl.minor);
    context.setDesktopGL(gl.core ? GraphicsContext::FLAG_CORE_PROFILE
                                 : GraphicsContext::FLAG_COMPATIBILITY_PROFILE);
    const tfw::Config& c = graphics.config;
    context.setConfig(GraphicsConfig{c.red_size, c.green_size, c.blue_size, c.alpha_size, c.depth_size,
                                     c.stencil_size, c.samples, c.exact});
}
