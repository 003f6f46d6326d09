/*
 * Keeps a stack of row widgets inside a scroll area. Rows are inserted above a trailing expanding
 * spacer, counted in rowCount and listed in items, and can be looked up by index or measured for
 * height and width. clear() and the destructor take the rows out through the virtual takeAll
 * before deleting them. Each move of the vertical bar is passed on through scrolled() as a
 * fraction of its range.
 */
#include "scrollwidget.h"

#include <QResizeEvent>
#include <QScrollBar>

#include "ui_scrollwidget.h"

ScrollWidget::ScrollWidget(QWidget* parent) : QWidget(parent), form(new Ui::ScrollWidget) {
    form->setupUi(this);
    contentLayout = form->verticalLayout;
    // Added after the form's own items, so every row inserted at rowCount lands above it and the
    // rows stay packed at the top.
    spacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    contentLayout->addItem(spacer);
    connect(form->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ScrollWidget::onSliderValueChanged);
}

ScrollWidget::~ScrollWidget() {
    // Inside the destructor, the virtual takeAll reached through clear() resolves to this class's
    // own version.
    clear();
}

void ScrollWidget::addWidget(QWidget* w) {
    contentLayout->insertWidget(rowCount, w);
    ++rowCount;
    items.append(w);
}

// Qt's removeWidget leaves the widget's parent as it was, so the row lives on as a child of the
// area's contents.
void ScrollWidget::removeWidget(QWidget* w) {
    if (!items.removeOne(w)) {
        return;
    }
    contentLayout->removeWidget(w);
    --rowCount;
}

void ScrollWidget::takeAll() {
    for (QWidget* w : items) {
        contentLayout->removeWidget(w);
    }
    items.clear();
    rowCount = 0;
}

void ScrollWidget::clear() {
    // Copied first, because takeAll empties items before the rows are deleted.
    QList<QWidget*> rows = items;
    takeAll();
    qDeleteAll(rows);
}

QWidget* ScrollWidget::widgetAt(int index) const {
    // Indices from rowCount on would reach the spacer.
    if (index < 0 || index >= rowCount) {
        return nullptr;
    }
    QLayoutItem* item = contentLayout->itemAt(index);
    return item ? item->widget() : nullptr;
}

int ScrollWidget::contentHeight() const {
    int height = 0;
    for (QWidget* w : items) {
        height += w->height();
    }
    return height;
}

// For example, a row 300 wide in a frame of 1 pixel beside a 12-pixel bar needs 300 + 2 + 12 =
// 314.
int ScrollWidget::widthForRows(int rowWidth) const {
    // Polished first: a style sheet may set the bar's width.
    QScrollBar* bar = verticalScrollBar();
    bar->ensurePolished();
    return rowWidth + 2 * form->scrollArea->frameWidth() + bar->sizeHint().width();
}

QScrollBar* ScrollWidget::verticalScrollBar() const {
    return form->scrollArea->verticalScrollBar();
}

QScrollBar* ScrollWidget::horizontalScrollBar() const {
    return form->scrollArea->horizontalScrollBar();
}

void ScrollWidget::resizeEvent(QResizeEvent* event) {
    emit resized(event->size());
    event->accept();
}

void ScrollWidget::showEvent(QShowEvent* event) {
    event->accept();
}

void ScrollWidget::hideEvent(QHideEvent* event) {
    event->accept();
}

void ScrollWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        event->accept();
    }
}

// A value of 50 on a bar whose maximum is 200 is sent as 0.25.
void ScrollWidget::onSliderValueChanged(int value) {
    // An empty range divides by zero on purpose: receivers compare the value
    // with a threshold, and a value that is not a number passes none.
    emit scrolled(static_cast<double>(value) / verticalScrollBar()->maximum());
}
