/*
 * Builds one duel row and keeps its scores, fps and metric in fields so localize can redraw them
 * in a new language. Each score setter stores its pair and writes the formatted score or the
 * translated "not available" text. It then refreshes the metric labels and the arrows. The arrows
 * compare the two stored scores, so setting one side alone compares it with the other side's last
 * value. The decimal count is one value shared by every row.
 */
#include "duelwidget.h"

#include <QLabel>

#include "iconpixmap.h"
#include "plaintext.h"
#include "scoretext.h"
#include "ui_duelwidget.h"
#include "uidictionary.h"

namespace {
// Shared by all rows; setDecimals affects only the scores formatted after the call.
int scoreDecimals = 0;
const QString kNoResult = QStringLiteral("Results_NA");
}  // namespace

DuelWidget::DuelWidget(QWidget* parent) : QWidget(parent), ui(new Ui::DuelWidget) {
    ui->setupUi(this);
    showPlainText(this);
}

DuelWidget::~DuelWidget() {
    delete ui;
}

DuelWidget* DuelWidget::create(const QString& testName, const QIcon& icon, const QString& metric,
                               QWidget* parent, double yourScore, double yourFps, double otherScore,
                               double otherFps) {
    // The scores are set before the metric, so setMetric ends with both sides in place. localize
    // then repeats each setter with the stored values.
    auto* row = new DuelWidget(parent);
    row->setTestName(testName);
    row->setYourScore(yourScore, yourFps);
    row->setOtherScore(otherScore, otherFps);
    row->setMetric(metric);
    row->localize();
    row->ui->testIconLabel->setPixmap(
        iconPixmap(icon, row->ui->testIconLabel->size(), row->devicePixelRatioF()));
    return row;
}

void DuelWidget::setDecimals(int decimals) {
    scoreDecimals = decimals;
}

void DuelWidget::setTestName(const QString& key) {
    testNameKey = key;
    ui->testNameLabel->setText(QtUI::translateWithArgs(key));
}

void DuelWidget::setScore(double score, double fps, QLabel* scoreLabel, QLabel* fpsLabel, QString* text) {
    if (score > 0) {
        *text = formatScore(score, scoreDecimals);
        scoreLabel->setText(*text);
    } else {
        *text = kNoResult;
        scoreLabel->setText(QtUI::translateWithArgs(kNoResult));
    }
    showFps(fpsLabel, fps);
    updateMetricLabels();
    updateIndicator();
}

void DuelWidget::setYourScore(double score, double fps) {
    yourScore = score;
    yourFps = fps;
    setScore(score, fps, ui->yourScoreLabel, ui->yourFpsLabel, &yourScoreText);
}

void DuelWidget::setOtherScore(double score, double fps) {
    otherScore = score;
    otherFps = fps;
    setScore(score, fps, ui->otherScoreLabel, ui->otherFpsLabel, &otherScoreText);
}

void DuelWidget::setMetric(const QString& metric) {
    metricText = metric;
    ui->yourMetricLabel->setText(metric);
    ui->otherMetricLabel->setText(metric);
    updateMetricLabels();
    updateIndicator();
}

void DuelWidget::updateMetricLabels() {
    // Only the -1 of "no score" hides a metric. A score of 0 shows its metric beside the "not
    // available" text.
    ui->yourMetricLabel->setVisible(yourScore != -1);
    ui->otherMetricLabel->setVisible(otherScore != -1);
}

void DuelWidget::hideIndicators() {
    ui->indicatorLabelLeft->hide();
    ui->indicatorLabelRight->hide();
}

void DuelWidget::localize() {
    setTestName(testNameKey);
    setYourScore(yourScore, yourFps);
    setOtherScore(otherScore, otherFps);
    setMetric(metricText);
}

void DuelWidget::updateIndicator() {
    // Only two real scores compare: a side without a result (-1, or 0 and
    // below, shown as "not available") would give an infinite or negative
    // ratio.
    if (!(yourScore > 0) || !(otherScore > 0)) {
        hideIndicators();
        return;
    }
    // d is how much larger the better score is than the other, as a fraction: 120 against 100
    // gives 0.2.
    double d = qMax(yourScore, otherScore) / qMin(yourScore, otherScore) - 1;
    // tieThreshold is in percent. With 5, any gap under 5%, such as 102 against 100, shows the two
    // blue arrows.
    if (d < tieThreshold * 0.01) {
        showTie();
        return;
    }
    // Gaps under 100% show as a percentage, so 120 against 100 gives "20.00%". Larger gaps show as
    // a factor, so 300 against 100 gives d = 2 and "x3.00".
    QString text = d < 1 ? QString::number(d * 100, 'f', 2) + QStringLiteral("%")
                         : QStringLiteral("x") + QString::number(d + 1, 'f', 2);
    // The text goes beside the winning side's arrow, while the other side shows a blank arrow
    // without text.
    if (yourScore >= otherScore) {
        showLeftBetter(text);
    } else {
        showRightBetter(text);
    }
}

void DuelWidget::showIndicators(const char* leftPicture, const QString& leftText, const char* rightPicture,
                                const QString& rightText) {
    // %1 picks the label's object name suffix and %2 the picture held in the named dynamic
    // property, so the arrow pictures come from the widget's properties.
    static const QString style =
        QStringLiteral("QLabel#indicatorLabel%1{ border-image: url(%2) stretch stretch 0 0 0 0; }");
    ui->indicatorLabelLeft->setStyleSheet(
        style.arg(QStringLiteral("Left"), property(leftPicture).toString()));
    ui->indicatorLabelLeft->setText(leftText);
    ui->indicatorLabelRight->setStyleSheet(
        style.arg(QStringLiteral("Right"), property(rightPicture).toString()));
    ui->indicatorLabelRight->setText(rightText);
    ui->indicatorLabelLeft->show();
    ui->indicatorLabelRight->show();
}

void DuelWidget::showLeftBetter(const QString& text) {
    showIndicators("greenArrow", text, "blankArrow", QString());
}

void DuelWidget::showRightBetter(const QString& text) {
    showIndicators("blankArrow", QString(), "redArrow", text);
}

void DuelWidget::showTie() {
    showIndicators("blueArrowLeft", QString(), "blueArrowRight", QString());
}
