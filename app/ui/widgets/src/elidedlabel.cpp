/*
 * A label that draws its text cut to fit with a trailing ellipsis. It reports a minimum width
 * small enough to show only the ellipsis.
 */
#include "elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

QSize ElidedLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    // The width outside the text area (frame and margins) plus the width of one ellipsis.
    hint.setWidth(width() - textArea().width() + fontMetrics().horizontalAdvance(kEllipsis));
    return hint;
}

// Drawn as the label draws a plain text, with the colour and font its style
// sheet gives.
void ElidedLabel::paintEvent(QPaintEvent* event) {
    // QFrame draws only the frame, so the label's own full text is never painted beneath the
    // elided one.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = textArea();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

QRect ElidedLabel::textArea() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}
