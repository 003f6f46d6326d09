#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Finds text that the user cannot read whole: a visible label or button
// whose text, measured as the widget draws it (its font, word wrap, the
// button's padding), needs more room than the widget's contents rectangle,
// or lies partly outside what its ancestors show of it. What a scroll bar
// can bring into view counts as shown. Each fault names the widget by its
// object name (or class) and text.
QStringList cutTexts(const QWidget* top);

// Faults of a box shown over `window`: it must lie inside the window and
// be centred on it.
QStringList misplacedBox(const QWidget* box, const QWidget* window);
