#include "pushbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionFocusRect>

namespace {

// The text between `open` and the next `close`, searching from the first
// occurrence of `from` on (from the start when `from` is empty).
QString between(const QString& style, const QString& from, const QString& open, const QString& close) {
    int start = from.isEmpty() ? 0 : style.indexOf(from);
    if (start < 0) {
        return QString();
    }
    start = style.indexOf(open, start);
    if (start < 0) {
        return QString();
    }
    start += open.size();
    int end = style.indexOf(close, start);
    if (end < 0) {
        return QString();
    }
    return style.mid(start, end - start);
}

const QString kImage = QStringLiteral("border-image: url(");

}  // namespace

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

QString PushButton::styleColor() const {
    return between(styleSheet(), QString(), QStringLiteral("color: "), QStringLiteral(";"));
}

QString PushButton::styleFontWeight() const {
    return between(styleSheet(), QString(), QStringLiteral("font-weight: "), QStringLiteral(";"));
}

QString PushButton::styleFontSize() const {
    return between(styleSheet(), QString(), QStringLiteral("font-size: "), QStringLiteral("px"));
}

QString PushButton::styleImage() const {
    return between(styleSheet(), QString(), kImage, QStringLiteral(")"));
}

QString PushButton::styleHoverImage() const {
    return between(styleSheet(), QStringLiteral("hover"), kImage, QStringLiteral(")"));
}

QString PushButton::stylePressedImage() const {
    return between(styleSheet(), QStringLiteral("pressed"), kImage, QStringLiteral(")"));
}

void PushButton::mousePressEvent(QMouseEvent* event) {
    pressed = true;
    QPushButton::mousePressEvent(event);
}

// While the button is held Qt sends no enter or leave, only moves: the
// pointer's position tells whether it is still over the button.
void PushButton::mouseMoveEvent(QMouseEvent* event) {
    const bool over = hitButton(event->pos());
    if (over != hovered) {
        hovered = over;
        if (!over) {
            pressed = false;
        }
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void PushButton::mouseReleaseEvent(QMouseEvent* event) {
    pressed = false;
    hovered = hitButton(event->pos());
    update();
    QPushButton::mouseReleaseEvent(event);
}

void PushButton::enterEvent(QEvent* event) {
    hovered = true;
    QPushButton::enterEvent(event);
    update();
}

void PushButton::leaveEvent(QEvent* event) {
    hovered = false;
    pressed = false;
    QPushButton::leaveEvent(event);
    update();
}

void PushButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QString image = styleImage();
    if (pressed && hovered) {
        image = stylePressedImage();
    } else if (hovered) {
        image = styleHoverImage();
    }
    QPixmap pixmap(image);
    if (!pixmap.isNull()) {
        painter.drawPixmap(rect(), pixmap);
    }
    painter.setPen(QColor(styleColor()));
    painter.setFont(font());
    // The contents rectangle is the whole button unless the owner narrowed
    // it with side margins to wrap the text sooner.
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    if (hasFocus()) {
        // The style decides whether and how the focus shows.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
