#pragma once

#include <QString>

class QLabel;

// A score as the compare and duel rows show it: with the given number of
// decimals, or its integer part when decimals is 0.
QString formatScore(double score, int decimals);

// "(59.9 FPS)" on the label, shown; hidden when fps is 0 or less.
void showFps(QLabel* label, double fps);
