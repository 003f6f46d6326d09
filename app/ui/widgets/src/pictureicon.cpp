#include "pictureicon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// A device picture is shown at 62 x 62 (124 x 124 on a high-density screen):
// these bounds leave room for every real picture and keep a decoded one
// within 4 MiB, whatever a file claims.
const qint64 kMaxFileBytes = 1 << 20;
const int kMaxSide = 1024;

// The picture's own size from its header, after the file passed the checks;
// invalid for a file to leave undecoded. The reader is left at the header.
QSize checkedSize(QImageReader& reader) {
    const QFileInfo file(reader.fileName());
    // Not a FIFO or a device: reading one could wait for ever.
    if (!file.isFile() || file.size() > kMaxFileBytes) {
        return QSize();
    }
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg") {
        return QSize();
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide) {
        return QSize();
    }
    return size;
}

// Checks the file again each time it is drawn (the synchronisation may have
// replaced it) and decodes it straight to the size asked for.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(const QString& path) : path(path) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QImageReader reader(path);
        return fitted(checkedSize(reader), size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QImageReader reader(path);
        const QSize shown = fitted(checkedSize(reader), size);
        if (shown.isEmpty()) {
            return QPixmap();
        }
        reader.setScaledSize(shown);
        QImage image;
        if (!reader.read(&image)) {
            return QPixmap();
        }
        QPixmap picture = QPixmap::fromImage(image);
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull()) {
            return;
        }
        picture.setDevicePixelRatio(ratio);
        const QSize logical = picture.size() / ratio;
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - logical.width()) / 2,
                                                          (rect.height() - logical.height()) / 2),
                                  logical),
                            picture);
    }

    QIconEngine* clone() const override { return new PictureIconEngine(path); }

private:
    // The picture's size within the bounds, never enlarged.
    static QSize fitted(const QSize& own, const QSize& bounds) {
        if (own.isEmpty() || bounds.isEmpty()) {
            return QSize();
        }
        if (own.width() <= bounds.width() && own.height() <= bounds.height()) {
            return own;
        }
        return own.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }

    const QString path;
};

}  // namespace

QIcon pictureIcon(const QString& path) {
    QImageReader reader(path);
    if (checkedSize(reader).isEmpty()) {
        return QIcon();
    }
    return QIcon(new PictureIconEngine(path));
}
