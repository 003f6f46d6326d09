#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// The pointer as the window system moves it: each event enters through the
// top-level window of the widget, so that Qt's own delivery applies as for
// a user's hand (the pressed widget keeps every event until the release,
// enter and leave follow the pointer). Positions are in the given widget's
// coordinates; its window must be shown (showAndWait).
namespace Pointer {

void showAndWait(QWidget* window);
void press(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void move(QWidget* widget, QPoint pos);
void release(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
// Press and release at the same place.
void click(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
// The middle of a widget, in the coordinates of another one (its ancestor).
QPoint centreOf(QWidget* part, QWidget* in);

}  // namespace Pointer
