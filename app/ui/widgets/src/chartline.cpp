/*
 * Thins a chart series down to what a plot's pixel columns can show, then draws what is left.
 * visibleLine finds the samples in view by binary search when ascendingX held for the same points.
 * It maps each sample with the transform's scale and move, and folds each pixel column's run into
 * a ColumnRun that keeps at most four samples. drawVisibleLine then chooses by point count between
 * one polyline, linePieces and columnSegments.
 */
#include "chartline.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The charts a test stores have about a hundred points: lines this short
// are drawn in one piece, as they always were.
const int kWholeLine = 256;

// The samples of one pixel column met one after another: where the run
// began and ended, and its lowest and highest, as indices and mapped points.
struct ColumnRun {
    // Floor of the device x where the run began; a sample joins while its x lies in [column,
    // column + 1).
    double column = 0;
    int first = -1, last = -1, low = -1, high = -1;
    QPointF firstAt, lastAt, lowAt, highAt;

    // An index of -1 marks a run not yet started.
    bool empty() const { return first < 0; }

    void start(double at, int index, const QPointF& point) {
        column = at;
        first = last = low = high = index;
        firstAt = lastAt = lowAt = highAt = point;
    }

    void add(int index, const QPointF& point) {
        last = index;
        lastAt = point;
        if (point.y() < lowAt.y()) {
            low = index;
            lowAt = point;
        }
        if (point.y() > highAt.y()) {
            high = index;
            highAt = point;
        }
    }

    // The kept samples in the order they were taken, each once.
    void appendTo(QPolygonF& line) const {
        struct Kept {
            int index;
            QPointF at;
        };
        Kept kept[] = {{first, firstAt}, {low, lowAt}, {high, highAt}, {last, lastAt}};
        // Sorted by index, with repeats dropped. With first 5, low 5, high 9 and last 12, the line
        // gets the points of samples 5, 9 and 12.
        std::sort(std::begin(kept), std::end(kept),
                  [](const Kept& a, const Kept& b) { return a.index < b.index; });
        int previous = -1;
        for (const Kept& sample : kept) {
            if (sample.index != previous) {
                line.append(sample.at);
                previous = sample.index;
            }
        }
    }
};

}  // namespace

bool ascendingX(const QVector<QPointF>& points) {
    for (int i = 0; i < points.size(); ++i) {
        // A NaN x compares false with everything and would pass the order test, so a series
        // holding one counts as unordered and is read whole.
        if (!std::isfinite(points[i].x()) || (i > 0 && points[i].x() < points[i - 1].x())) {
            return false;
        }
    }
    return true;
}

QPolygonF visibleLine(const QVector<QPointF>& points, const QTransform& toDevice, double left, double right,
                      bool ascending) {
    auto begin = points.begin();
    auto end = points.end();
    if (ascending) {
        const auto deviceX = [&toDevice](const QPointF& point) { return toDevice.map(point).x(); };
        // Relies on x ascending and a positive x scale. Begin becomes the first sample at or right
        // of left, and end the first sample right of right.
        begin = std::lower_bound(begin, end, left,
                                 [&](const QPointF& point, double edge) { return deviceX(point) < edge; });
        end = std::upper_bound(begin, end, right,
                               [&](double edge, const QPointF& point) { return edge < deviceX(point); });
        // The neighbours that carry the line to the edges: the nearest
        // samples outside that can be drawn.
        const auto drawable = [&toDevice](const QPointF& point) {
            const QPointF at = toDevice.map(point);
            return std::isfinite(at.x()) && std::isfinite(at.y());
        };
        // Steps back until a sample maps to a finite point and leaves begin on it. At the vector's
        // start it stops, whatever that sample is.
        while (begin != points.begin() && !drawable(*--begin)) {
        }
        // The post-increment moves end past the first drawable sample, so that sample is still
        // read.
        while (end != points.end() && !drawable(*end++)) {
        }
    }
    QPolygonF line;
    ColumnRun run;
    // Mapped by hand: a call a sample weighs on a long run.
    const double sx = toDevice.m11(), sy = toDevice.m22(), dx = toDevice.dx(), dy = toDevice.dy();
    for (auto it = begin; it != end; ++it) {
        const QPointF at(sx * it->x() + dx, sy * it->y() + dy);
        if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
            continue;
        }
        // Indices count from the vector's start, so a run orders its kept samples the same
        // whichever span was read.
        const int index = static_cast<int>(it - points.begin());
        // A sample at x 12.9 joins a run begun at 12.7 (column 12); one at 13.0 closes that run
        // and starts column 13.
        if (!run.empty() && at.x() >= run.column && at.x() < run.column + 1) {
            run.add(index, at);
            continue;
        }
        if (!run.empty()) {
            run.appendTo(line);
        }
        run.start(std::floor(at.x()), index, at);
    }
    if (!run.empty()) {
        run.appendTo(line);
    }
    return line;
}

QVector<QLineF> columnSegments(const QPolygonF& line) {
    QVector<QLineF> segments;
    int first = 0;
    // Each pass takes one column's run of points. A column of a single point adds no span, only
    // its step to the next column.
    while (first < line.size()) {
        const double column = std::floor(line[first].x());
        int last = first;
        int low = first;
        int high = first;
        while (last + 1 < line.size() && std::floor(line[last + 1].x()) == column) {
            ++last;
            low = line[last].y() < line[low].y() ? last : low;
            high = line[last].y() > line[high].y() ? last : high;
        }
        if (last > first) {
            // The span runs from whichever of the lowest and highest comes first, keeping the
            // line's direction.
            segments.append(QLineF(line[std::min(low, high)], line[std::max(low, high)]));
        }
        if (last + 1 < line.size()) {
            segments.append(QLineF(line[last], line[last + 1]));
        }
        first = last + 1;
    }
    return segments;
}

QVector<QPolygonF> linePieces(const QPolygonF& line, double top, double bottom, double budget) {
    QVector<QPolygonF> pieces;
    int start = 0;
    double climbed = 0;
    for (int i = 1; i < line.size(); ++i) {
        const double low = std::max(top, std::min(line[i - 1].y(), line[i].y()));
        const double high = std::min(bottom, std::max(line[i - 1].y(), line[i].y()));
        climbed += std::max(0.0, high - low);
        // A piece ends only once it holds two segments, so a single steep segment is never a piece
        // by itself. The next piece restarts at i - 1, carrying that segment's climb.
        if (climbed > budget && i - start > 1) {
            pieces.append(line.mid(start, i - start + 1));
            start = i - 1;
            climbed = std::max(0.0, high - low);
        }
    }
    // The remainder is kept when it has a segment. A line of one point or none still gives a
    // single piece.
    if (line.size() - start > 1 || pieces.isEmpty()) {
        pieces.append(line.mid(start));
    }
    return pieces;
}

void drawVisibleLine(QPainter& painter, const QPolygonF& line, const QRect& plot) {
    if (line.size() <= kWholeLine) {
        painter.drawPolyline(line);
        return;
    }
    // QRect's bottom is its last row, hence the + 1. On a plot 200 px high, each piece climbs
    // about 400 px.
    if (line.size() <= plot.width()) {
        for (const QPolygonF& piece : linePieces(line, plot.top(), plot.bottom() + 1, 2.0 * plot.height())) {
            painter.drawPolyline(piece);
        }
        return;
    }
    // Saved and restored so that the flat cap stays with these segments and the caller's pen comes
    // back unchanged.
    painter.save();
    QPen pen = painter.pen();
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLines(columnSegments(line));
    painter.restore();
}
