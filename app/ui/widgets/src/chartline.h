#pragma once

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QTransform>
#include <QVector>

class QPainter;

// Whether every x is a finite number and none is smaller than the one
// before it, so that the samples a span of x shows can be found by binary
// search.
bool ascendingX(const QVector<QPointF>& points);

// The line a plot draws for `points` through `toDevice` (a scale, positive
// along x, and a move) between the device columns `left` and `right`: the
// samples that fall there and the nearest one outside on either side, so
// that the line reaches the plot's edges; each pixel column's run of
// samples kept as its first, lowest, highest and last, in their order, so
// that the line has the same shape at pixel level and its peaks stay. The
// line drawn then has at most four points a column however long the run;
// reading the samples in view stays a single pass. Samples that map to no
// finite point are left out. With `ascending` false every sample is read,
// since the span cannot be found.
QPolygonF visibleLine(const QVector<QPointF>& points, const QTransform& toDevice, double left, double right,
                      bool ascending);

// The same line as separate segments, for a line with more points than
// pixel columns: each column's span from its lowest to its highest point,
// and the steps from one column's last point to the next one's first. The
// segments within a column that the span leaves out lie inside the pixels
// the span shades; drawn apart, the segments cost in proportion to their
// length, where one long zigzag outline costs far more.
QVector<QLineF> columnSegments(const QPolygonF& line);

// The same line in pieces that each climb and fall about `budget` pixels in
// all between the rows `top` and `bottom`: a piece ends with the segment
// that takes it past the budget, and the next begins with that segment, so
// that every joint is drawn with its join. A line within the budget is one
// piece. A noisy line of a thousand samples outlined in one piece takes as
// long to rasterise as in a hundred pieces.
QVector<QPolygonF> linePieces(const QPolygonF& line, double top, double bottom, double budget);

// Draws a line that visibleLine gave for the plot `plot` with the painter's
// pen: a short line in one piece; one with more points than the plot has
// pixel columns as column segments, ends flat so that they meet as the
// polyline's joins do; else in pieces that climb and fall about twice the
// plot's height each.
void drawVisibleLine(QPainter& painter, const QPolygonF& line, const QRect& plot);
