/*
 * Turns a picture path into a style-sheet url value, and finds a test picture's large form by
 * renaming its trailing ".png".
 */
#include "picturestyle.h"

QString styleUrl(const QString& path) {
    QString escaped;
    escaped.reserve(path.size() + 2);
    for (const QChar c : path) {
        // A path such as a"b becomes a\"b inside the quotes.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return QStringLiteral("url(\"") + escaped + QStringLiteral("\")");
}

QString fullPicturePath(const QString& path) {
    const QLatin1String png(".png");
    if (!path.endsWith(png)) {
        return path;
    }
    return path.left(path.size() - png.size()) + QStringLiteral("_full.png");
}
