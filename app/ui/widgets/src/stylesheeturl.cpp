#include "stylesheeturl.h"

// The style-sheet reader turns a backslash followed by hex digits into the
// character of that code before it reads the text, so a plain "\\" escape
// before a path character such as "a" would become another character. The
// second backslash is therefore written as its own six-digit code, which the
// reader turns back into a backslash after the first one has escaped it.
QString styleSheetUrl(const QString& path) {
    QString escaped;
    escaped.reserve(path.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : path) {
        if (c == QLatin1Char('\\')) {
            escaped += QLatin1String("\\\\00005c");
        } else if (c == QLatin1Char('"')) {
            escaped += QLatin1String("\\\"");
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f')) {
            // No string may span lines; such a path cannot be named here.
            escaped += QLatin1Char(' ');
        } else {
            escaped += c;
        }
    }
    escaped += QLatin1Char('"');
    return escaped;
}
