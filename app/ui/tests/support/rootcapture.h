#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>

// A picture of the whole X screen taken by the X server itself (xwd), so it
// shows what a GL window really put on screen, whichever thread drew it.
class RootCapture {
public:
    // Runs xwd on $DISPLAY; error() tells what failed when valid() is false.
    RootCapture();

    bool valid() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The colour at a screen position; invalid outside the screen.
    QColor pixel(const QPoint& position) const;

private:
    bool parse(const QByteArray& file);

    QString error_;
    QByteArray pixels_;
    int width_ = 0;
    int height_ = 0;
    int bytesPerLine_ = 0;
    int bytesPerPixel_ = 0;
    bool lsbFirst_ = true;
    quint32 masks_[3] = {};
};
