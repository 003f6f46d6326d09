#include "chartplot.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chartline.h"

namespace {

const int kMargin = 10;
const int kTitleBand = 20;
const int kLabelColumn = 50;
const double kMinYTickDistance = 30;
const double kMinXTickDistance = 50;
const double kLargestScale = 100.0;
const double kSmallestScale = 1.0;
// The legend's first row lies this far below the plot's top; each row is
// this high.
const int kLegendTop = 10;
const int kLegendRowHeight = 20;

const QColor kPalette[] = {QColor("#4699b8"), QColor("#8bab4d"), QColor("#e4902e")};
const int kPaletteSize = 3;

// A length along a side of the plot `size` pixels long, in units of that
// side; nothing on a plot with no room, as before its first paint.
double inUnits(double pixels, int size) {
    return size > 0 ? pixels / size : 0.0;
}

bool usableStep(double step) {
    return std::isfinite(step) && step > 0;
}

// Fewer ticks than this are labelled only where the labels would not fit.
const int kLeastTicks = 3;
const int kMostTicks = 1000;
// The least room between two labels, beside their own size.
const int kLabelGap = 4;
const double kDotRadius = 3.0;

// Opens a range that holds a single value, so that a constant series still
// has a scale: a unit range around the value, one that does not reach below
// zero for a value that does not (no negative times for a run of one frame).
// The value then lies in the middle, or at the bottom when it is zero.
void openSingleValue(double& low, double& high) {
    if (high != low) {
        return;
    }
    const double value = low;
    low = value - 0.5;
    high = value + 0.5;
    if (value >= 0 && low < 0) {
        low = 0;
        high = value > 0 ? 2 * value : 1.0;
    }
}

// The smallest rectangle around every finite point, a single value along an
// axis opened up.
QRectF dataRange(const QVector<ChartSeries>& series) {
    bool any = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    for (const ChartSeries& line : series) {
        for (const QPointF& point : line.points) {
            if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
                continue;
            }
            if (!any) {
                left = right = point.x();
                bottom = top = point.y();
                any = true;
                continue;
            }
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            bottom = std::min(bottom, point.y());
            top = std::max(top, point.y());
        }
    }
    if (!any) {
        return QRectF(0, 0, 10, 10);
    }
    openSingleValue(left, right);
    openSingleValue(bottom, top);
    return QRectF(left, bottom, right - left, top - bottom);
}

// The multiples of `step` in [low, high]; none for a step that is not a
// usable number, or for more than a plot could ever show (values so far
// from zero that their multiples are no longer whole numbers apart).
QVector<double> tickValues(double low, double high, double step) {
    QVector<double> values;
    if (!usableStep(step) || !std::isfinite(low) || !std::isfinite(high)) {
        return values;
    }
    // Values a rounding error off a multiple still count as on it.
    const double first = std::ceil(low / step - 1e-9);
    const double count = std::floor(high / step + 1e-9) - first + 1;
    if (!(count > 0 && count <= kMostTicks)) {
        return values;
    }
    for (int i = 0; i < static_cast<int>(count); ++i) {
        values.append((first + i) * step);
    }
    return values;
}

// The tick distance in data units for an axis showing [low, high] at `scale`
// pixels a unit: the preferred `spacing` in pixels, made smaller when it
// would leave fewer than three ticks (a low plot, or the steps of 5 falling
// badly) as long as the labels stay `apart(step)` pixels apart.
template <class Apart>
double tickStep(double low, double high, double scale, double spacing, Apart apart) {
    if (!(scale > 0) || !std::isfinite(scale)) {
        return -1.0;
    }
    const double preferred = ChartPlot::niceStep(spacing / scale);
    if (tickValues(low, high, preferred).size() >= kLeastTicks) {
        return preferred;
    }
    const double smaller = ChartPlot::niceStepBelow((high - low) / kLeastTicks);
    return smaller < preferred && smaller * scale >= apart(smaller) ? smaller : preferred;
}

}  // namespace

ChartPlot::ChartPlot(QPaintDevice* device) : device(device), bounds(dataRange(series)) {}

void ChartPlot::setXTitle(const QString& title) {
    xAxisTitle = title;
}

void ChartPlot::setYTitle(const QString& title) {
    yAxisTitle = title;
}

void ChartPlot::addSeries(const QVector<QPointF>& points, const QString& name, const QColor& colour) {
    series.append(ChartSeries{points, name, colour, ascendingX(points)});
    bounds = dataRange(series);
}

void ChartPlot::addSeries(const QVector<QPointF>& points, const QString& name) {
    addSeries(points, name, kPalette[series.size() % kPaletteSize]);
}

void ChartPlot::clearSeries() {
    series.clear();
    bounds = dataRange(series);
}

