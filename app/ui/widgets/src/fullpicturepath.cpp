/*
 * Cuts a final ".png" off the path and appends "_full.png" instead.
 */
#include "fullpicturepath.h"

QString fullPicturePath(const QString& path) {
    const QLatin1String png(".png");
    if (!path.endsWith(png)) {
        return path;
    }
    return path.left(path.size() - png.size()) + QStringLiteral("_full.png");
}
