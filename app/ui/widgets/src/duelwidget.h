#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;

namespace Ui {
class DuelWidget;
}

// One test of the duel view: the user's score on the left, the other
// device's on the right, and between them the test with two arrows that tell
// which side is ahead and by how much. A score of -1 means none.
class DuelWidget : public QWidget {
    Q_OBJECT
public:
    explicit DuelWidget(QWidget* parent = nullptr);
    ~DuelWidget() override;

    static DuelWidget* create(const QString& testName, const QIcon& icon, const QString& metric,
                              QWidget* parent, double yourScore, double yourFps, double otherScore,
                              double otherFps);

    void setTestName(const QString& key);
    void setYourScore(double score, double fps);
    void setOtherScore(double score, double fps);
    void setMetric(const QString& metric);
    QString testName() const { return testNameKey; }
    QString metric() const { return metricText; }
    void hideIndicators();

    // The number of score decimals of every duel row.
    static void setDecimals(int decimals);

public slots:
    void localize();

private:
    void setScore(double score, double fps, QLabel* scoreLabel, QLabel* fpsLabel, QString* text);
    void updateMetricLabels();
    void updateIndicator();
    void showLeftBetter(const QString& text);
    void showRightBetter(const QString& text);
    void showTie();
    void showIndicators(const char* leftPicture, const QString& leftText, const char* rightPicture,
                        const QString& rightText);

    Ui::DuelWidget* ui;
    QString testNameKey;
    double yourScore = -1.0;
    double otherScore = -1.0;
    double yourFps = -1.0;
    double otherFps = -1.0;
    double tieThreshold = 5.0;
    QString metricText;
    QString yourScoreText;
    QString otherScoreText;
};
