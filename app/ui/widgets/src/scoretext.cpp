#include "scoretext.h"

#include <QLabel>

QString formatScore(double score, int decimals) {
    if (decimals != 0) {
        return QString::number(score, 'f', decimals);
    }
    return QString::number(qRound64(score - 0.5));
}

void showFps(QLabel* label, double fps) {
    if (fps > 0) {
        label->setText(QStringLiteral("(") + QString::number(fps, 'f', 1) + QStringLiteral(" FPS)"));
        label->show();
    } else {
        label->hide();
    }
}
