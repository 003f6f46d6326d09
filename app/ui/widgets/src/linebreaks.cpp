#include "linebreaks.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <vector>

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

// Calls piece(start, length) for every piece of the text that may not be
// broken inside: the runs between blanks, each cut after its "_".
template <typename Piece>
void forEachPiece(const QString& text, Piece piece) {
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || text.at(i).isSpace();
        const bool afterUnderscore = !end && text.at(i) == QLatin1Char('_');
        if (end || afterUnderscore) {
            const int length = i - start + (afterUnderscore ? 1 : 0);
            if (length > 0) {
                piece(start, length);
            }
            start = i + 1;
        }
    }
}

}  // namespace

QString wrapOnlyBetweenWords(const QLabel* label, const QString& text) {
    label->ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    // Pieces wider than the widest column a word gets (a long number, a
    // path) may break after any character, or they would be cut.
    std::vector<bool> breakAnywhere(text.size(), false);
    forEachPiece(text, [&](int start, int length) {
        if (metrics.horizontalAdvance(text.mid(start, length)) > kWidestWord) {
            std::fill(breakAnywhere.begin() + start, breakAnywhere.begin() + start + length, true);
        }
    });
    QString marked;
    marked.reserve(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        marked += c;
        if (i + 1 == text.size() || c.isSpace() || c.isHighSurrogate() || text.at(i + 1).isSpace()) {
            continue;
        }
        if (c == QLatin1Char('_') || breakAnywhere[i]) {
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
    forEachPiece(text, [&](int start, int length) {
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, length)));
    });
    // Two pixels more: the label lays its lines out in fractions of a pixel.
    return std::min(widest, kWidestWord) + 2 * label->margin() + 2;
}
