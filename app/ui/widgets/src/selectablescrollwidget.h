#pragma once

#include <QPointer>
#include <QVector>

#include "scrollwidget.h"
#include "selectablewidget.h"

// A ScrollWidget that keeps one of its selectable rows selected and reports
// the current one. Rows added with addWidget take no part in selection.
class SelectableScrollWidget : public ScrollWidget {
    Q_OBJECT
public:
    explicit SelectableScrollWidget(QWidget* parent = nullptr);

    void addItem(SelectableWidget* w);
    void addWidget(QWidget* w) { ScrollWidget::addWidget(w); }
    // A row taken out (and clear(), which takes every row out before
    // deleting it) leaves the selection too: it is no longer selected,
    // deselected or reported by the list, and the list forgets it as the
    // current or previous row.
    void removeWidget(QWidget* w) override;
    void takeAll() override;

    void select(SelectableWidget* w);
    // Selects the row, or the first row when row is out of range.
    void setCurrentRow(int row);
    SelectableWidget* currentItem() const { return current; }
    SelectableWidget* item(int row) const;

signals:
    void currentItemChanged(SelectableWidget* current, SelectableWidget* previous);
    void currentRowChanged(int currentRow);

private slots:
    void onSelect();

private:
    void forget(SelectableWidget* w);

    // Guarded: a row deleted behind the list's back, or a new row created at
    // a freed address, is never taken for the old one.
    QPointer<SelectableWidget> current;
    QPointer<SelectableWidget> previous;
    QVector<SelectableWidget*> selectableItems;
};
