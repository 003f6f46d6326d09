#include "customstyle.h"

#include <QPainter>
#include <QPen>
#include <QStyleOption>

namespace {

// The blue of the bottom lines, the progress bar and the titles.
const QColor kFocusColour(0x54, 0xab, 0xe7);
const qreal kFocusWidth = 2.0;

}  // namespace

void CustomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == QStyle::PE_FrameFocusRect) {
        if (option->state & QStyle::State_KeyboardFocusChange) {
            // A round picture button (its form sets "round") gets a ring.
            const bool round = widget != nullptr && widget->property("round").toBool();
            const auto draw = [painter, round](const QRectF& shape) {
                if (round) {
                    painter->drawEllipse(shape);
                } else {
                    painter->drawRoundedRect(shape, 3, 3);
                }
            };
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(Qt::NoBrush);
            // The accent line, its width inside the rectangle, and within it
            // a white one that shows on buttons of the accent colour itself.
            const qreal inset = kFocusWidth / 2;
            painter->setPen(QPen(kFocusColour, kFocusWidth));
            draw(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
            painter->setPen(QPen(Qt::white, 1.0));
            const qreal inner = kFocusWidth + 0.5;
            draw(QRectF(option->rect).adjusted(inner, inner, -inner, -inner));
            painter->restore();
        }
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
