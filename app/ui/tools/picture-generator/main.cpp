// Draws every picture of the user interface in one flat style from one
// palette: the embedded pictures (with their double-size "retina_" forms) and
// the test pictures that the program finds beside itself in "images".
//
//   ui-picture-generator <embedded dir> <test image dir> <data files dir>
//
// The drawings are made in logical pixels and rendered once per scale, so a
// retina picture is the same drawing at twice the size, never an upscale.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextStream>
#include <QtMath>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "standarddescriptors.h"

namespace {

namespace palette {
// These are the shared colours the pictures draw with. Only a few one-off tints further down are
// written as literal colours.
const QColor navy("#2a5674");
const QColor blue("#54abe7");
const QColor paleBlue("#d4eafc");
const QColor green("#83b553");
const QColor red("#e05a47");
const QColor orange("#f2a33a");
const QColor dark("#342f27");
const QColor grey("#8c8c8c");
const QColor lightGrey("#dddddd");
const QColor white("#ffffff");
const QColor offWhite("#f4f4f4");
}  // namespace palette

using Draw = std::function<void(QPainter&, const QRectF&)>;

// Maps a point given in fractions of the box into the box.
QPointF at(const QRectF& r, qreal x, qreal y) {
    // Fractions are of the box's size, so (0.5, 0.5) is its centre and (1, 1) its bottom-right
    // corner. Values outside 0 to 1 land outside the box.
    return QPointF(r.x() + x * r.width(), r.y() + y * r.height());
}

// Builds a sub-box from fractions of r: sub(r, 0.3, 0.16, 0.4, 0.4) of an 80x80 box starts at (24,
// 12.8) and is 32x32.
QRectF sub(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
    return QRectF(at(r, x, y), QSizeF(w * r.width(), h * r.height()));
}

// The largest square centred in the box, shrunk by a margin fraction.
QRectF square(const QRectF& r, qreal margin = 0.0) {
    // The margin is a fraction of the side, taken from every edge. An 80x40 box with margin 0.04
    // gives a side of 40 centred at (40, 20), shrunk by 1.6 on each side to 36.8.
    qreal side = qMin(r.width(), r.height());
    QRectF s(0, 0, side, side);
    s.moveCenter(r.center());
    return s.adjusted(side * margin, side * margin, -side * margin, -side * margin);
}

// The shape is filled without an outline; save() sets the pen to none, so every picture is made of
// fills only.
void fill(QPainter& p, const QPainterPath& path, const QColor& c) {
    p.fillPath(path, c);
}

// The radius is in the same logical units as r; glyphs scale it by their own width so corners keep
// their look at any glyph size. A radius of 0 gives a plain rectangle, which callers use as a
// cutting shape.
QPainterPath rounded(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath ellipse(const QPointF& centre, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// Corners are given as fractions of r, in order. The path is closed so it fills as one shape and
// works with united and subtracted.
QPainterPath polygon(const QRectF& r, std::initializer_list<QPointF> fractions) {
    QPolygonF poly;
    for (const QPointF& f : fractions) {
        poly << at(r, f.x(), f.y());
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// A stroke as a filled outline, so shapes can be combined and cut.
QPainterPath stroked(const QPainterPath& path, qreal width) {
    // Round caps and joins give rounded ends and corners. The result is an outline that can be
    // filled, united with other shapes or cut from them.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// Turns a polyline given as fractions of r into a filled outline of the given absolute width. The
// first point starts the line and each later point extends it; an empty list gives an empty
// stroke.
QPainterPath line(const QRectF& r, std::initializer_list<QPointF> fractions, qreal width) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& f : fractions) {
        if (first) {
            path.moveTo(at(r, f.x(), f.y()));
            first = false;
        } else {
            path.lineTo(at(r, f.x(), f.y()));
        }
    }
    return stroked(path, width);
}

// Gives the band between the two radii; an inner radius at or above the outer one leaves nothing.
QPainterPath ring(const QPointF& centre, qreal outer, qreal inner) {
    return ellipse(centre, outer, outer).subtracted(ellipse(centre, inner, inner));
}

QFont boldFont(qreal pixelSize) {
    QFont font("DejaVu Sans");
    font.setBold(true);
    // Qt needs a positive pixel size, so the size is rounded and held at 1 or more.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

// The text is laid out at the origin, then moved so the centre of its ink bounds sits on r's
// centre. r only places the text; it does not scale or clip it.
QPainterPath text(const QRectF& r, const QString& s, qreal pixelSize) {
    QPainterPath path;
    path.addText(0, 0, boldFont(pixelSize), s);
    QRectF bounds = path.boundingRect();
    path.translate(r.center() - bounds.center());
    return path;
}

// ---- glyphs: each fills the square s with one colour ----

QPainterPath houseGlyph(const QRectF& s) {
    // The roof and the body overlap between 0.42 and 0.48, so their union is one piece; the door
    // is then cut out of both.
    QPainterPath roof = polygon(s, {{0.5, 0.06}, {0.96, 0.48}, {0.04, 0.48}});
    QPainterPath body = rounded(sub(s, 0.17, 0.42, 0.66, 0.52), s.width() * 0.04);
    QPainterPath door = rounded(sub(s, 0.42, 0.64, 0.16, 0.30), s.width() * 0.03);
    return roof.united(body).subtracted(door);
}

// All three bars end at 0.94 (0.52 + 0.42, 0.08 + 0.86, 0.32 + 0.62), so they share a baseline and
// differ only in height.
QPainterPath barsGlyph(const QRectF& s) {
    QPainterPath path;
    qreal radius = s.width() * 0.03;
    path.addPath(rounded(sub(s, 0.08, 0.52, 0.22, 0.42), radius));
    path.addPath(rounded(sub(s, 0.39, 0.08, 0.22, 0.86), radius));
    path.addPath(rounded(sub(s, 0.70, 0.32, 0.22, 0.62), radius));
    return path;
}

QPainterPath compareGlyph(const QRectF& s) {
    // Unlike most glyphs, the radius here follows the height. A tall bar on the left is followed
    // by three bars of shrinking length.
    qreal radius = s.height() * 0.06;
    QPainterPath path = rounded(sub(s, 0.06, 0.04, 0.10, 0.92), radius);
    path.addPath(rounded(sub(s, 0.24, 0.12, 0.70, 0.22), radius));
    path.addPath(rounded(sub(s, 0.24, 0.40, 0.48, 0.22), radius));
    path.addPath(rounded(sub(s, 0.24, 0.68, 0.30, 0.22), radius));
    return path;
}

QPainterPath infoGlyph(const QRectF& s) {
    QPointF c = s.center();
    qreal w = s.width();
    QPainterPath path = ring(c, w * 0.47, w * 0.38);
    path.addPath(ellipse(at(s, 0.5, 0.28), w * 0.065, w * 0.065));
    path.addPath(rounded(sub(s, 0.435, 0.41, 0.13, 0.34), w * 0.03));
    return path;
}

// Eight teeth, each a rounded rectangle above the origin, are rotated 45 degrees apart around the
// centre. Each tooth spans 0.28 to 0.48 of the width from the centre, overlapping the disc of
// radius 0.34, so the union joins them into one outline. The hub hole is cut last.
QPainterPath gearGlyph(const QRectF& s) {
    QPointF c = s.center();
    qreal w = s.width();
    QPainterPath path = ellipse(c, w * 0.34, w * 0.34);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45.0);
        QPainterPath tooth = rounded(QRectF(-w * 0.08, -w * 0.48, w * 0.16, w * 0.2), w * 0.03);
        path = path.united(t.map(tooth));
    }
    return path.subtracted(ellipse(c, w * 0.14, w * 0.14));
}

// Each side has three pins, at 0.30, 0.46 and 0.62. cores picks what is cut from the body: 1 gives
// a square frame and 2 gives two columns. Any other value, including the 0 that config_igpu
// passes, gives four squares.
QPainterPath chipGlyph(const QRectF& s, int cores) {
    QPainterPath body = rounded(sub(s, 0.2, 0.2, 0.6, 0.6), s.width() * 0.06);
    QPainterPath pins;
    for (int i = 0; i < 3; ++i) {
        qreal off = 0.3 + i * 0.16;
        pins.addRect(sub(s, off, 0.06, 0.08, 0.16));
        pins.addRect(sub(s, off, 0.78, 0.08, 0.16));
        pins.addRect(sub(s, 0.06, off, 0.16, 0.08));
        pins.addRect(sub(s, 0.78, off, 0.16, 0.08));
    }
    QPainterPath cut;
    if (cores == 1) {
        cut = rounded(sub(s, 0.33, 0.33, 0.34, 0.34), s.width() * 0.03)
                  .subtracted(rounded(sub(s, 0.4, 0.4, 0.2, 0.2), s.width() * 0.02));
    } else if (cores == 2) {
        cut.addRect(sub(s, 0.31, 0.33, 0.16, 0.34));
        cut.addRect(sub(s, 0.53, 0.33, 0.16, 0.34));
    } else {
        cut.addRect(sub(s, 0.31, 0.31, 0.16, 0.16));
        cut.addRect(sub(s, 0.53, 0.31, 0.16, 0.16));
        cut.addRect(sub(s, 0.31, 0.53, 0.16, 0.16));
        cut.addRect(sub(s, 0.53, 0.53, 0.16, 0.16));
    }
    return body.united(pins).subtracted(cut);
}

// The cut disc (radius 0.19) is wider than the fan ring (0.16). Cutting the disc and then adding
// the ring leaves a gap around the fan, so the order of these operations matters.
QPainterPath cardGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath card = rounded(sub(s, 0.04, 0.22, 0.92, 0.5), w * 0.05);
    QPainterPath fan = ring(at(s, 0.36, 0.47), w * 0.16, w * 0.05);
    QPainterPath cuts = ellipse(at(s, 0.36, 0.47), w * 0.19, w * 0.19);
    QPainterPath vents;
    vents.addRect(sub(s, 0.62, 0.32, 0.22, 0.06));
    vents.addRect(sub(s, 0.62, 0.44, 0.22, 0.06));
    vents.addRect(sub(s, 0.62, 0.56, 0.22, 0.06));
    QPainterPath teeth;
    teeth.addRect(sub(s, 0.2, 0.72, 0.5, 0.1));
    return card.subtracted(cuts).united(fan).subtracted(vents).united(teeth);
}

QPainterPath monitorGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath frame = rounded(sub(s, 0.04, 0.1, 0.92, 0.62), w * 0.05)
                             .subtracted(rounded(sub(s, 0.12, 0.18, 0.76, 0.46), w * 0.02));
    frame.addPath(polygon(s, {{0.42, 0.72}, {0.58, 0.72}, {0.62, 0.86}, {0.38, 0.86}}));
    frame.addPath(rounded(sub(s, 0.26, 0.84, 0.48, 0.08), w * 0.03));
    return frame;
}

// Returns the top face and writes the two side faces through the pointers, so the caller can give
// each face its own colour. Both pointers must point to paths.
QPainterPath cubeGlyph(const QRectF& s, QPainterPath* left, QPainterPath* right) {
    *left = polygon(s, {{0.08, 0.28}, {0.5, 0.5}, {0.5, 0.96}, {0.08, 0.74}});
    *right = polygon(s, {{0.92, 0.28}, {0.5, 0.5}, {0.5, 0.96}, {0.92, 0.74}});
    return polygon(s, {{0.5, 0.04}, {0.92, 0.28}, {0.5, 0.5}, {0.08, 0.28}});
}

QPainterPath cameraGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath body = rounded(sub(s, 0.04, 0.26, 0.92, 0.62), w * 0.08);
    body.addPath(rounded(sub(s, 0.3, 0.16, 0.4, 0.16), w * 0.04));
    body = body.subtracted(ellipse(at(s, 0.5, 0.57), w * 0.22, w * 0.22));
    body.addPath(ellipse(at(s, 0.5, 0.57), w * 0.13, w * 0.13));
    return body.subtracted(ellipse(at(s, 0.82, 0.38), w * 0.05, w * 0.05));
}

