/*
 * Implements an EGL-backed rendering context that draws to a native window or an offscreen
 * pbuffer, or wraps a context owned elsewhere. Set-up runs in a fixed order: openDisplay fetches
 * the shared display and builds the context attributes from the version and flags set beforehand,
 * a config is chosen, the surface is made, and finishSetUp creates the context, makes it current
 * and checks the GL version obtained. A failure after the display is open goes through fail or
 * release, which destroy what was made and reset the handles. In external mode makeCurrent,
 * detachThread and destroy leave EGL alone.
 */
#include "eglgraphicscontext.h"

#include <epoxy/gl.h>

#include <sstream>
#include <string>

#include "eglconfigselection.h"
#include "egldefaultdisplay.h"
#include "format.h"
#include "log.h"
#include "require.h"

namespace {

// The choosers name this failure differently from getConfigs.
std::vector<EGLConfig> listConfigs(EGLDisplay display) {
    EGLint count = 0;
    if (eglGetConfigs(display, nullptr, 0, &count) != EGL_TRUE) {
        logEglError("eglGetConfigs() returned error %s");
        return {};
    }
    // The first call only counts the configs. The second fills the vector and may report fewer,
    // hence the resize. A failure of the second call yields an empty list, which the choosers read
    // as nothing fitting.
    std::vector<EGLConfig> configs(count);
    if (count > 0 && eglGetConfigs(display, configs.data(), count, &count) == EGL_TRUE) {
        configs.resize(count);
    } else {
        configs.clear();
    }
    return configs;
}

// otherwise is also the result for an attribute EGL will not report. readTraits passes 0, so an
// unreadable size fails any positive request and an unreadable surface type fails usable.
EGLint configAttribute(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint otherwise) {
    EGLint value = otherwise;
    if (eglGetConfigAttrib(display, config, attribute, &value) != EGL_TRUE) {
        return otherwise;
    }
    return value;
}

// Keeps the order and length of configs, so an index from the choosers maps straight back to its
// EGLConfig.
std::vector<EGLConfigTraits> readTraits(EGLDisplay display, const std::vector<EGLConfig>& configs) {
    std::vector<EGLConfigTraits> traits;
    traits.reserve(configs.size());
    for (EGLConfig config : configs) {
        EGLConfigTraits t;
        t.surfaceType = configAttribute(display, config, EGL_SURFACE_TYPE, 0);
        t.renderableType = configAttribute(display, config, EGL_RENDERABLE_TYPE, 0);
        t.caveat = configAttribute(display, config, EGL_CONFIG_CAVEAT, 0);
        t.red = configAttribute(display, config, EGL_RED_SIZE, 0);
        t.green = configAttribute(display, config, EGL_GREEN_SIZE, 0);
        t.blue = configAttribute(display, config, EGL_BLUE_SIZE, 0);
        t.alpha = configAttribute(display, config, EGL_ALPHA_SIZE, 0);
        t.depth = configAttribute(display, config, EGL_DEPTH_SIZE, 0);
        t.stencil = configAttribute(display, config, EGL_STENCIL_SIZE, 0);
        t.sampleBuffers = configAttribute(display, config, EGL_SAMPLE_BUFFERS, 0);
        t.samples = configAttribute(display, config, EGL_SAMPLES, 0);
        traits.push_back(t);
    }
    return traits;
}

std::string pointerText(const void* pointer) {
    std::ostringstream os;
    os << pointer;
    return os.str();
}

}  // namespace

EGLGraphicsContext::EGLGraphicsContext() = default;

EGLGraphicsContext::EGLGraphicsContext(const GraphicsConfig& config) : graphicsConfig_(config) {}

EGLGraphicsContext::~EGLGraphicsContext() {
    if (!external_ && context_ != EGL_NO_CONTEXT) {
        release();
    }
}

bool EGLGraphicsContext::isValid() {
    // External counts as valid without any EGL context; majorVersion, minorVersion and hasFlag
    // rely on this test.
    return external_ || context_ != EGL_NO_CONTEXT;
}

