#pragma once

#include <QString>

class QLabel;
class QModelIndex;

// The one rule by which every page shows a score: a number with
// kScoreDecimals decimals, a blank and its unit, and the frames per second
// as "(59.9 FPS)", left out when 0 or less.
constexpr int kScoreDecimals = 1;

// The score with the given number of decimals, or its integer part when
// decimals is 0.
QString formatScore(double score, int decimals);

// "(59.9 FPS)"; empty when fps is 0 or less.
QString fpsText(double fps);

// fpsText on the label, shown; hidden when fps is 0 or less.
void showFps(QLabel* label, double fps);

// The two texts of a result list row. A finished result is written by the
// rule above from its score columns, keeping the flag mark ("*") and the
// configuration line of the row's own texts; any other row (no result, a
// failed or cancelled run, no score columns) keeps its texts as they are.
struct ResultTexts {
    QString major;
    QString minor;
};
ResultTexts resultTexts(const QModelIndex& index);