QPainterPath phoneGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath body = rounded(sub(s, 0.24, 0.04, 0.52, 0.92), w * 0.08)
                            .subtracted(rounded(sub(s, 0.3, 0.18, 0.4, 0.62), w * 0.02));
    body = body.subtracted(ellipse(at(s, 0.5, 0.11), w * 0.035, w * 0.035));
    body.addPath(rounded(sub(s, 0.44, 0.85, 0.12, 0.04), w * 0.02));
    return body;
}

QPainterPath frontCameraGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = phoneGlyph(s);
    // A face on the screen: the camera looks at the user.
    path.addPath(ellipse(at(s, 0.5, 0.4), w * 0.08, w * 0.08));
    // The shoulders are clipped to the same box that phoneGlyph cuts out as the screen, so they
    // never spill onto the phone's frame.
    path.addPath(rounded(sub(s, 0.36, 0.52, 0.28, 0.2), w * 0.1)
                     .intersected(rounded(sub(s, 0.3, 0.18, 0.4, 0.62), 0)));
    return path;
}

// level is the fill fraction of the inner bar, which is 0.6 * level wide: a level of 0.7 gives
// 0.42 of the square.
QPainterPath batteryGlyph(const QRectF& s, qreal level) {
    qreal w = s.width();
    QPainterPath path = rounded(sub(s, 0.04, 0.26, 0.82, 0.48), w * 0.07)
                            .subtracted(rounded(sub(s, 0.11, 0.33, 0.68, 0.34), w * 0.03));
    path.addPath(rounded(sub(s, 0.86, 0.4, 0.1, 0.2), w * 0.03));
    path.addPath(rounded(sub(s, 0.15, 0.37, 0.6 * level, 0.26), w * 0.02));
    return path;
}

