#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QWidget>

namespace Ui {
class CompareWidget;
}

// One device of the compare list: picture, name and maker, score with metric
// and frames per second, and a bar behind the row as long as the score's
// share of the maximum. A null manufacturer marks the user's own device.
class CompareWidget : public QWidget {
    Q_OBJECT
public:
    explicit CompareWidget(QWidget* parent = nullptr);
    ~CompareWidget() override;

    static CompareWidget* create(const QString& name, const QString& manufacturer, const QString& metric,
                                 const QIcon& icon, QWidget* parent, double score, double maxScore,
                                 double fps);

    void setScore(double score, double fps);
    void setMaxScore(double maximum);
    void setMetric(const QString& metric);
    void setName(const QString& nameKey, const QString& manufacturer);
    void reset();

    // The number of score decimals of every compare row.
    static void setDecimals(int decimals);

    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

    // The bar's share of the row, as painted: within [0, 1].
    double barFraction() const;

public slots:
    void localize();

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateFraction();
    void elideName();

    Ui::CompareWidget* ui;
    QString nameKey;
    // The translated name as far as it can be shown; the label holds the
    // part that fits.
    QString shownName;
    QString manufacturer;
    double score = -1;
    double maximum = 0;
    double fps = -1;
    QString metric;
    double fraction = 0;
    QString barColor;
    QString scoreText;
    QModelIndex modelIndex;
    bool pressed = false;
};
