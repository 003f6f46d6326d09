#include "linebreaks.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

const QChar kWordJoiner(0x2060);
const QChar kBreakOpportunity(0x200B);
// A longer word breaks where it must: one long machine text must not push
// its table past the panel.
const int kWidestWord = 200;

bool isCjk(QChar c) {
    switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString wrapOnlyBetweenWords(const QString& text) {
    QString marked;
    marked.reserve(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        marked += c;
        if (i + 1 == text.size() || c.isSpace() || text.at(i + 1).isSpace()) {
            continue;
        }
        if (c == QLatin1Char('_')) {
            marked += kBreakOpportunity;
        } else if (isCjk(c) || isCjk(text.at(i + 1))) {
            marked += kWordJoiner;
        }
    }
    return marked;
}

int unbrokenWordsWidth(const QLabel* label, const QString& text) {
    label->ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || text.at(i).isSpace();
        const bool afterUnderscore = !end && text.at(i) == QLatin1Char('_');
        if (end || afterUnderscore) {
            const int length = i - start + (afterUnderscore ? 1 : 0);
            if (length > 0) {
                widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, length)));
            }
            start = i + 1;
        }
    }
    // Two pixels more: the label lays its lines out in fractions of a pixel.
    return std::min(widest, kWidestWord) + 2 * label->margin() + 2;
}