// Ten points alternate between radius 0.48 and 0.2 of the width, 36 degrees apart, starting
// straight up. The centre is set slightly below middle, at 0.54.
QPainterPath starGlyph(const QRectF& s) {
    QPolygonF poly;
    QPointF c = at(s, 0.5, 0.54);
    for (int i = 0; i < 10; ++i) {
        qreal radius = (i % 2 == 0 ? 0.48 : 0.2) * s.width();
        qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        poly << c + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath ramGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath stick = rounded(sub(s, 0.02, 0.3, 0.96, 0.34), w * 0.03);
    // A small notch is cut into the bottom edge of the stick. Four chip windows are then cut out
    // and nine contacts added below the stick.
    stick = stick.subtracted(QPainterPath(polygon(s, {{0.46, 0.64}, {0.54, 0.64}, {0.5, 0.56}})));
    QPainterPath chips;
    for (int i = 0; i < 4; ++i) {
        chips.addRect(sub(s, 0.08 + i * 0.22, 0.36, 0.14, 0.16));
    }
    QPainterPath pins;
    for (int i = 0; i < 9; ++i) {
        pins.addRect(sub(s, 0.06 + i * 0.1, 0.66, 0.05, 0.1));
    }
    return stick.subtracted(chips).united(pins);
}

QPainterPath storageGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path;
    for (int i = 0; i < 3; ++i) {
        // Three slabs 0.29 apart, each with a round light and a slot cut out of it.
        QRectF slab = sub(s, 0.08, 0.1 + i * 0.29, 0.84, 0.23);
        QPainterPath one = rounded(slab, w * 0.05);
        one = one.subtracted(
            ellipse(QPointF(slab.right() - w * 0.14, slab.center().y()), w * 0.045, w * 0.045));
        QRectF slot(slab.left() + w * 0.1, slab.center().y() - w * 0.02, w * 0.36, w * 0.04);
        path.addPath(one.subtracted(rounded(slot, w * 0.02)));
    }
    return path;
}

QPainterPath laptopGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = rounded(sub(s, 0.14, 0.16, 0.72, 0.5), w * 0.04)
                            .subtracted(rounded(sub(s, 0.2, 0.22, 0.6, 0.38), w * 0.02));
    path.addPath(polygon(s, {{0.04, 0.72}, {0.96, 0.72}, {0.9, 0.84}, {0.1, 0.84}}));
    return path;
}

QPainterPath windowGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = rounded(sub(s, 0.06, 0.12, 0.88, 0.76), w * 0.06)
                            .subtracted(rounded(sub(s, 0.12, 0.3, 0.76, 0.52), w * 0.02));
    QPainterPath dots;
    dots.addEllipse(at(s, 0.18, 0.21), w * 0.035, w * 0.035);
    dots.addEllipse(at(s, 0.28, 0.21), w * 0.035, w * 0.035);
    // Two title-bar dots are cut from the frame, then a solid panel fills the left part of the
    // window's inner area.
    path = path.subtracted(dots);
    path.addRect(sub(s, 0.12, 0.3, 0.22, 0.52));
    return path;
}

QPainterPath terminalGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = rounded(sub(s, 0.06, 0.12, 0.88, 0.76), w * 0.08);
    QPainterPath prompt = line(s, {{0.22, 0.34}, {0.38, 0.5}, {0.22, 0.66}}, w * 0.08);
    prompt.addPath(rounded(sub(s, 0.46, 0.62, 0.3, 0.08), w * 0.03));
    // The prompt and the cursor are cut out of a solid box, so they show the background.
    return path.subtracted(prompt);
}

QPainterPath questionGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = ring(s.center(), w * 0.46, w * 0.38);
    // The mark is the bold font's glyph at about half the width, so its exact shape depends on
    // which font is installed.
    path.addPath(text(sub(s, 0.2, 0.2, 0.6, 0.6), "?", w * 0.52));
    return path;
}

QPainterPath deviceGlyph(const QRectF& s) {
    qreal w = s.width();
    QRectF screen = sub(s, 0.02, 0.12, 0.78, 0.56);
    QPainterPath path =
        rounded(screen, w * 0.04)
            .subtracted(rounded(screen.adjusted(w * 0.05, w * 0.05, -w * 0.05, -w * 0.05), w * 0.01));
    path.addPath(polygon(s, {{0.34, 0.68}, {0.48, 0.68}, {0.5, 0.8}, {0.32, 0.8}}));
    path.addPath(rounded(sub(s, 0.2, 0.78, 0.42, 0.06), w * 0.02));
    // A handheld in front of the desktop.
    QRectF phone = sub(s, 0.64, 0.38, 0.3, 0.56);
    // A margin around the handheld is first cut out of the desktop drawing, so the handheld's
    // outline stands apart from whatever lies behind it.
    path = path.subtracted(rounded(phone.adjusted(-w * 0.04, -w * 0.04, w * 0.04, w * 0.04), w * 0.06));
    path.addPath(
        rounded(phone, w * 0.05)
            .subtracted(rounded(phone.adjusted(w * 0.04, w * 0.08, -w * 0.04, -w * 0.08), w * 0.01)));
    return path;
}

