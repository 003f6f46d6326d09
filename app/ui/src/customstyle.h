#pragma once

#include <QProxyStyle>

// The platform style without focus rectangles: the program's widgets show
// focus through their own style sheets.
class CustomStyle : public QProxyStyle {
    Q_OBJECT
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
