#pragma once

#include <QWidget>

class BenchmarkService;
class QAbstractItemModel;

namespace Ui {
class ResultDetailPage;
}

// One stored result in full: its title, a line per value (scores, the
// benchmark version, the renderer, the flags) and a chart per chart row of
// the result-details model. Every rebuild starts again from the title alone.
// GUI thread only.
class ResultDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit ResultDetailPage(QWidget* parent = nullptr);
    ~ResultDetailPage() override;

    void setService(BenchmarkService* service);
    // Rebuilds on the model's resets and data changes, not here.
    void setModel(QAbstractItemModel* model);
    // The stored result whose charts are asked for.
    void setResultId(long long resultId);
    // Shows the dictionary text of the key.
    void setTitle(const QString& key);

signals:
    void closeClicked();

public slots:
    void localize();
    void update();

private:
    Ui::ResultDetailPage* ui;
    BenchmarkService* service = nullptr;
    QAbstractItemModel* model = nullptr;
    long long resultId = 0;
};

// A value line of the page: the title, then value and unit in the accent
// colour. All three are shown as plain text inside the markup.
QString resultDetailLine(const QString& title, const QString& value, const QString& unit);
