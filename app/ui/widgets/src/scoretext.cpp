/*
 * Turns raw scores into the texts the pages show. formatScore and fpsText build the two pieces,
 * showFps puts the frames text on a label, and resultTexts rewrites a result row's two texts from
 * its model roles using both.
 */
#include "scoretext.h"

#include <QLabel>
#include <QModelIndex>
#include <QStringList>

#include "cursorlistmodel.h"

QString formatScore(double score, int decimals) {
    if (decimals != 0) {
        return QString::number(score, 'f', decimals);
    }
    // Shifting down by a half before rounding keeps the integer part: 59.7 becomes 59.2, which
    // rounds to 59.
    return QString::number(qRound64(score - 0.5));
}

QString fpsText(double fps) {
    // Written as a negated test so that a value that is not a number also gives an empty text.
    if (!(fps > 0)) {
        return QString();
    }
    return QStringLiteral("(") + QString::number(fps, 'f', 1) + QStringLiteral(" FPS)");
}

void showFps(QLabel* label, double fps) {
    const QString text = fpsText(fps);
    if (text.isEmpty()) {
        label->hide();
        return;
    }
    label->setText(text);
    label->show();
}

ResultTexts resultTexts(const QModelIndex& index) {
    ResultTexts texts{index.data(CursorListModel::MajorRole).toString(),
                      index.data(CursorListModel::MinorRole).toString()};
    const QVariant score = index.data(CursorListModel::PrimaryScoreRole);
    // The result store writes these keys in place of a score.
    static const QStringList notFinished = {QStringLiteral("Results_NA"), QStringLiteral("STATUS_CANCELLED"),
                                            QStringLiteral("STATUS_FAILED")};
    if (!score.isValid() || texts.major.isEmpty() || notFinished.contains(texts.major)) {
        return texts;
    }
    // A major text ending in "*" keeps the mark after the unit, so a score of 1234.56 with unit
    // text U gives "1234.6 U*".
    const QString flag = texts.major.endsWith(QLatin1Char('*')) ? QStringLiteral("*") : QString();
    texts.major = formatScore(score.toDouble(), kScoreDecimals) + QLatin1Char(' ') +
                  index.data(CursorListModel::PrimaryUnitRole).toString() + flag;
    // The store's minor text is its frames per second, when it has them (0 or
    // more), then a line with the configuration, when there is one.
    const double fps = index.data(CursorListModel::SecondaryScoreRole).toDouble();
    // With fps 59.9 and a minor text "59.9\nHigh", the first line is dropped and the row shows
    // "(59.9 FPS)\nHigh". With fps below 0, the whole minor text is the configuration.
    const QString configuration = fps >= 0 ? texts.minor.section(QLatin1Char('\n'), 1) : texts.minor;
    QStringList lines;
    for (const QString& line : {fpsText(fps), configuration}) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    texts.minor = lines.join(QLatin1Char('\n'));
    return texts;
}
