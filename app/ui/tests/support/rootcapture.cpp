/*
 * Takes a picture of the whole X screen by running xwd into a temporary file, then reads that file
 * back so single screen pixels can be looked up as colours. The constructor runs xwd and passes
 * the file's bytes to parse(). parse() checks the header and copies the size, row stride, byte
 * order and channel masks into the members. It also keeps the bytes that follow the header and
 * colour table. Any failure leaves a message in error_, which is what valid() tests, and pixel()
 * then returns an invalid colour for every position.
 */
#include "rootcapture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// The file header: 25 big-endian 32-bit fields, the window name after them.
enum Field {
    // These are indices of 32-bit header words, not byte offsets: field() multiplies them by four.
    // FieldCount is the number of words parse() requires before it reads any of them.
    HeaderSize = 0,
    Version = 1,
    PixmapFormat = 2,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    FieldCount = 25,
};
// Each colour-table entry after the header takes this many bytes; parse() skips ColourCount of
// them to reach the pixels.
const int kColourEntrySize = 12;
const quint32 kZPixmap = 2;

// Reads one header word as big-endian, for example index 12 reads bytes 48 to 51. The caller must
// first make sure the file holds FieldCount words.
quint32 field(const QByteArray& file, int index) {
    return qFromBigEndian<quint32>(file.constData() + 4 * index);
}

// Gives the position of the mask's lowest set bit, used to shift a channel down to bit 0: a mask
// of 0x00ff0000 gives 16. A zero mask gives 0 instead of looping forever.
int lowestBit(quint32 mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

// The temporary directory and the file in it are removed when dir goes out of scope at the end of
// the constructor, so the file must be read here.
RootCapture::RootCapture() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("root.xwd"));
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"),
              {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"), path});
    // Waits up to 30 seconds. A timeout, a crash or a non-zero exit code each record xwd's error
    // string and its stderr, and return before any file is read.
    if (!xwd.waitForFinished(30000) || xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0) {
        error_ = QStringLiteral("xwd failed: %1 %2")
                     .arg(xwd.errorString(), QString::fromLocal8Bit(xwd.readAllStandardError()));
        return;
    }
    QFile file(path);
    // parse() writes its own message when it fails; this generic message is used only when the
    // file cannot be opened or error_ is still empty.
    if (!file.open(QIODevice::ReadOnly) || !parse(file.readAll())) {
        if (error_.isEmpty()) {
            error_ = QStringLiteral("cannot read ") + path;
        }
    }
}

bool RootCapture::parse(const QByteArray& file) {
    // This size check runs before any field() call, so the header reads stay inside the buffer.
    if (file.size() < 4 * FieldCount) {
        error_ = QStringLiteral("short capture file");
        return false;
    }
    if (field(file, Version) != 7 || field(file, PixmapFormat) != kZPixmap) {
        error_ = QStringLiteral("unexpected capture format");
        return false;
    }
    // Bits are rounded down to whole bytes, so pixel() only ever reads 3- or 4-byte pixels.
    bytesPerPixel_ = static_cast<int>(field(file, BitsPerPixel)) / 8;
    if (bytesPerPixel_ != 4 && bytesPerPixel_ != 3) {
        error_ = QStringLiteral("unexpected pixel size %1 bits").arg(field(file, BitsPerPixel));
        return false;
    }
    width_ = static_cast<int>(field(file, PixmapWidth));
    height_ = static_cast<int>(field(file, PixmapHeight));
    bytesPerLine_ = static_cast<int>(field(file, BytesPerLine));
    // A byte-order word of 0 means the least significant byte of each pixel comes first.
    lsbFirst_ = field(file, ByteOrder) == 0;
    masks_[0] = field(file, RedMask);
    masks_[1] = field(file, GreenMask);
    masks_[2] = field(file, BlueMask);
    // Pixels start after HeaderSize bytes and the colour table. A 100-byte header with 2 colours
    // gives 100 + 2 * 12 = 124. The sum is done in 64 bits so large field values cannot overflow.
    const qint64 start =
        qint64(field(file, HeaderSize)) + qint64(field(file, ColourCount)) * kColourEntrySize;
    // Rejects files too short to hold height rows of bytesPerLine_ bytes, so pixel() can index any
    // in-range position without further checks.
    if (start + qint64(bytesPerLine_) * height_ > file.size()) {
        error_ = QStringLiteral("truncated capture file");
        return false;
    }
    pixels_ = file.mid(static_cast<int>(start));
    return true;
}

QColor RootCapture::pixel(const QPoint& position) const {
    if (!valid() || position.x() < 0 || position.y() < 0 || position.x() >= width_ ||
        position.y() >= height_) {
        return QColor();
    }
    // Rows are bytesPerLine_ apart, which can be more than width times the pixel size when rows
    // are padded.
    const auto* bytes = reinterpret_cast<const uchar*>(pixels_.constData()) + position.y() * bytesPerLine_ +
                        position.x() * bytesPerPixel_;
    quint32 value = 0;
    // Builds the pixel value from its bytes in file order. With lsbFirst_ and 4 bytes, bytes[0]
    // lands in bits 0 to 7; otherwise bytes[0] becomes the top byte.
    for (int i = 0; i < bytesPerPixel_; ++i) {
        const int shift = lsbFirst_ ? 8 * i : 8 * (bytesPerPixel_ - 1 - i);
        value |= quint32(bytes[i]) << shift;
    }
    int channels[3];
    // Each channel is masked and shifted down to bit 0: with a red mask of 0x00ff0000 and a value
    // of 0x00123456, red is 0x12.
    for (int c = 0; c < 3; ++c) {
        channels[c] = static_cast<int>((value & masks_[c]) >> lowestBit(masks_[c]));
    }
    return QColor(channels[0], channels[1], channels[2]);
}