QPainterPath loupeGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = ring(at(s, 0.42, 0.42), w * 0.32, w * 0.22);
    path.addPath(line(s, {{0.66, 0.66}, {0.9, 0.9}}, w * 0.14));
    return path;
}

// For these three glyphs the width is a fraction of the square's width, so the stroke scales with
// the glyph.
QPainterPath checkGlyph(const QRectF& s, qreal width) {
    return line(s, {{0.24, 0.52}, {0.42, 0.7}, {0.78, 0.32}}, s.width() * width);
}

QPainterPath crossGlyph(const QRectF& s, qreal width) {
    QPainterPath path = line(s, {{0.3, 0.3}, {0.7, 0.7}}, s.width() * width);
    path.addPath(line(s, {{0.7, 0.3}, {0.3, 0.7}}, s.width() * width));
    return path;
}

QPainterPath chevronGlyph(const QRectF& s, qreal width) {
    return line(s, {{0.38, 0.2}, {0.66, 0.5}, {0.38, 0.8}}, s.width() * width);
}

// Our own mark: a hexagon with a "V" cut out of it.
QPainterPath markGlyph(const QRectF& s) {
    // Width and height are used separately for the radius, so a box that is not square gives a
    // stretched hexagon.
    QPolygonF hex;
    QPointF c = s.center();
    for (int i = 0; i < 6; ++i) {
        qreal angle = qDegreesToRadians(-90.0 + i * 60.0);
        hex << c + QPointF(0.48 * s.width() * qCos(angle), 0.48 * s.height() * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(hex);
    path.closeSubpath();
    return path.subtracted(line(s, {{0.3, 0.32}, {0.5, 0.72}, {0.7, 0.32}}, s.width() * 0.12));
}

// ---- the social pictograms: generic shapes, no network's own mark ----

QPainterPath bubbleGlyph(const QRectF& s) {
    QPainterPath path = rounded(sub(s, 0.14, 0.2, 0.72, 0.46), s.width() * 0.12);
    path.addPath(polygon(s, {{0.3, 0.6}, {0.46, 0.6}, {0.28, 0.8}}));
    return path;
}

QPainterPath peopleGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = ellipse(at(s, 0.38, 0.36), w * 0.12, w * 0.12);
    path.addPath(rounded(sub(s, 0.18, 0.52, 0.4, 0.3), w * 0.14));
    QPainterPath second = ellipse(at(s, 0.64, 0.4), w * 0.1, w * 0.1);
    second.addPath(rounded(sub(s, 0.5, 0.55, 0.32, 0.27), w * 0.12));
    // The second figure is cut back by a widened outline of the first, leaving a gap where it sits
    // behind the front figure.
    return path.united(second.subtracted(stroked(path, w * 0.06)));
}

QPainterPath playGlyph(const QRectF& s) {
    return polygon(s, {{0.36, 0.26}, {0.74, 0.5}, {0.36, 0.74}});
}

QPainterPath briefcaseGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = rounded(sub(s, 0.18, 0.34, 0.64, 0.42), w * 0.05);
    path.addPath(rounded(sub(s, 0.38, 0.24, 0.24, 0.14), w * 0.03)
                     .subtracted(rounded(sub(s, 0.43, 0.28, 0.14, 0.08), w * 0.01)));
    // A thin band cut across the case splits the lid from the body.
    return path.subtracted(QPainterPath(rounded(sub(s, 0.18, 0.5, 0.64, 0.04), 0)));
}

QPainterPath plusGlyph(const QRectF& s) {
    return rounded(sub(s, 0.44, 0.24, 0.12, 0.52), s.width() * 0.03)
        .united(rounded(sub(s, 0.24, 0.44, 0.52, 0.12), s.width() * 0.03));
}

QPainterPath filmGlyph(const QRectF& s) {
    qreal w = s.width();
    QPainterPath path = rounded(sub(s, 0.2, 0.26, 0.6, 0.48), w * 0.04);
    QPainterPath holes;
    for (int i = 0; i < 4; ++i) {
        holes.addRect(sub(s, 0.25 + i * 0.14, 0.3, 0.07, 0.06));
        holes.addRect(sub(s, 0.25 + i * 0.14, 0.64, 0.07, 0.06));
    }
    holes.addRect(sub(s, 0.27, 0.4, 0.46, 0.2));
    return path.subtracted(holes);
}

// ---- pictures ----

struct Picture {
    // name is the file name without extension. width and height are logical pixels. retina also
    // writes a "retina_" copy at twice the size.
    QString name;
    int width;
    int height;
    bool retina;
    Draw draw;
};

// Fills the glyph, in the given colour, inside the picture's largest square shrunk by the margin
// (0.04 by default), on the transparent image that save() prepares.
Draw onTransparent(std::function<QPainterPath(const QRectF&)> glyph, QColor colour, qreal margin = 0.04) {
    return [=](QPainter& p, const QRectF& r) { fill(p, glyph(square(r, margin)), colour); };
}

// A main-menu button: the glyph above the space the button's own text uses.
Draw menuButton(std::function<QPainterPath(const QRectF&)> glyph, bool active) {
    // When active, the button has a white ground, a blue strip along the left edge and a blue
    // glyph; otherwise a dark ground and a light-grey glyph. The glyph box covers 0.16 to 0.56 of
    // the height, which leaves the lower part free.
    return [=](QPainter& p, const QRectF& r) {
        p.fillRect(r, active ? palette::white : palette::dark);
        if (active) {
            p.fillRect(sub(r, 0, 0, 0.06, 1), palette::blue);
        }
        fill(p, glyph(square(sub(r, 0.3, 0.16, 0.4, 0.4))), active ? palette::blue : palette::lightGrey);
    };
}

// A round push button: a ring around a disc.
Draw roundButton(QColor disc, QColor rim, qreal rimWidth) {
    // rimWidth is a fraction of the square's width. For a 92 box with margin 0.02 the square is
    // 88.32 wide, so the rim radius is 44.16 and the disc radius is 44.16 - 0.05 * 88.32 = 39.744.
    return [=](QPainter& p, const QRectF& r) {
        QRectF s = square(r, 0.02);
        qreal radius = s.width() / 2;
        fill(p, ellipse(s.center(), radius, radius), rim);
        fill(p, ellipse(s.center(), radius - rimWidth * s.width(), radius - rimWidth * s.width()), disc);
    };
}