bool EGLGraphicsContext::makeCurrent() {
    if (external_) {
        return true;
    }
    if (!isValid()) {
        return false;
    }
    // The bound API is per thread in EGL, so it is bound again before each make-current in case
    // the calling thread last used the other API.
    bindApi();
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

bool EGLGraphicsContext::detachThread() {
    if (external_) {
        return true;
    }
    // Without a display there is nothing to release, and the EGL library may
    // not even be there to ask.
    if (display_ == EGL_NO_DISPLAY) {
        return false;
    }
    bindApi();
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

bool EGLGraphicsContext::swapBuffers() {
    if (pbuffer_) {
        glFlush();
        return true;
    }
    if (external_) {
        return true;
    }
    if (display_ == EGL_NO_DISPLAY) {
        return false;
    }
    return eglSwapBuffers(display_, surface_) == EGL_TRUE;
}

int EGLGraphicsContext::type() {
    if (external_) {
        return 18;
    }
    return desktop_ ? 1 : 2;
}

int EGLGraphicsContext::majorVersion() {
    return isValid() ? major_ : -1;
}

int EGLGraphicsContext::minorVersion() {
    return isValid() ? minor_ : -1;
}

bool EGLGraphicsContext::hasFlag(int flag) {
    return desktop_ && isValid() && (flags_ & flag) != 0;
}

void EGLGraphicsContext::setConfig(const GraphicsConfig& config) {
    graphicsConfig_ = config;
}

const GraphicsConfig& EGLGraphicsContext::config() const {
    return graphicsConfig_;
}

// Only records the request. It takes effect at the next openDisplay, and finishSetUp then replaces
// both values with what the context reports.
bool EGLGraphicsContext::setVersion(int major, int minor) {
    major_ = major;
    minor_ = minor;
    return true;
}

void EGLGraphicsContext::setUseDefaultConfig(bool useDefaultConfig) {
    useDefaultConfig_ = useDefaultConfig;
}

// Also only recorded; desktop_ changes bindApi, the pbuffer config choice and the version parsing,
// and nothing here sets it back to false.
void EGLGraphicsContext::setDesktopGL(int flags) {
    desktop_ = true;
    requestedFlags_ = flags;
}

bool EGLGraphicsContext::initWithWindow(EGLNativeWindowType window) {
    qel::log::write(qel::log::eInfo, "Initializing context");
    if (!openDisplay()) {
        return false;
    }

    EGLConfig config = nullptr;
    // Three routes: EGL's first config for a null attribute list, the scored exact match, or the
    // first fitting config.
    if (useDefaultConfig_) {
        config = chooseConfigWithAttributes(display_, nullptr);
    } else if (graphicsConfig_.exact) {
        config = chooseBestMatchingConfig(display_, graphicsConfig_);
    } else {
        config = chooseConfig(display_, graphicsConfig_);
    }
    // A failed choice is only logged here; useConfig then releases and returns false.
    if (config == nullptr) {
        qel::log::write(qel::log::eError, "No suitable EGL configuration found!");
    }
    if (!useConfig(config)) {
        return false;
    }

    const EGLint surfaceAttributes[] = {EGL_NONE};
    surface_ = eglCreateWindowSurface(display_, config, window, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        return fail("eglCreateWindowSurface() returned error %s");
    }
    if (!finishSetUp(config)) {
        return false;
    }
    nativeHandle_ = reinterpret_cast<void*>(window);
    return true;
}

bool EGLGraphicsContext::initWithPbuffer(int width, int height) {
    if (!openDisplay()) {
        return false;
    }

    EGLConfig config = nullptr;
    // Desktop pbuffers ask EGL directly, using minimum sizes built from the request. ES pbuffers
    // ignore the requested framebuffer and take EGL's first pbuffer config for ES 1 when major_ is
    // 1, and for ES 2 otherwise.
    if (desktop_) {
        config = chooseConfigWithAttributes(display_, desktopConfigAttributes(graphicsConfig_).data());
        if (config == nullptr) {
            qel::log::write(qel::log::eError, "No suitable EGL configuration found!");
        }
    } else {
        const EGLint renderable = major_ == 1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                           EGL_NONE};
        config = chooseConfigWithAttributes(display_, configAttributes);
    }
    if (!useConfig(config)) {
        return false;
    }

    // finishSetUp reads the size EGL actually gave back into surfaceWidth_ and surfaceHeight_.
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        return fail("eglCreatePbufferSurface() returned error %s");
    }
    if (!finishSetUp(config)) {
        return false;
    }
    nativeHandle_ = nullptr;
    pbuffer_ = true;
    return true;
}

