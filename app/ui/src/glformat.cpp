/*
 * Builds a QGLFormat from a test's graphics requirement, and reports when a created context falls
 * short of it. glFormat takes the version and profile from the graphics' context description and
 * the buffer sizes from its config, where a negative size means unset. contextShortfall compares
 * the request with what the context actually got.
 */
#include "glformat.h"

#include "graphics.h"

QGLFormat glFormat(const tfw::Graphics& graphics) {
    QGLFormat format;
    const tfw::Graphics::GlContext context = graphics.glContext();
    format.setVersion(context.major, context.minor);
    format.setProfile(context.core ? QGLFormat::CoreProfile : QGLFormat::CompatibilityProfile);

    // The toolkit warns about and ignores negative sizes; skip them quietly.
    const tfw::Config& config = graphics.config;
    if (config.red_size >= 0) {
        format.setRedBufferSize(config.red_size);
    }
    if (config.green_size >= 0) {
        format.setGreenBufferSize(config.green_size);
    }
    if (config.blue_size >= 0) {
        format.setBlueBufferSize(config.blue_size);
    }
    // A negative depth or alpha size switches that buffer off, where a negative colour size or
    // sample count only leaves the toolkit's default.
    if (config.depth_size < 0) {
        format.setDepth(false);
    } else {
        format.setDepthBufferSize(config.depth_size);
    }
    if (config.alpha_size < 0) {
        format.setAlpha(false);
    } else {
        format.setAlphaBufferSize(config.alpha_size);
    }
    if (config.samples >= 0) {
        format.setSamples(config.samples);
    }
    return format;
}

namespace {

QString describe(const QGLFormat& format) {
    const QString profile =
        format.profile() == QGLFormat::CoreProfile ? QStringLiteral("core") : QStringLiteral("compatibility");
    return QStringLiteral("%1.%2 %3").arg(format.majorVersion()).arg(format.minorVersion()).arg(profile);
}

}  // namespace

QString contextShortfall(const QGLFormat& requested, bool valid, const QGLFormat& obtained) {
    const QString wanted = QStringLiteral("Could not create an OpenGL %1 context").arg(describe(requested));
    if (!valid) {
        return wanted;
    }
    // Versions compare as (major, minor) pairs. So 3.3 obtained against 4.0 requested counts as
    // older, and 4.1 against 3.3 does not.
    const bool olderVersion = qMakePair(obtained.majorVersion(), obtained.minorVersion()) <
                              qMakePair(requested.majorVersion(), requested.minorVersion());
    const bool lostCore =
        requested.profile() == QGLFormat::CoreProfile && obtained.profile() != QGLFormat::CoreProfile;
    if (olderVersion || lostCore) {
        return wanted + QStringLiteral(" (got %1)").arg(describe(obtained));
    }
    return QString();
}
