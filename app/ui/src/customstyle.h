#pragma once

#include <QProxyStyle>

// The platform style with the program's own focus frame: where the keyboard
// has moved the focus, a control shows a rounded frame in the accent colour
// of the style sheets instead of the platform's dotted rectangle. A click
// shows where the focus is by itself and draws no frame. A widget whose
// property "round" is true gets a ring instead of a frame.
class CustomStyle : public QProxyStyle {
    Q_OBJECT
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