// Checks nothing and only stores the handle. From now on makeCurrent, detachThread and destroy
// skip EGL, and the destructor releases nothing.
bool EGLGraphicsContext::initExternal(void* handle) {
    qel::log::write(qel::log::eInfo, "Initializing context");
    external_ = true;
    nativeHandle_ = handle;
    return true;
}

void EGLGraphicsContext::destroy() {
    if (!external_) {
        release();
    }
}

// These query the current display_, which release resets to EGL_NO_DISPLAY, so after destroy or a
// failed set-up they pass EGL_NO_DISPLAY to EGL.
const char* EGLGraphicsContext::clientApis() const {
    return eglQueryString(display_, EGL_CLIENT_APIS);
}

const char* EGLGraphicsContext::vendor() const {
    return eglQueryString(display_, EGL_VENDOR);
}

const char* EGLGraphicsContext::extensions() const {
    return eglQueryString(display_, EGL_EXTENSIONS);
}

const char* EGLGraphicsContext::eglVersion() const {
    return eglQueryString(display_, EGL_VERSION);
}

// A desktop request with no version accepts anything. An ES 1 request accepts only ES 1 with at
// least the minor asked, so a 2.0 context fails it. Otherwise any version at or above the request
// passes; for example, 3.1 accepts 3.2 and 4.0 but not 3.0.
bool EGLGraphicsContext::matchesRequestedVersion(int major, int minor) const {
    if (desktop_ && major_ < 0) {
        return true;
    }
    if (major_ == 1 && !desktop_) {
        return major == 1 && minor >= minor_;
    }
    return major > major_ || (major == major_ && minor >= minor_);
}

std::vector<EGLConfig> EGLGraphicsContext::getConfigs(EGLDisplay display) {
    EGLint count = 0;
    if (eglGetConfigs(display, nullptr, 0, &count) != EGL_TRUE) {
        qel::log::write(qel::log::eError, "eglGetConfigs failed");
        return {};
    }
    std::vector<EGLConfig> configs(count);
    if (count > 0 && eglGetConfigs(display, configs.data(), count, &count) == EGL_TRUE) {
        configs.resize(count);
    } else {
        configs.clear();
    }
    return configs;
}

// Logs one row per config in the header's column order. An attribute EGL will not report prints as
// -1, and each value is given its column width.
void EGLGraphicsContext::dumpConfig(EGLDisplay display, EGLConfig config, bool header) {
    if (header) {
        qel::log::write(qel::log::eInfo,
                        "ID Surface Native Buffer  R  G  B  A  Depth Stencil SampleBuf Samples");
    }
    struct Column {
        EGLint attribute;
        int width;
    };
    const Column columns[] = {
        {EGL_CONFIG_ID, 2},  {EGL_SURFACE_TYPE, 7}, {EGL_NATIVE_RENDERABLE, 6}, {EGL_BUFFER_SIZE, 6},
        {EGL_RED_SIZE, 2},   {EGL_GREEN_SIZE, 2},   {EGL_BLUE_SIZE, 2},         {EGL_ALPHA_SIZE, 2},
        {EGL_DEPTH_SIZE, 6}, {EGL_STENCIL_SIZE, 7}, {EGL_SAMPLE_BUFFERS, 9},    {EGL_SAMPLES, 7},
    };
    std::string row;
    for (const Column& column : columns) {
        if (!row.empty()) {
            row += ' ';
        }
        row +=
            qel::formatValue(configAttribute(display, config, column.attribute, -1), nullptr, column.width);
    }
    qel::log::write(qel::log::eInfo, row);
}

void EGLGraphicsContext::dumpConfigs(EGLDisplay display) {
    bool header = true;
    for (EGLConfig config : getConfigs(display)) {
        dumpConfig(display, config, header);
        header = false;
    }
}