Draw socialButton(std::function<QPainterPath(const QRectF&)> glyph, QColor colour) {
    return [=](QPainter& p, const QRectF& r) {
        // A white glyph is drawn on a coloured disc with a small margin; badge() below is the same
        // without the margin.
        QRectF s = square(r, 0.03);
        fill(p, ellipse(s.center(), s.width() / 2, s.width() / 2), colour);
        fill(p, glyph(s), palette::white);
    };
}

Draw badge(std::function<QPainterPath(const QRectF&)> glyph, QColor colour) {
    return [=](QPainter& p, const QRectF& r) {
        QRectF s = square(r);
        fill(p, ellipse(s.center(), s.width() / 2, s.width() / 2), colour);
        fill(p, glyph(s), palette::white);
    };
}

// When unchecked, it draws a grey frame 10 percent of the side thick with white inside; when
// checked, a filled box with a white tick.
Draw checkbox(bool checked, QColor colour) {
    return [=](QPainter& p, const QRectF& r) {
        QRectF s = square(r, 0.09);
        qreal radius = s.width() * 0.18;
        if (checked) {
            fill(p, rounded(s, radius), colour);
            fill(p, checkGlyph(s, 0.16), palette::white);
        } else {
            fill(p,
                 rounded(s, radius).subtracted(
                     rounded(s.adjusted(s.width() * 0.1, s.width() * 0.1, -s.width() * 0.1, -s.width() * 0.1),
                             radius * 0.6)),
                 QColor("#b4b4b4"));
            fill(p,
                 rounded(s.adjusted(s.width() * 0.1, s.width() * 0.1, -s.width() * 0.1, -s.width() * 0.1),
                         radius * 0.6),
                 palette::white);
        }
    };
}

// The duel indicator: a flat arrow wide enough to carry "20.00%" in white.
Draw duelArrow(QColor colour, bool pointsLeft) {
    // The shaft spans 0.24 to 0.76 of the height and the point takes 0.16 of the width, on the
    // left or right side.
    return [=](QPainter& p, const QRectF& r) {
        QPainterPath path = pointsLeft
                                ? polygon(r, {{0, 0.5}, {0.16, 0.24}, {1, 0.24}, {1, 0.76}, {0.16, 0.76}})
                                : polygon(r, {{1, 0.5}, {0.84, 0.24}, {0, 0.24}, {0, 0.76}, {0.84, 0.76}});
        fill(p, path, colour);
    };
}

// A count of 1 draws one chevron in the middle, and 2 draws two at -0.11 and +0.11. up puts the
// ends lower (0.6) than the tip (0.4).
Draw chevrons(QColor colour, int count, bool up) {
    return [=](QPainter& p, const QRectF& r) {
        QRectF s = square(r, 0.05);
        fill(p, ellipse(s.center(), s.width() / 2, s.width() / 2), colour);
        for (int i = 0; i < count; ++i) {
            qreal shift = count == 1 ? 0 : (i == 0 ? -0.11 : 0.11);
            qreal y0 = up ? 0.6 + shift : 0.4 + shift;
            qreal y1 = up ? 0.4 + shift : 0.6 + shift;
            fill(p, line(s, {{0.3, y0}, {0.5, y1}, {0.7, y0}}, s.width() * 0.1), palette::white);
        }
    };
}

Draw logo(const QString& word, const QString& suffix, QColor markColour) {
    return [=](QPainter& p, const QRectF& r) {
        // The width fraction r.height() / r.width() * 0.8 makes the mark's box 0.8 of the height
        // both ways: 65.6 x 65.6 on a 244x82 logo.
        QRectF markBox = square(sub(r, 0.0, 0.1, r.height() / r.width() * 0.8, 0.8));
        fill(p, markGlyph(markBox), markColour);
        QFont font = boldFont(r.height() * 0.36);
        QPainterPath first;
        first.addText(0, 0, font, word);
        QPainterPath second;
        // The suffix starts after the first word's ink width plus a gap of 0.1 of the height. An
        // empty suffix adds nothing.
        second.addText(first.boundingRect().width() + r.height() * 0.1, 0, font, suffix);
        QRectF all = first.boundingRect().united(second.boundingRect());
        // Shrink the word to the room right of the mark.
        qreal room = r.right() - markBox.right() - r.height() * 0.2;
        qreal fit = qMin<qreal>(1.0, room / all.width());
        QTransform t;
        t.translate(markBox.right() + r.height() * 0.14, r.center().y());
        t.scale(fit, fit);
        // The transform steps apply last-first. The words are first moved so their left edge and
        // vertical centre sit at the origin, then scaled, then placed just right of the mark at
        // mid-height.
        t.translate(-all.left(), -all.center().y());
        first = t.map(first);
        second = t.map(second);
        fill(p, first, palette::dark);
        fill(p, second, palette::blue);
    };
}

