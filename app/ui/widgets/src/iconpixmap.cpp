/*
 * Asks the icon for a pixmap of size times ratio and keeps it, tagged with that ratio, when either
 * side reaches full size; otherwise it returns the plain-size pixmap.
 */
#include "iconpixmap.h"

QPixmap iconPixmap(const QIcon& icon, const QSize& size, qreal ratio) {
    if (ratio > 1.0) {
        QPixmap sharp = icon.pixmap(size * ratio, QIcon::Normal, QIcon::Off);
        if (sharp.width() >= qRound(size.width() * ratio) ||
            sharp.height() >= qRound(size.height() * ratio)) {
            sharp.setDevicePixelRatio(ratio);
            return sharp;
        }
    }
    return icon.pixmap(size, QIcon::Normal, QIcon::Off);
}