// Used when exact is false. A request for 8-bit alpha can still get a config without alpha,
// because firstFittingConfig ignores alpha and returns early on alpha 0.
EGLConfig EGLGraphicsContext::chooseConfig(EGLDisplay display, const GraphicsConfig& request) {
    const std::vector<EGLConfig> configs = listConfigs(display);
    const int chosen = firstFittingConfig(readTraits(display, configs), request);
    if (chosen < 0) {
        qel::log::write(qel::log::eError,
                        "EGLGraphicsContext::chooseConfig failed to select matching config");
        return nullptr;
    }
    return configs[chosen];
}

// Used when exact is true. Unlike chooseConfig, it rejects a config with multisampling that was
// not requested, because score demands zero sample buffers when no samples are asked for.
EGLConfig EGLGraphicsContext::chooseBestMatchingConfig(EGLDisplay display, const GraphicsConfig& request) {
    const std::vector<EGLConfig> configs = listConfigs(display);
    const int chosen = bestMatchingConfig(readTraits(display, configs), request);
    if (chosen < 0) {
        qel::log::write(qel::log::eError,
                        "EGLGraphicsContext::chooseBestMatchingConfig failed to select matching config");
        return nullptr;
    }
    return configs[chosen];
}

EGLConfig EGLGraphicsContext::chooseConfigWithAttributes(EGLDisplay display, const EGLint* attributes) {
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Asks for a single config, so only EGL's first-sorted match comes back. A count of 0 means
    // nothing matched and gives nullptr even when no error is reported.
    const EGLBoolean result = eglChooseConfig(display, attributes, &config, 1, &count);
    if (result != EGL_TRUE && result != EGL_SUCCESS) {
        logEglError("eglChooseConfig returned error %s");
    }
    return count > 0 ? config : nullptr;
}

std::vector<EGLint> EGLGraphicsContext::contextAttributes(int eglMajor, int eglMinor, const char* extensions,
                                                          int major, int minor) {
    const std::string known = extensions != nullptr ? extensions : "";
    std::vector<EGLint> attributes;
    const bool egl15 = eglMajor > 1 || (eglMajor == 1 && eglMinor > 4);
    if (egl15 || known.find("EGL_KHR_create_context") != std::string::npos) {
        attributes.insert(attributes.end(),
                          {EGL_CONTEXT_MAJOR_VERSION_KHR, major, EGL_CONTEXT_MINOR_VERSION_KHR, minor});
    } else {
        attributes.insert(attributes.end(), {EGL_CONTEXT_CLIENT_VERSION, major});
    }
    if (known.find("EGL_KHR_create_context_no_error") != std::string::npos) {
        qel::log::write(qel::log::eInfo, "EGL_KHR_create_context_no_error: ENABLED");
        attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_NO_ERROR_KHR, 1});
    }
    attributes.push_back(EGL_NONE);
    return attributes;
}

// Without EGL 1.5 or the create-context extension, the list holds only EGL_NONE and EGL picks
// version and profile. For example, a 4.5 core request on such a driver leaves the version check
// in finishSetUp to decide.
std::vector<EGLint> EGLGraphicsContext::desktopContextAttributes(int eglMajor, int eglMinor,
                                                                 const char* extensions, int major, int minor,
                                                                 int flags) {
    const std::string known = extensions != nullptr ? extensions : "";
    const bool egl15 = eglMajor > 1 || (eglMajor == 1 && eglMinor > 4);
    std::vector<EGLint> attributes;
    if (egl15 || known.find("EGL_KHR_create_context") != std::string::npos) {
        // A major of -1 (no version given) leaves the version to EGL; a negative minor with a set
        // major becomes 0.
        if (major > 0) {
            attributes.insert(attributes.end(), {EGL_CONTEXT_MAJOR_VERSION_KHR, major,
                                                 EGL_CONTEXT_MINOR_VERSION_KHR, minor < 0 ? 0 : minor});
        }
        // Versions below 3.2 have no profile; EGL ignores the mask for them.
        if (flags & FLAG_CORE_PROFILE) {
            attributes.insert(attributes.end(),
                              {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR});
        } else if (flags & FLAG_COMPATIBILITY_PROFILE) {
            attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR});
        }
        // The three flag requests merge into one EGL_CONTEXT_FLAGS_KHR entry, which is left out
        // when none is set. When both profile flags are given, core wins over compatibility.
        EGLint contextFlags = 0;
        if (flags & FLAG_DEBUG) {
            contextFlags |= EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR;
        }
        if (flags & FLAG_FORWARD_COMPATIBLE) {
            contextFlags |= EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE_BIT_KHR;
        }
        if (flags & FLAG_ROBUST) {
            contextFlags |= EGL_CONTEXT_OPENGL_ROBUST_ACCESS_BIT_KHR;
        }
        if (contextFlags != 0) {
            attributes.insert(attributes.end(), {EGL_CONTEXT_FLAGS_KHR, contextFlags});
        }
    }
    attributes.push_back(EGL_NONE);
    return attributes;
}