void ChartPlot::zoom(const QPointF& position, double factorX, double factorY) {
    const double sx = view.m11();
    const double sy = view.m22();
    const double kx = std::max(std::min(factorX, kLargestScale / sx), kSmallestScale / sx);
    const double ky = std::max(std::min(factorY, kLargestScale / sy), kSmallestScale / sy);
    view *= QTransform::fromScale(kx, ky);
    // Keeps the point under the mouse where it is.
    const QPointF p(inUnits(position.x() - plot.left(), plot.width()),
                    inUnits(position.y() - plot.bottom(), plot.height()));
    view *= QTransform::fromTranslate(p.x() - p.x() * kx, p.y() - p.y() * ky);
    clampView();
}

void ChartPlot::pan(double dx, double dy) {
    view *= QTransform::fromTranslate(inUnits(dx, plot.width()), inUnits(dy, plot.height()));
    clampView();
}

QTransform ChartPlot::viewTransform() const {
    return QTransform(view.m11(), 0, 0, view.m22(), view.dx() * plot.width(), view.dy() * plot.height());
}

void ChartPlot::clampView() {
    const double sx = std::min(kLargestScale, view.m11());
    const double sy = std::min(kLargestScale, view.m22());
    double ox = std::min(0.0, view.dx());
    double oy = std::max(0.0, view.dy());
    ox = sx > 1 ? std::max(ox, 1 - sx) : std::max(ox, 0.0);
    oy = sy > 1 ? std::min(oy, sy - 1) : std::min(oy, 0.0);
    view = QTransform(sx > 1 ? sx : 1, 0, 0, sy > 1 ? sy : 1, ox, oy);
}

void ChartPlot::paint() {
    QPainter painter(device);
    const QRect area(QPoint(kTitleBand + kLabelColumn, kMargin),
                     QPoint(device->width() - kMargin, device->height() - 2 * kTitleBand));
    keepValuesInView(area.height());
    plot = area;
    updateTransform();
    updateTicks(painter);

    painter.drawText(QRect(QPoint(plot.left(), plot.bottom() + kTitleBand),
                           QPoint(plot.right(), plot.bottom() + 2 * kTitleBand - 1)),
                     Qt::AlignCenter, xAxisTitle);
    painter.save();
    painter.rotate(270);
    painter.drawText(QRect(QPoint(plot.top() - plot.bottom() - 1, 0), QPoint(-1, kTitleBand - 1)),
                     Qt::AlignCenter, yAxisTitle);
    painter.restore();

    drawYAxis(painter);
    drawXAxis(painter);
    drawSeries(painter);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(plot.topLeft(), QPoint(plot.right() - 1, plot.bottom() - 1)));
    drawLegend(painter);
}

// The band at the plot's top that the legend covers: its rows and a gap.
int ChartPlot::legendHeight() const {
    return series.isEmpty() ? 0 : kLegendRowHeight * series.size() + kLegendTop;
}

QRectF ChartPlot::unzoomedRange(int height) const {
    // A tenth of the height below and above the data, and above it at least
    // the legend's band, so that the unzoomed lines pass below the legend;
    // in a low plot the band takes at most half the height, the data keep
    // the rest. One pixel more: the range's top edge maps to the row above
    // the plot.
    const double below = 0.1 * bounds.height();
    double above = below;
    const double band = series.isEmpty() ? 0 : std::min(legendHeight() + 1.0, height / 2.0);
    if (band > 0) {
        above = std::max(above, band * (bounds.height() + below) / (height - band));
    }
    return QRectF(bounds.x(), bounds.y() - below, bounds.width(), bounds.height() + below + above);
}

// The view's units are the plot's sides, so that the same data stay in view
// at any width; a plot of another height, though, may give the legend's band
// another share of the range, which grows upwards only. A zoomed view then
// keeps the values it showed as far as the zoom's limits allow, an unzoomed
// one goes on showing the whole range.
void ChartPlot::keepValuesInView(int height) {
    if (height <= 0) {
        return;
    }
    if (viewHeight > 0 && height != viewHeight && view.m22() > 1) {
        const double stretch = unzoomedRange(height).height() / unzoomedRange(viewHeight).height();
        view = QTransform(view.m11(), 0, 0, view.m22() * stretch, view.dx(), view.dy());
        clampView();
    }
    viewHeight = height;
}

void ChartPlot::updateTransform() {
    const QRectF range = unzoomedRange(plot.height());
    data = QTransform::fromTranslate(-range.x(), -range.y()) *
           QTransform::fromScale(1 / range.width(), -1 / range.height()) * view *
           QTransform::fromScale(plot.width(), plot.height()) *
           QTransform::fromTranslate(plot.left(), plot.bottom());
}