// Names become file names in the embedded directory. Entries with retina set get a double-size
// copy too; the others get only their normal file.
std::vector<Picture> embeddedPictures() {
    using namespace palette;
    // Each menu name gives two 80x80 pictures, "_base" and "_active", from the same glyph.
    auto menu = [](const QString& name, std::function<QPainterPath(const QRectF&)> glyph) {
        return std::vector<Picture>{{name + "_base", 80, 80, true, menuButton(glyph, false)},
                                    {name + "_active", 80, 80, true, menuButton(glyph, true)}};
    };
    std::vector<Picture> pictures = {
        {"3d_api", 40, 40, true,
         [](QPainter& p, const QRectF& r) {
             QPainterPath left, right;
             QPainterPath top = cubeGlyph(square(r, 0.04), &left, &right);
             fill(p, top, blue);
             fill(p, left, navy);
             fill(p, right, QColor("#3d7aa3"));
         }},
        {"arrow", 22, 22, true,
         onTransparent([](const QRectF& s) { return chevronGlyph(s, 0.13); }, grey, 0.0)},
        {"back_camera", 40, 40, true, onTransparent(cameraGlyph, navy)},
        {"battery", 40, 40, true, onTransparent([](const QRectF& s) { return batteryGlyph(s, 0.7); }, navy)},
        {"checkbox_check", 22, 22, true, checkbox(true, blue)},
        {"checkbox_uncheck", 22, 22, true, checkbox(false, blue)},
        {"chipset", 40, 40, true, onTransparent([](const QRectF& s) { return chipGlyph(s, 4); }, navy)},
        {"cpu", 40, 40, true, onTransparent([](const QRectF& s) { return chipGlyph(s, 1); }, navy)},
        {"device", 62, 62, true, onTransparent(deviceGlyph, navy, 0.1)},
        {"display", 40, 40, true, onTransparent(monitorGlyph, navy)},
        {"features", 40, 40, true, onTransparent(starGlyph, navy)},
        {"front_camera", 40, 40, true, onTransparent(frontCameraGlyph, navy)},
        {"gpu", 40, 40, true, onTransparent(cardGlyph, navy)},
        {"group_checkbox_check", 22, 22, true, checkbox(true, navy)},
        {"group_checkbox_uncheck", 22, 22, true, checkbox(false, navy)},
        {"logo", 244, 82, true, logo("VISTREL", "GL", navy)},
        {"loupe", 32, 32, true, onTransparent(loupeGlyph, grey, 0.12)},
        {"macosx", 40, 40, true, onTransparent(laptopGlyph, navy)},
        {"none", 40, 40, true, onTransparent(questionGlyph, grey)},
        {"org_logo", 160, 48, true, logo("BRASMEL", "", grey)},
        {"ram", 40, 40, true, onTransparent(ramGlyph, navy)},
        {"select", 92, 92, true, roundButton(blue, QColor("#4a9bd2"), 0.05)},
        {"select_hover", 92, 92, true, roundButton(QColor("#68b8ee"), blue, 0.05)},
        {"select_pressed", 92, 92, true, roundButton(QColor("#4a9bd2"), navy, 0.05)},
        {"social_facebook", 64, 64, true, socialButton(peopleGlyph, navy)},
        {"social_gplus", 64, 64, true, socialButton(plusGlyph, red)},
        {"social_linkedin", 64, 64, true, socialButton(briefcaseGlyph, QColor("#3d7aa3"))},
        {"social_twitter", 64, 64, true, socialButton(bubbleGlyph, blue)},
        {"social_vimeo", 64, 64, true, socialButton(filmGlyph, green)},
        {"social_youtube", 64, 64, true, socialButton(playGlyph, dark)},
        {"start", 166, 166, true, roundButton(white, green, 0.07)},
        {"start_bg", 245, 245, true,
         [](QPainter& p, const QRectF& r) {
             QRectF s = square(r, 0.01);
             qreal radius = s.width() / 2;
             fill(p, ellipse(s.center(), radius, radius), QColor("#eef3f6"));
             fill(p, ring(s.center(), radius * 0.86, radius * 0.8), QColor("#dfe8ee"));
         }},
        {"start_hover", 166, 166, true, roundButton(QColor("#f1f8ea"), QColor("#8cc158"), 0.07)},
        {"start_pressed", 166, 166, true, roundButton(QColor("#e2f0d4"), QColor("#7ba94e"), 0.07)},
        {"storage", 40, 40, true, onTransparent(storageGlyph, navy)},
        {"windows", 40, 40, true, onTransparent(windowGlyph, navy)},

        {"compare_blue", 32, 32, false,
         badge(
             [](const QRectF& s) {
                 QPainterPath path = rounded(sub(s, 0.28, 0.36, 0.44, 0.09), s.width() * 0.04);
                 path.addPath(rounded(sub(s, 0.28, 0.55, 0.44, 0.09), s.width() * 0.04));
                 return path;
             },
             blue)},
        {"compare_green_high", 32, 32, false, chevrons(green, 2, true)},
        {"compare_green_mid", 32, 32, false, chevrons(green, 1, true)},
        {"compare_red_high", 32, 32, false, chevrons(red, 2, false)},
        {"compare_red_mid", 32, 32, false, chevrons(red, 1, false)},
        {"duel_blue_arrow_left", 58, 64, false, duelArrow(blue, true)},
        {"duel_blue_arrow_right", 58, 64, false, duelArrow(blue, false)},
        {"duel_green_arrow", 58, 64, false, duelArrow(green, true)},
        {"duel_red_arrow", 58, 64, false, duelArrow(red, false)},
        {"header_icon", 32, 32, false, onTransparent(markGlyph, navy)},
        {"linux", 40, 40, false, onTransparent(terminalGlyph, navy)},
        {"notsupport", 14, 14, false, badge([](const QRectF& s) { return crossGlyph(s, 0.16); }, red)},
        {"skip", 90, 33, false,
         [](QPainter& p, const QRectF& r) {
             fill(p, rounded(r, 4), dark);
             QRectF s = square(r, 0.22);
             fill(p, polygon(s, {{0.1, 0.15}, {0.5, 0.5}, {0.1, 0.85}}), white);
             fill(p, polygon(s, {{0.45, 0.15}, {0.85, 0.5}, {0.45, 0.85}}), white);
             fill(p, QPainterPath(rounded(sub(s, 0.86, 0.15, 0.1, 0.7), 1)), white);
         }},
        {"stop", 90, 33, false,
         [](QPainter& p, const QRectF& r) {
             fill(p, rounded(r, 4), red);
             fill(p, rounded(square(r, 0.3), 2), white);
         }},
        {"support", 14, 14, false, badge([](const QRectF& s) { return checkGlyph(s, 0.16); }, green)},
    };
    // The menu button pairs are appended after the fixed list.
    for (auto& picture : menu("compare", compareGlyph))
        pictures.push_back(picture);
    for (auto& picture : menu("home", houseGlyph))
        pictures.push_back(picture);
    for (auto& picture : menu("info", infoGlyph))
        pictures.push_back(picture);
    for (auto& picture : menu("results", barsGlyph))
        pictures.push_back(picture);
    for (auto& picture : menu("settings", gearGlyph))
        pictures.push_back(picture);
    return pictures;
}

