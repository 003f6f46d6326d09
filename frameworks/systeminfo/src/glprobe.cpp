/*
 * Probes the machine's graphics stack: desktop OpenGL through hidden GLFW windows, OpenGL ES
 * through EGL pbuffer contexts, and the configs of the default EGL display. Both context probes
 * try versions highest first and stop at the first context that opens. They read that context's
 * strings and extensions through collectCurrentGLInfo, then add the limits of that version and
 * every lower one from the limit rows. collectEGLInfo opens no context, and config attributes
 * become text through the EGL name tables via enumToString and bitsToString.
 */
#include <epoxy/gl.h>

#include "glprobe.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "apidefinition.h"
#include "eglgraphicscontext.h"
#include "eglnames.h"
#include "format.h"
#include "glfwgraphicscontext.h"
#include "glfwgraphicswindow.h"
#include "glloader.h"
#include "glnames.h"
#include "glqueries.h"
#include "graphicsconfig.h"
#include "log.h"

namespace sysinf {

namespace {

const int kProbeWindowSize = 256;
const char* const kProbeWindowTitle = "glinfocollector";
const char* const kAndroidSdkKey = "build_details/ZUTPD_OS_BUILD_VERSION.SDK";
// Without a recorded Android version every OpenGL ES version is tried.
const int kDefaultAndroidVersionCode = 18;

// One config serves both the desktop windows and the GLES contexts: 8-bit red, green and blue, no
// alpha, a 24-bit depth buffer, no stencil and no multisampling.
GraphicsConfig probeConfig() {
    GraphicsConfig config;
    config.red = 8;
    config.green = 8;
    config.blue = 8;
    config.alpha = 0;
    config.depth = 24;
    config.stencil = 0;
    config.samples = 0;
    config.exact = true;
    return config;
}

// A null text gives an empty list. Runs of whitespace separate words, so "a  b\tc" gives three.
std::vector<std::string> splitWords(const char* text) {
    std::vector<std::string> words;
    std::istringstream stream(text != nullptr ? text : "");
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// One attempt at the desktop row `last`: throws when no window opens.
void probeDesktopRow(std::size_t last, GLInfo& gl) {
    const GLLimitRow& row = desktopGLLimitRows[last];
    GLFWGraphicsWindow window;
    window.setConfig(probeConfig());
    // The row's major and minor are the requested version. A refusal throws here, before
    // collectCurrentGLInfo runs, so `gl` gets nothing from a failed attempt.
    window.create(kProbeWindowSize, kProbeWindowSize, kProbeWindowTitle, false,
                  {tfw::ApiDefinition(tfw::ApiDefinition::GL, row.major, row.minor)}, "desktop", true);
    // The context object goes before the window it borrows.
    GLFWGraphicsContext context(window.handle(), false);
    context.makeCurrent();
    collectCurrentGLInfo(gl);
    // Rows run upward in version, since probeDesktopGL walks them from the last index down. Rows 0
    // to `last` are therefore the opened version and every lower one.
    for (std::size_t i = 0; i <= last; ++i) {
        desktopGLLimitRows[i].addLimits(gl);
    }
}

}  // namespace

void collectGLInfo(SystemInfo& info) {
    probeDesktopGL(info.gl, info.hasGl);
}

void collectGLESInfo(SystemInfo&) {}

void probeDesktopGL(GLInfo& gl, bool& present) {
    if (!epoxy_is_gl_available()) {
        return;
    }
    // k counts down from the row count and indexes k - 1, so the unsigned k never wraps below
    // zero. If the two highest rows are refused, the third is tried and its success ends the loop
    // through `present`.
    for (std::size_t k = desktopGLLimitRows.size(); k > 0 && !present; --k) {
        try {
            probeDesktopRow(k - 1, gl);
            present = true;
        } catch (const std::exception&) {
            // The refused version was reported through the GLFW error
            // callback; the next lower version may still open.
        }
    }
    epoxy_reset_gl_dispatch();
}

void collectCurrentGLInfo(GLInfo& gl) {
    gl.vendor = getGLString(GL_VENDOR);
    gl.version = getGLString(GL_VERSION);
    gl.renderer = getGLString(GL_RENDERER);

    // Starts at -1.-1. Whatever parseVersion leaves is stored as is, and a major version left
    // below 3 takes the single-string extension path.
    tfw::ApiDefinition parsed(tfw::ApiDefinition::GL, -1, -1);
    parsed.parseVersion(gl.version);
    gl.majorVersion = parsed.major;
    gl.minorVersion = parsed.minor;

    // Before 3.0 the extensions come as one space-separated string. From 3.0 on they are read one
    // by one by index, as core profiles no longer return the single string.
    if (parsed.major < 3) {
        const std::string all = getGLString(GL_EXTENSIONS);
        for (std::string& name : splitWords(all.c_str())) {
            gl.extensions.push_back(std::move(name));
        }
    } else {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            gl.extensions.push_back(getGLStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        }
    }
    std::sort(gl.extensions.begin(), gl.extensions.end());
}

void probeGLES(const SystemInfo& info, GLInfo& gles, bool& present) {
    if (!epoxy_is_egl_available()) {
        qel::log::write(qel::log::eInfo, "epoxy_is_egl_available() returned false");
        return;
    }
    int versionCode = kDefaultAndroidVersionCode;
    const auto sdk = info.os.extra.find(kAndroidSdkKey);
    if (sdk != info.os.extra.end()) {
        // strtol gives 0 for text with no leading number. Since 0 is at most 17, only versions
        // below 3 are then tried.
        versionCode = static_cast<int>(std::strtol(sdk->second.c_str(), nullptr, 10));
        qel::log::write(qel::log::eInfo, qel::format("androidVersonCode: %s") % versionCode);
    } else {
        qel::log::write(qel::log::eInfo, "androidVersonCode not found");
    }

    for (std::size_t i = 0; i < glesLimitRows.size() && !present; ++i) {
        const GLLimitRow& row = glesLimitRows[i];
        // With a version code of 17, rows for 3.x are logged and skipped while 2.0 is still tried.
        // With the default 18, nothing is skipped.
        if (versionCode <= 17 && row.major > 2) {
            qel::log::write(qel::log::eInfo,
                            qel::format("Skipping GLES version(%s.%s) for Android Version Code %s") %
                                row.major % row.minor % versionCode);
            continue;
        }
        qel::log::write(qel::log::eInfo,
                        qel::format("trying to create GLES context: %s.%s") % row.major % row.minor);
        EGLGraphicsContext context;
        context.setConfig(probeConfig());
        context.setVersion(row.major, row.minor);
        // A 1x1 pbuffer gives a current context without any window.
        if (context.initWithPbuffer(1, 1)) {
            qel::log::write(qel::log::eInfo, qel::format("reported GLES version: %s.%s") %
                                                 context.majorVersion() % context.minorVersion());
            qel::log::write(qel::log::eInfo,
                            qel::format("collecting GLES info for context: %s.%s") % row.major % row.minor);
            collectCurrentGLInfo(gles);
            // glesLimitRows descends in version, so rows i to the end are the opened version and
            // every lower one.
            for (std::size_t j = i; j < glesLimitRows.size(); ++j) {
                glesLimitRows[j].addLimits(gles);
            }
            present = true;
        }
        // Each attempt's context is destroyed, whether it succeeded or not. After a success, the
        // loop stops through `present`.
        context.destroy();
    }
    epoxy_reset_gl_dispatch();
}

int getEGLConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute) {
    // EGL leaves the output unchanged when the query fails, so this -1 preset is what a missing
    // attribute returns.
    EGLint value = -1;
    if (eglGetConfigAttrib(display, config, attribute, &value) == EGL_TRUE) {
        return value;
    }
    const EGLint error = eglGetError();
    if (error == EGL_BAD_ATTRIBUTE) {
        return value;
    }
    // Any other failure throws out of readEGLConfig and collectEGLInfo, so `present` stays unset.
    // The error code is named through eglErrorNames.
    throw std::runtime_error("eglGetConfigAttrib generated: " + enumToString(eglErrorNames, error));
}

std::string bitsToString(const EnumEntry* table, std::uint64_t bits, const std::string& separator) {
    std::string text;
    bool first = true;
    // Bits are visited lowest first. Bits 5 yields the name for 1, then the separator, then the
    // name for 4. A bit with no row shows as its decimal value, and 0 gives an empty string.
    for (unsigned int i = 0; i < 64; ++i) {
        if ((bits & (std::uint64_t{1} << i)) == 0) {
            continue;
        }
        if (!first) {
            text += separator;
        }
        first = false;
        text += enumToString(table, static_cast<int>(1u << (i % 32)));
    }
    return text;
}

namespace {

EGLConfigInfo readEGLConfig(EGLDisplay display, EGLConfig config) {
    // Each attribute is its own query, and one throwing query abandons the whole config.
    auto attribute = [&](EGLint name) { return getEGLConfigAttrib(display, config, name); };
    auto mask = [&](EGLint name) { return static_cast<std::uint64_t>(attribute(name)); };
    EGLConfigInfo info;
    info.alphaSize = attribute(EGL_ALPHA_SIZE);
    info.alphaMaskSize = attribute(EGL_ALPHA_MASK_SIZE);
    info.bindToTextureRgb = attribute(EGL_BIND_TO_TEXTURE_RGB) == EGL_TRUE;
    info.bindToTextureRgba = attribute(EGL_BIND_TO_TEXTURE_RGBA) == EGL_TRUE;
    info.blueSize = attribute(EGL_BLUE_SIZE);
    info.bufferSize = attribute(EGL_BUFFER_SIZE);
    info.colorBufferType = enumToString(eglColorBufferTypeNames, attribute(EGL_COLOR_BUFFER_TYPE));
    info.configCaveat = enumToString(eglConfigCaveatNames, attribute(EGL_CONFIG_CAVEAT));
    info.configId = attribute(EGL_CONFIG_ID);
    // EGL_CONFORMANT is a mask of the same client API bits as EGL_RENDERABLE_TYPE, so both use the
    // renderable names.
    info.conformant = bitsToString(eglRenderableTypeNames, mask(EGL_CONFORMANT), "|");
    info.depthSize = attribute(EGL_DEPTH_SIZE);
    info.greenSize = attribute(EGL_GREEN_SIZE);
    info.level = attribute(EGL_LEVEL);
    info.luminanceSize = attribute(EGL_LUMINANCE_SIZE);
    info.maxPbufferWidth = attribute(EGL_MAX_PBUFFER_WIDTH);
    info.maxPbufferHeight = attribute(EGL_MAX_PBUFFER_HEIGHT);
    info.maxPbufferPixels = attribute(EGL_MAX_PBUFFER_PIXELS);
    info.maxSwapInterval = attribute(EGL_MAX_SWAP_INTERVAL);
    info.minSwapInterval = attribute(EGL_MIN_SWAP_INTERVAL);
    info.nativeRenderable = attribute(EGL_NATIVE_RENDERABLE) == EGL_TRUE;
    info.nativeVisualId = attribute(EGL_NATIVE_VISUAL_ID);
    info.nativeVisualType = attribute(EGL_NATIVE_VISUAL_TYPE);
    info.redSize = attribute(EGL_RED_SIZE);
    info.renderableType = bitsToString(eglRenderableTypeNames, mask(EGL_RENDERABLE_TYPE), "|");
    info.sampleBuffers = attribute(EGL_SAMPLE_BUFFERS);
    info.samples = attribute(EGL_SAMPLES);
    info.stencilSize = attribute(EGL_STENCIL_SIZE);
    info.surfaceType = bitsToString(eglSurfaceTypeNames, mask(EGL_SURFACE_TYPE), "|");
    info.transparentType = enumToString(eglTransparentTypeNames, attribute(EGL_TRANSPARENT_TYPE));
    info.transparentRedValue = attribute(EGL_TRANSPARENT_RED_VALUE);
    info.transparentGreenValue = attribute(EGL_TRANSPARENT_GREEN_VALUE);
    info.transparentBlueValue = attribute(EGL_TRANSPARENT_BLUE_VALUE);
    return info;
}

}  // namespace

void collectEGLInfo(EGLInfo& egl, bool& present) {
    if (!epoxy_is_egl_available()) {
        return;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) {
        qel::log::write(qel::log::eInfo, "No EGL display");
        return;
    }
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        qel::log::write(qel::log::eInfo, "Could not initialize EGL");
        return;
    }
    const char* vendor = eglQueryString(display, EGL_VENDOR);
    const char* version = eglQueryString(display, EGL_VERSION);
    egl.vendor = vendor != nullptr ? vendor : "";
    egl.version = version != nullptr ? version : "";

    EGLint count = 0;
    // The first call only counts the configs. The second fills the vector and may report fewer,
    // which the resize keeps.
    if (eglGetConfigs(display, nullptr, 0, &count) == EGL_TRUE && count > 0) {
        std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
        if (eglGetConfigs(display, configs.data(), count, &count) == EGL_TRUE) {
            configs.resize(static_cast<std::size_t>(count));
            for (EGLConfig config : configs) {
                egl.configs.push_back(readEGLConfig(display, config));
            }
        }
    }

    // splitWords turns a null query result into an empty list.
    egl.clientApis = splitWords(eglQueryString(display, EGL_CLIENT_APIS));
    egl.extensions = splitWords(eglQueryString(display, EGL_EXTENSIONS));
    std::sort(egl.clientApis.begin(), egl.clientApis.end());
    std::sort(egl.extensions.begin(), egl.extensions.end());

    // present is set only after terminating; each early return above leaves it as it was.
    eglTerminate(display);
    present = true;
}

}  // namespace sysinf