void ChartPlot::updateTicks(const QPainter& painter) {
    const QFontMetricsF metrics(painter.font());
    const QTransform inverse = data.inverted();
    const double left = inverse.map(QPointF(plot.left(), 0)).x();
    const double right = inverse.map(QPointF(plot.right(), 0)).x();
    const double bottom = inverse.map(QPointF(0, plot.bottom())).y();
    const double top = inverse.map(QPointF(0, plot.top())).y();

    // Time labels stand side by side: the wider of the two ends decides.
    const double xStep = tickStep(left, right, data.m11(), kMinXTickDistance, [&](double step) {
        const int decimals = decimalsFor(step);
        return std::max(metrics.horizontalAdvance(formatLabel(left, decimals)),
                        metrics.horizontalAdvance(formatLabel(right, decimals))) +
               kLabelGap;
    });
    // Value labels stand one above the other: figures are as high as capitals.
    const double yStep = tickStep(bottom, top, -data.m22(), kMinYTickDistance,
                                  [&](double) { return metrics.capHeight() + kLabelGap; });

    xTickList.clear();
    for (double value : tickValues(left, right, xStep)) {
        xTickList.append({data.map(QPointF(value, 0)).x(), formatLabel(value, decimalsFor(xStep))});
    }
    yTickList.clear();
    for (double value : tickValues(bottom, top, yStep)) {
        yTickList.append({data.map(QPointF(0, value)).y(), formatLabel(value, decimalsFor(yStep))});
    }
}

double ChartPlot::niceStep(double minimum) {
    const double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= minimum * (1 - 1e-12)) {
            return factor * power;
        }
    }
    return 10 * power;
}

double ChartPlot::niceStepBelow(double maximum) {
    const double power = std::pow(10.0, std::floor(std::log10(maximum)));
    for (double factor : {5.0, 2.0}) {
        if (factor * power <= maximum * (1 + 1e-12)) {
            return factor * power;
        }
    }
    return power;
}

int ChartPlot::decimalsFor(double step) {
    const double decimals = std::trunc(1 - std::log10(step));
    return decimals > 0 ? static_cast<int>(decimals) : 0;
}

QString ChartPlot::formatLabel(double value, int decimals) {
    if (std::fabs(value) < std::pow(10.0, -decimals)) {
        value = 0;
    }
    return QString::number(value, 'f', decimals);
}

void ChartPlot::drawYAxis(QPainter& painter) {
    for (const ChartTick& tick : yTickList) {
        painter.setPen(Qt::lightGray);
        painter.drawLine(QPointF(plot.left(), tick.position), QPointF(plot.right(), tick.position));
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(kTitleBand, static_cast<int>(tick.position - 10)),
                               QPoint(kTitleBand + 39, static_cast<int>(tick.position + 9))),
                         Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
}

void ChartPlot::drawXAxis(QPainter& painter) {
    for (const ChartTick& tick : xTickList) {
        painter.setPen(Qt::lightGray);
        painter.drawLine(QPointF(tick.position, plot.top()), QPointF(tick.position, plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(static_cast<int>(tick.position - 25), plot.bottom() + 5),
                               QPoint(static_cast<int>(tick.position + 24), plot.bottom() + 24)),
                         Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
}

void ChartPlot::drawSeries(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(plot);
    QPen pen;
    pen.setWidth(2);
    for (const ChartSeries& line : series) {
        pen.setColor(line.colour);
        painter.setPen(pen);
        // Samples up to a pen's width outside still shade the edge pixels.
        drawVisibleLine(painter,
                        visibleLine(line.points, data, plot.left() - pen.widthF(),
                                    plot.left() + plot.width() + pen.widthF(), line.ascending),
                        plot);
    }
    painter.restore();
    // A line of one point has no length: it shows as a dot, whole even on
    // the plot's edge, where a zero time lies.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ChartSeries& line : series) {
        if (line.points.size() != 1) {
            continue;
        }
        const QPointF at = data.map(line.points.front());
        if (QRectF(plot).adjusted(-0.5, -1.5, 1.5, 0.5).contains(at)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(line.colour);
            painter.drawEllipse(at, kDotRadius, kDotRadius);
        }
    }
    painter.restore();
}

void ChartPlot::drawLegend(QPainter& painter) {
    painter.save();
    painter.setClipRect(plot);
    const int right = plot.right();
    if (!series.isEmpty()) {
        // A zoomed or dragged line passes under the legend, not through it.
        painter.setPen(Qt::lightGray);
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(QPoint(right - 124, plot.top() + kLegendTop - 2),
                               QPoint(right - 2, plot.top() + legendHeight() - 2)));
    }
    for (int i = 0; i < series.size(); ++i) {
        const ChartSeries& line = series[i];
        const int b = plot.top() + kLegendTop + kLegendRowHeight * i;
        painter.setPen(Qt::gray);
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(QPoint(right - 120, b + 2), QPoint(right - 101, b + 17)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(line.colour);
        painter.drawRect(QRect(QPoint(right - 118, b + 4), QPoint(right - 102, b + 16)));
        painter.setPen(line.colour);
        painter.drawText(QRect(QPoint(right - 91, b + 2), QPoint(right + 28, b + 17)),
                         Qt::AlignLeft | Qt::AlignVCenter, line.name);
    }
    painter.restore();
}