// Multisampling is requested only for a positive sample count, and the exact flag plays no part,
// so EGL's own ordering decides among the configs that meet the minimums.
std::vector<EGLint> EGLGraphicsContext::desktopConfigAttributes(const GraphicsConfig& request) {
    // EGL reads each size as a minimum, 0 being no requirement.
    auto atLeast = [](int size) { return size < 0 ? 0 : size; };
    std::vector<EGLint> attributes = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE,     atLeast(request.red),   EGL_GREEN_SIZE,      atLeast(request.green),
        EGL_BLUE_SIZE,    atLeast(request.blue),  EGL_ALPHA_SIZE,      atLeast(request.alpha),
        EGL_DEPTH_SIZE,   atLeast(request.depth), EGL_STENCIL_SIZE,    atLeast(request.stencil),
    };
    if (request.samples > 0) {
        attributes.insert(attributes.end(), {EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, request.samples});
    }
    attributes.push_back(EGL_NONE);
    return attributes;
}

// Must run after setVersion and setDesktopGL, because the context attributes are fixed here; later
// changes are not seen until the next init.
bool EGLGraphicsContext::openDisplay() {
    display_ = EGLDefaultDisplay::acquire(eglMajor_, eglMinor_);
    if (display_ == EGL_NO_DISPLAY) {
        return false;
    }
    buildContextAttributes();
    qel::log::write(qel::log::eInfo, qel::format("Display is %s, EGL version: %s.%s") %
                                         pointerText(display_) % eglMajor_ % eglMinor_);
    return true;
}

void EGLGraphicsContext::buildContextAttributes() {
    // Both attribute builders look for extension names in this string; a null result counts as no
    // extensions.
    const char* known = eglQueryString(display_, EGL_EXTENSIONS);
    contextAttributes_ =
        desktop_ ? desktopContextAttributes(eglMajor_, eglMinor_, known, major_, minor_, requestedFlags_)
                 : contextAttributes(eglMajor_, eglMinor_, known, major_, minor_);
}

// A null config releases the context unless it is external, so callers can simply return false.
// With dumpConfigsOnInit_ set, every config is logged, then the chosen one.
bool EGLGraphicsContext::useConfig(EGLConfig config) {
    if (config == nullptr) {
        if (!external_) {
            release();
        }
        return false;
    }
    eglConfig_ = config;
    if (dumpConfigsOnInit_) {
        dumpConfigs(display_);
        qel::log::write(qel::log::eInfo, "Selected EGL cofiguration");
        dumpConfig(display_, config, false);
    }
    return true;
}

bool EGLGraphicsContext::finishSetUp(EGLConfig config) {
    // eglCreateContext makes a context for the thread's currently bound API, so without this a
    // desktop request could get an ES context.
    bindApi();
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes_.data());
    if (context_ == EGL_NO_CONTEXT) {
        return fail("eglCreateContext() returned error %s");
    }
    // Made current at once so the GL queries below and in updateVersionFromContext talk to this
    // context.
    if (eglMakeCurrent(display_, surface_, surface_, context_) != EGL_TRUE) {
        return fail("eglMakeCurrent() returned error %s");
    }
    eglQuerySurface(display_, surface_, EGL_WIDTH, &surfaceWidth_);
    eglQuerySurface(display_, surface_, EGL_HEIGHT, &surfaceHeight_);
    eglGetConfigAttrib(display_, config, EGL_CONFIG_ID, &configId_);

    // EGL can return an older context than asked. For example, asking for 3.2 and getting 3.0 logs
    // the mismatch and releases everything, so isValid turns false.
    if (!updateVersionFromContext()) {
        qel::log::write(qel::log::eError, qel::format("Incompatible context created: %s for request: %s.%s") %
                                              glGetString(GL_VERSION) % major_ % minor_);
        if (!external_) {
            release();
        }
        return false;
    }
    if (desktop_) {
        readDesktopFlags();
    }
    return true;
}

