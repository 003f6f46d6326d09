#pragma once

#include <QGLFormat>
#include <QString>

namespace tfw {
class Graphics;
}

// The context format for a test's graphics requirement: the last desktop GL
// entry of its versions decides; versions from 4.0 on and 3.3 get a core
// context, everything else a 2.1 compatibility context.
QGLFormat glFormat(const tfw::Graphics& graphics);

// Why the obtained context does not serve the requested format (an invalid
// context, a lower version, or compatibility where core was asked for);
// empty when it does. The toolkit quietly falls back to an older context when
// the requested one cannot be made, so validity alone does not tell.
QString contextShortfall(const QGLFormat& requested, bool valid, const QGLFormat& obtained);
