#pragma once

#include <QModelIndex>
#include <QString>

#include "selectablewidget.h"

namespace Ui {
class ResultsHistoryItemWidget;
}

// One session of the results history: a main text, an optional second line
// (one line, cut with an ellipsis where the row is too narrow) and a hidden
// arrow; painted in its selection colour while selected.
class ResultsHistoryItemWidget : public SelectableWidget {
    Q_OBJECT
public:
    ResultsHistoryItemWidget(const QString& major, const QString& minor, QWidget* parent = nullptr);
    ~ResultsHistoryItemWidget() override;

    void setMajorBold(bool bold);
    QString major() const;
    QString minor() const;
    void setSelectable(bool on);
    void setArrowVisible(bool visible);

    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onSelected();
    void onDeselected();

private:
    void paintContainer(const char* colourProperty);
    void elideMinor();

    Ui::ResultsHistoryItemWidget* ui;
    QString minorText;
    QModelIndex modelIndex;
};