bool EGLGraphicsContext::updateVersionFromContext() {
    // clang-format off
    QEL_REQUIRE((const char*) glGetString(GL_VERSION) != NULL);
    // clang-format on
    // "OpenGL ES 3.2 <vendor text>": two words, then major, point, minor;
    // desktop OpenGL starts with the version: "4.5 (Core Profile) <vendor text>".
    std::istringstream is(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    std::string api;
    std::string variant;
    int major = 0;
    int minor = 0;
    char point = 0;
    if (!desktop_) {
        is >> api >> variant;
    }
    is >> major >> point >> minor;
    QEL_REQUIRE(is.good() || is.eof());

    // Only an accepted version overwrites the request, so major_ and minor_ afterwards hold the
    // real version, for example 4.6 after asking for 3.3.
    if (!matchesRequestedVersion(major, minor)) {
        return false;
    }
    major_ = major;
    minor_ = minor;
    return true;
}

// Recomputed from GL rather than copied from requestedFlags_, so hasFlag reports what the driver
// granted, not what was asked.
void EGLGraphicsContext::readDesktopFlags() {
    flags_ = 0;
    GLint profile = 0;
    // GL_CONTEXT_PROFILE_MASK exists from GL 3.2 and GL_CONTEXT_FLAGS from 3.0, so older contexts
    // skip the queries and keep 0.
    if (major_ > 3 || (major_ == 3 && minor_ >= 2)) {
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    }
    // Contexts below 3.2 have no profile and behave as compatibility ones.
    flags_ |= (profile & GL_CONTEXT_CORE_PROFILE_BIT) ? FLAG_CORE_PROFILE : FLAG_COMPATIBILITY_PROFILE;
    GLint contextFlags = 0;
    if (major_ >= 3) {
        glGetIntegerv(GL_CONTEXT_FLAGS, &contextFlags);
    }
    if (contextFlags & GL_CONTEXT_FLAG_DEBUG_BIT) {
        flags_ |= FLAG_DEBUG;
    }
    if (contextFlags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) {
        flags_ |= FLAG_FORWARD_COMPATIBLE;
    }
    if (contextFlags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT) {
        flags_ |= FLAG_ROBUST;
    }
}

void EGLGraphicsContext::bindApi() const {
    if (!external_) {
        eglBindAPI(desktop_ ? EGL_OPENGL_API : EGL_OPENGL_ES_API);
    }
}

// The display stays initialised for the other contexts of the process, and
// a context current on this thread that is not this one stays current.
void EGLGraphicsContext::release() {
    // With no display there is nothing to destroy; the members are reset either way, so release
    // can run twice.
    if (display_ != EGL_NO_DISPLAY) {
        bindApi();
        if (context_ != EGL_NO_CONTEXT && eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (context_ != EGL_NO_CONTEXT) {
            eglDestroyContext(display_, context_);
        }
        if (surface_ != EGL_NO_SURFACE) {
            eglDestroySurface(display_, surface_);
        }
    }
    // Reset even when the EGL calls failed, so isValid is false afterwards and the destructor does
    // not release again.
    display_ = EGL_NO_DISPLAY;
    eglConfig_ = nullptr;
    surface_ = EGL_NO_SURFACE;
    context_ = EGL_NO_CONTEXT;
    pbuffer_ = false;
    flags_ = 0;
}

// Logs the pending EGL error first, because release makes further EGL calls that would replace it.
bool EGLGraphicsContext::fail(const char* message) {
    logEglError(message);
    if (!external_) {
        release();
    }
    return false;
}
