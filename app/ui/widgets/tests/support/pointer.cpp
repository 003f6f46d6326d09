/*
 * Sends mouse events through a widget's top-level QWindow, converting widget positions with mapTo.
 * Qt then routes each event as it would a real one, so the pressed widget and hover follow Qt's
 * own delivery.
 */
#include "pointer.h"

#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace Pointer {

namespace {

// windowHandle() is null until the window has been shown, so the assert catches a call made before
// showAndWait.
QWindow* windowOf(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    QTEST_ASSERT(window != nullptr);
    return window;
}

// Positions are mapped to the top-level widget, whose coordinates are those of its QWindow.
QPoint inWindow(QWidget* widget, QPoint pos) {
    return widget->mapTo(widget->window(), pos);
}

}  // namespace

void showAndWait(QWidget* window) {
    window->show();
    // QTEST_ASSERT aborts the run if the window never becomes exposed.
    QTEST_ASSERT(QTest::qWaitForWindowExposed(window));
}

void press(QWidget* widget, QPoint pos, Qt::MouseButton button) {
    QTest::mousePress(windowOf(widget), button, Qt::NoModifier, inWindow(widget, pos));
}

void move(QWidget* widget, QPoint pos) {
    QTest::mouseMove(windowOf(widget), inWindow(widget, pos));
}

void release(QWidget* widget, QPoint pos, Qt::MouseButton button) {
    QTest::mouseRelease(windowOf(widget), button, Qt::NoModifier, inWindow(widget, pos));
}

// Press and release share the position, so the event pair counts as an in-place click.
void click(QWidget* widget, QPoint pos, Qt::MouseButton button) {
    press(widget, pos, button);
    release(widget, pos, button);
}

QPoint centreOf(QWidget* part, QWidget* in) {
    return part->mapTo(in, part->rect().center());
}

}  // namespace Pointer