// Pictures that the widgets name beside the embedded set: the device-type
// pictures of the configuration list and the empty duel indicator.
std::vector<Picture> extraPictures() {
    using namespace palette;
    return {
        {"config_acc", 40, 40, true,
         onTransparent(
             [](const QRectF& s) {
                 QPainterPath card = rounded(sub(s, 0.04, 0.22, 0.92, 0.5), s.width() * 0.05);
                 // On the accelerator card, a bolt is cut out where the plain card has its fan.
                 QPainterPath bolt = polygon(
                     s, {{0.56, 0.26}, {0.36, 0.5}, {0.5, 0.5}, {0.42, 0.68}, {0.64, 0.42}, {0.5, 0.42}});
                 QPainterPath teeth;
                 teeth.addRect(sub(s, 0.2, 0.72, 0.5, 0.1));
                 return card.subtracted(bolt).united(teeth);
             },
             navy)},
        {"config_cpu", 40, 40, true, onTransparent([](const QRectF& s) { return chipGlyph(s, 1); }, navy)},
        {"config_dgpu", 40, 40, true, onTransparent(cardGlyph, navy)},
        {"config_igpu", 40, 40, true,
         onTransparent(
             [](const QRectF& s) {
                 // A cores value of 0 takes the four-square cut, but the whole centre is then
                 // removed and a small monitor is drawn there instead.
                 QPainterPath chip = chipGlyph(s, 0).subtracted(rounded(sub(s, 0.28, 0.28, 0.44, 0.44), 0));
                 chip.addPath(monitorGlyph(sub(s, 0.31, 0.31, 0.38, 0.38)));
                 return chip;
             },
             navy)},
        {"config_mgpu", 40, 40, true,
         onTransparent(
             [](const QRectF& s) {
                 QPainterPath back = cardGlyph(sub(s, 0.12, 0.0, 0.88, 0.88));
                 QPainterPath front = cardGlyph(sub(s, 0.0, 0.14, 0.88, 0.88));
                 // The back card is cut along a widened outline of the front card's body, so the
                 // front card stands clear of it.
                 return back.subtracted(stroked(rounded(sub(s, 0.03, 0.33, 0.82, 0.45), 2), s.width() * 0.08))
                     .united(front);
             },
             navy)},
        {"config_soc", 40, 40, true, onTransparent([](const QRectF& s) { return chipGlyph(s, 2); }, navy)},
        {"config_gpu", 40, 40, true,
         onTransparent(
             [](const QRectF& s) {
                 QPainterPath path = monitorGlyph(s);
                 path.addPath(cardGlyph(sub(s, 0.22, 0.2, 0.56, 0.4)));
                 return path;
             },
             navy)},
        {"duel_arrow_blank", 58, 64, false, [](QPainter&, const QRectF&) {}},
    };
}

// ---- test pictures: a flat landscape made from the test's name ----

class Random {
public:
    // The seed folds in every UTF-16 unit of the text by XOR and multiply, so a name always gives
    // the same pictures. Different names usually give different ones.
    explicit Random(const QString& seedText) {
        for (QChar c : seedText) {
            state = (state ^ c.unicode()) * 1099511628211ull;
        }
    }
    // Advances the state by one multiply-add step. Bits 33 to 56 are divided by 2^24, giving a
    // number from 0 up to but below 1.
    qreal next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<qreal>((state >> 33) & 0xffffff) / 0x1000000;
    }

private:
    uint64_t state = 1469598103934665603ull;
};

struct Scheme {
    QColor sky;
    QColor far;
    QColor middle;
    QColor near;
    QColor sun;
};

Scheme schemeFor(const QString& testName) {
    static const Scheme schemes[] = {
        {QColor("#2a5674"), QColor("#3d7aa3"), QColor("#1f4259"), QColor("#163244"), QColor("#d4eafc")},
        {QColor("#d4eafc"), QColor("#a9d3f2"), QColor("#54abe7"), QColor("#2a5674"), QColor("#ffffff")},
        {QColor("#e9f3df"), QColor("#bcdb9c"), QColor("#83b553"), QColor("#4f7431"), QColor("#f2a33a")},
        {QColor("#342f27"), QColor("#5a5144"), QColor("#463f34"), QColor("#28241e"), QColor("#f2a33a")},
        {QColor("#fbe9d0"), QColor("#f2c27e"), QColor("#e05a47"), QColor("#342f27"), QColor("#ffffff")},
    };
    // Uses its own stream, seeded by the name plus "/scheme", so picking a scheme takes no numbers
    // from the stream drawScene uses. qMin keeps the index at count - 1 or below.
    Random random(testName + "/scheme");
    int count = static_cast<int>(sizeof(schemes) / sizeof(schemes[0]));
    return schemes[qMin(count - 1, static_cast<int>(random.next() * count))];
}

// Even points sit up to 0.2 * amplitude above base, and odd points 0.5 to 1.0 * amplitude above
// it, which makes the peaks. With 3 peaks there are 7 points, evenly spread from x = 0 to x = 1.
// The polygon closes along the bottom corners, so it fills down to the box's edge.
QPainterPath ridge(const QRectF& r, Random& random, qreal base, qreal amplitude, int peaks) {
    QPolygonF poly;
    poly << r.bottomLeft();
    for (int i = 0; i <= peaks * 2; ++i) {
        qreal x = static_cast<qreal>(i) / (peaks * 2);
        qreal y =
            base - (i % 2 == 1 ? amplitude * (0.5 + 0.5 * random.next()) : amplitude * 0.2 * random.next());
        poly << at(r, x, y);
    }
    poly << r.bottomRight();
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

void drawScene(QPainter& p, const QRectF& r, const QString& testName) {
    // Every random value is drawn from the name's stream in a fixed order. Adding or moving a call
    // to next() therefore changes every later shape for every test.
    Scheme scheme = schemeFor(testName);
    Random random(testName);
    p.fillRect(r, scheme.sky);
    qreal unit = qMin(r.width(), r.height());
    QPointF sunAt = at(r, 0.2 + 0.6 * random.next(), 0.22 + 0.12 * random.next());
    fill(p, ellipse(sunAt, unit * 0.12, unit * 0.12), scheme.sun);
    // Names that contain "grid" get a flat floor with converging lines instead of three ridges,
    // and return early.
    if (testName.contains("grid")) {
        // A floor of lines running to the horizon.
        QPainterPath grid;
        for (int i = -8; i <= 8; ++i) {
            grid.moveTo(at(r, 0.5 + i * 0.02, 0.62));
            grid.lineTo(at(r, 0.5 + i * 0.16, 1.0));
        }
        for (int i = 0; i < 5; ++i) {
            // Each gap is 0.6 of the one above it: the lines fall at 0.772, 0.8632 and so on,
            // closing up toward the bottom edge.
            qreal y = 0.62 + 0.38 * (1 - qPow(0.6, i + 1));
            grid.moveTo(at(r, 0, y));
            grid.lineTo(at(r, 1, y));
        }
        // The floor is filled first, then the far ridge, then the grid in the sun colour on top.
        p.fillRect(sub(r, 0, 0.62, 1, 0.38), scheme.near);
        fill(p, ridge(r, random, 0.62, 0.22, 3), scheme.far);
        fill(p, stroked(grid, unit * 0.008), scheme.sun);
        return;
    }
    // The ridges are drawn back to front, each lower and nearer than the one before, so nearer
    // ones cover farther ones.
    fill(p, ridge(r, random, 0.62, 0.28, 3), scheme.far);
    fill(p, ridge(r, random, 0.76, 0.22, 4), scheme.middle);
    fill(p, ridge(r, random, 0.92, 0.16, 5), scheme.near);
    if (testName.contains("fernwood")) {
        // A row of trees in front.
        for (int i = 0; i < 7; ++i) {
            // Seven trees spaced 0.145 apart, each shifted and sized by the stream and drawn in a
            // darker near colour.
            qreal x = 0.06 + i * 0.145 + 0.04 * random.next();
            qreal h = 0.22 + 0.14 * random.next();
            fill(p, polygon(r, {{x, 1.0 - h - 0.04}, {x + 0.05, 0.97}, {x - 0.05, 0.97}}),
                 scheme.near.darker(130));
        }
    }
}

// The corner tag of a variant or result: "off" screen, battery life, performance.
void drawTag(QPainter& p, const QRectF& r, const QString& id) {
    // The glyph is picked from the id's ending, checked in this order; ids with none of the three
    // endings get no tag.
    std::function<QPainterPath(const QRectF&)> glyph;
    if (id.endsWith("_lifetime")) {
        glyph = [](const QRectF& s) { return batteryGlyph(s, 0.6); };
    } else if (id.endsWith("_performance")) {
        glyph = barsGlyph;
    } else if (id.endsWith("_off")) {
        glyph = [](const QRectF& s) {
            return monitorGlyph(s)
                .subtracted(line(s, {{0.1, 0.9}, {0.9, 0.1}}, s.width() * 0.22))
                .united(line(s, {{0.14, 0.86}, {0.86, 0.14}}, s.width() * 0.08));
        };
    } else {
        return;
    }
    // The tag is 0.3 of the shorter side, in the bottom-right corner: 38.4 on a 128x128 thumbnail
    // and 126.6 on a 720x422 picture.
    qreal side = qMin(r.width(), r.height()) * 0.3;
    QRectF tag(r.right() - side, r.bottom() - side, side, side);
    fill(p, rounded(tag.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08), side * 0.16),
         palette::white);
    fill(p, glyph(tag.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22)), palette::dark);
}

