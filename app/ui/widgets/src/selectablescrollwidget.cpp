/*
 * Adds selection to ScrollWidget. Rows added with addItem also go into selectableItems, and their
 * selected() signal is connected to onSelect. onSelect records the current and previous rows,
 * reports both, and deselects every other row. A row taken out by removeWidget or takeAll is
 * disconnected and dropped from current and previous through forget.
 */
#include "selectablescrollwidget.h"

SelectableScrollWidget::SelectableScrollWidget(QWidget* parent) : ScrollWidget(parent) {}

void SelectableScrollWidget::addItem(SelectableWidget* w) {
    ScrollWidget::addWidget(w);
    selectableItems.append(w);
    connect(w, &SelectableWidget::selected, this, &SelectableScrollWidget::onSelect);
}

void SelectableScrollWidget::removeWidget(QWidget* w) {
    ScrollWidget::removeWidget(w);
    for (SelectableWidget* item : selectableItems) {
        if (item == w) {
            // The loop stops right after forget, because forget changes the list being walked.
            forget(item);
            break;
        }
    }
}

void SelectableScrollWidget::takeAll() {
    ScrollWidget::takeAll();
    // forget removes every copy of the last row, so the list shrinks on each pass until it is
    // empty.
    while (!selectableItems.isEmpty()) {
        forget(selectableItems.last());
    }
}

void SelectableScrollWidget::forget(SelectableWidget* w) {
    selectableItems.removeAll(w);
    disconnect(w, &SelectableWidget::selected, this, &SelectableScrollWidget::onSelect);
    if (current == w) {
        current = nullptr;
    }
    if (previous == w) {
        previous = nullptr;
    }
}

void SelectableScrollWidget::select(SelectableWidget* w) {
    if (selectableItems.contains(w)) {
        w->select();
    }
}

void SelectableScrollWidget::setCurrentRow(int row) {
    if (selectableItems.isEmpty()) {
        return;
    }
    if (row < 0 || row >= selectableItems.size()) {
        row = 0;
    }
    selectableItems[row]->select();
}

SelectableWidget* SelectableScrollWidget::item(int row) const {
    return row >= 0 && row < selectableItems.size() ? selectableItems[row] : nullptr;
}

void SelectableScrollWidget::onSelect() {
    // Selecting the current row again reports it as both current and previous.
    previous = current;
    current = qobject_cast<SelectableWidget*>(sender());
    emit currentItemChanged(current, previous);
    emit currentRowChanged(selectableItems.lastIndexOf(current));
    // By index against the live list: a receiver of the signals above may
    // have cleared the list, deleting its rows.
    for (int i = 0; i < selectableItems.size(); ++i) {
        if (selectableItems[i] != current) {
            selectableItems[i]->deselect();
        }
    }
}
