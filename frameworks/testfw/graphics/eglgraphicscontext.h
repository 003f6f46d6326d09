#pragma once

#include <epoxy/egl.h>

#include <vector>

#include "graphicsconfig.h"
#include "graphicscontext.h"

// An OpenGL ES context made through EGL on a window or pbuffer surface, a
// desktop OpenGL context on a pbuffer, or an EGL context that someone else
// made and manages (external mode). A context set up on one thread can be
// released there and made current on another, as the test engines do.
class EGLGraphicsContext : public GraphicsContext {
public:
    EGLGraphicsContext();
    explicit EGLGraphicsContext(const GraphicsConfig& config);
    ~EGLGraphicsContext() override;
    EGLGraphicsContext(const EGLGraphicsContext&) = delete;
    EGLGraphicsContext& operator=(const EGLGraphicsContext&) = delete;

    bool isValid() override;
    bool makeCurrent() override;
    bool detachThread() override;
    // After initWithPbuffer this only flushes.
    bool swapBuffers() override;
    // 2, 1 for desktop OpenGL, or 18 in external mode.
    int type() override;
    int majorVersion() override;
    int minorVersion() override;
    // For desktop OpenGL, the bits the context reports having; any bit of
    // `flag` answers true. OpenGL ES contexts have none.
    bool hasFlag(int flag) override;

    void setConfig(const GraphicsConfig& config);
    const GraphicsConfig& config() const;
    // The requested OpenGL ES version; takes effect at the next set-up.
    bool setVersion(int major, int minor);
    void setUseDefaultConfig(bool useDefaultConfig);
    // Desktop OpenGL instead of OpenGL ES from the next set-up on, asking for
    // the GraphicsContext::Flag bits in `flags`. The version set with
    // setVersion is the least one accepted; -1 accepts any. Only
    // initWithPbuffer supports it, honouring the framebuffer request.
    void setDesktopGL(int flags);

    // Each set-up logs its failure at ERROR and returns false; the context is
    // current on the calling thread after a successful one.
    bool initWithWindow(EGLNativeWindowType window);
    // Supports OpenGL ES majors 1 to 3, and desktop OpenGL.
    bool initWithPbuffer(int width, int height);
    bool initExternal(void* handle);
    void destroy();

    const char* clientApis() const;
    const char* vendor() const;
    const char* extensions() const;
    const char* eglVersion() const;

    // Whether a context of the given version satisfies the requested one; a
    // 1.x request and a 1.x context only go together.
    bool matchesRequestedVersion(int major, int minor) const;

    static std::vector<EGLConfig> getConfigs(EGLDisplay display);
    static void dumpConfig(EGLDisplay display, EGLConfig config, bool header);
    static void dumpConfigs(EGLDisplay display);

    // The configuration choosers; each returns null and logs when none fits.
    static EGLConfig chooseConfig(EGLDisplay display, const GraphicsConfig& request);
    static EGLConfig chooseBestMatchingConfig(EGLDisplay display, const GraphicsConfig& request);
    static EGLConfig chooseConfigWithAttributes(EGLDisplay display, const EGLint* attributes);

    // eglCreateContext attributes for an OpenGL ES version on a display of
    // the given EGL version and extension string, ending with EGL_NONE.
    static std::vector<EGLint> contextAttributes(int eglMajor, int eglMinor, const char* extensions,
                                                 int major, int minor);
    // The same for desktop OpenGL with the requested GraphicsContext::Flag
    // bits; a display that cannot ask for a version gets the default context.
    static std::vector<EGLint> desktopContextAttributes(int eglMajor, int eglMinor, const char* extensions,
                                                        int major, int minor, int flags);
    // eglChooseConfig attributes of a desktop OpenGL pbuffer meeting the request.
    static std::vector<EGLint> desktopConfigAttributes(const GraphicsConfig& request);

private:
    bool openDisplay();
    void buildContextAttributes();
    // Keeps a chosen configuration and logs the table; without one the
    // set-up is released and fails.
    bool useConfig(EGLConfig config);
    bool finishSetUp(EGLConfig config);
    bool updateVersionFromContext();
    void readDesktopFlags();
    // eglBindAPI is per thread: every thread that creates, binds or releases
    // the context must name its API first.
    void bindApi() const;
    void release();
    // Logs the message with the name of the pending EGL error, releases and fails.
    bool fail(const char* message);

    void* nativeHandle_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig eglConfig_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int major_ = 1;
    int minor_ = 0;
    GraphicsConfig graphicsConfig_;
    int surfaceWidth_ = -1;
    int surfaceHeight_ = -1;
    int configId_ = 0;
    bool useDefaultConfig_ = false;
    bool pbuffer_ = false;
    bool dumpConfigsOnInit_ = true;
    std::vector<EGLint> contextAttributes_;
    int eglMajor_ = 1;
    int eglMinor_ = 0;
    bool external_ = false;
    bool desktop_ = false;
    int requestedFlags_ = 0;
    int flags_ = 0;
};