bool save(const QString& path, int width, int height, qreal scale, const Draw& draw) {
    // The image is width * scale by height * scale pixels. The painter is scaled by the same
    // factor, so draw always works in logical units: a retina copy is the same drawing rendered at
    // twice the resolution.
    QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so drawing has ended before the image is written.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        draw(p, QRectF(0, 0, width, height));
    }
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Stops at the first file that fails to write; files already written stay in place.
bool saveAll(const QString& dir, const std::vector<Picture>& pictures) {
    for (const Picture& picture : pictures) {
        if (!save(dir + "/" + picture.name + ".png", picture.width, picture.height, 1, picture.draw)) {
            return false;
        }
        if (picture.retina &&
            !save(dir + "/retina_" + picture.name + ".png", picture.width, picture.height, 2, picture.draw)) {
            return false;
        }
    }
    return true;
}

struct TestPicture {
    QString name;  // the test name: picks the scene
    QString id;    // test id or result title: names the file
};

// Reads every testlist_*.json in name order. Unreadable files are skipped, and a file that does
// not parse adds no tests. Each variant gives its base id plus one id per result postfix. An id
// already seen, even from an earlier file, is dropped, so each picture is written once. Every test
// name goes into testNames even when it has no variants.
std::vector<TestPicture> testPictures(const QString& dataDir, QSet<QString>* testNames) {
    std::vector<TestPicture> result;
    QSet<QString> seen;
    for (const QString& file : QDir(dataDir).entryList({"testlist_*.json"}, QDir::Files, QDir::Name)) {
        QFile in(dataDir + "/" + file);
        if (!in.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QJsonValue& testValue :
             QJsonDocument::fromJson(in.readAll()).object()["tests"].toArray()) {
            QJsonObject test = testValue.toObject();
            QString name = test["test_name"].toString();
            testNames->insert(name);
            for (const QJsonValue& variant : test["variant_postfixes"].toArray()) {
                QString id = name + variant.toString();
                QStringList ids{id};
                for (const QJsonValue& resultValue : test["results"].toArray()) {
                    ids << id + resultValue.toObject()["result_postfix"].toString();
                }
                for (const QString& one : ids) {
                    if (!seen.contains(one)) {
                        seen.insert(one);
                        result.push_back({name, one});
                    }
                }
            }
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    // A QGuiApplication must exist before fonts are used for text paths, so it is created before
    // the argument check and any drawing.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <embedded dir> <test image dir> <data files dir>\n", argv[0]);
        return 2;
    }
    QString embeddedDir = QString::fromLocal8Bit(argv[1]);
    QString imageDir = QString::fromLocal8Bit(argv[2]);
    // Both output directories are created with any missing parents; the data directory is only
    // read.
    QDir().mkpath(embeddedDir);
    QDir().mkpath(imageDir);
    // Any write failure ends the run with status 1, and a wrong argument count with 2.
    if (!saveAll(embeddedDir, embeddedPictures()) || !saveAll(embeddedDir, extraPictures())) {
        return 1;
    }
    QSet<QString> names;
    for (const TestPicture& test : testPictures(QString::fromLocal8Bit(argv[3]), &names)) {
        auto scene = [test](QPainter& p, const QRectF& r) {
            drawScene(p, r, test.name);
            drawTag(p, r, test.id);
        };
        // Each id gets a 128x128 thumbnail and a 720x422 full picture, both showing the test
        // name's scene with the tag for the id's ending.
        if (!save(imageDir + "/" + test.id + ".png", 128, 128, 1, scene) ||
            !save(imageDir + "/" + test.id + "_full.png", 720, 422, 1, scene)) {
            return 1;
        }
    }
    // Each test name gets one 1280x720 loading picture with the scene and no tag, matching the
    // "_loading.png" path the page tests build.
    for (const QString& name : names) {
        auto loading = [name](QPainter& p, const QRectF& r) { drawScene(p, r, name); };
        if (!save(imageDir + "/" + name + "_loading.png", 1280, 720, 1, loading)) {
            return 1;
        }
    }
    return 0;
}
