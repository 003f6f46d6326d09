#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QString>

#include <memory>

#include "selectablewidget.h"

namespace Ui {
class CompareTestRow;
}

// One test of the compare page's test list: picture, name and description,
// tinted while selected. The texts are dictionary keys; the row carries the
// index of the best-results row it shows.
class CompareTestRow : public SelectableWidget {
    Q_OBJECT
public:
    CompareTestRow(const QString& titleKey, const QString& descriptionKey, QWidget* parent = nullptr);
    ~CompareTestRow() override;

    void setIcon(const QIcon& icon);
    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

public slots:
    void localize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onSelected();
    void onDeselected();

private:
    void setPanelColor(const char* property);

    std::unique_ptr<Ui::CompareTestRow> ui;
    QString titleKey;
    QString descriptionKey;
    QModelIndex modelIndex;
};
