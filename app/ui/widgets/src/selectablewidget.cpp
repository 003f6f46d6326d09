#include "selectablewidget.h"

#include <QMouseEvent>

SelectableWidget::SelectableWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void SelectableWidget::select() {
    selectedFlag = true;
    emit selected();
}

void SelectableWidget::deselect() {
    selectedFlag = false;
    emit deselected();
}

bool SelectableWidget::inside(QMouseEvent* event) const {
    // Edges included: a release on the last pixel column still counts.
    QPoint p = event->pos();
    return p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height();
}

void SelectableWidget::mousePressEvent(QMouseEvent* event) {
    if (inside(event)) {
        pressedFlag = true;
    }
}

void SelectableWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressedFlag && inside(event);
    // Cleared first: a receiver of selected() may delete this row.
    pressedFlag = false;
    if (click) {
        select();
    }
}
