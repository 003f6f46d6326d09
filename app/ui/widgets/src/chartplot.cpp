#include "chartplot.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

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

bool usableStep(double step) {
    return std::isfinite(step) && step > 0;
}

// The smallest rectangle around every finite point; a single value along an
// axis gets a unit range around it, so a constant series still has a scale.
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
    if (right == left) {
        left -= 0.5;
        right += 0.5;
    }
    if (top == bottom) {
        bottom -= 0.5;
        top += 0.5;
    }
    return QRectF(left, bottom, right - left, top - bottom);
}

}  // namespace

ChartPlot::ChartPlot(QPaintDevice* device) : device(device) {}

void ChartPlot::setXTitle(const QString& title) {
    xAxisTitle = title;
}

void ChartPlot::setYTitle(const QString& title) {
    yAxisTitle = title;
}

void ChartPlot::addSeries(const QVector<QPointF>& points, const QString& name, const QColor& colour) {
    series.append(ChartSeries{points, name, colour});
}

void ChartPlot::addSeries(const QVector<QPointF>& points, const QString& name) {
    addSeries(points, name, kPalette[series.size() % kPaletteSize]);
}

void ChartPlot::clearSeries() {
    series.clear();
}

void ChartPlot::zoom(const QPointF& position, double factorX, double factorY) {
    const double sx = view.m11();
    const double sy = view.m22();
    const double kx = std::max(std::min(factorX, kLargestScale / sx), kSmallestScale / sx);
    const double ky = std::max(std::min(factorY, kLargestScale / sy), kSmallestScale / sy);
    view *= QTransform::fromScale(kx, ky);
    // Keeps the point under the mouse where it is.
    const QPointF p(position.x() - plot.left(), position.y() - plot.bottom());
    view *= QTransform::fromTranslate(p.x() - p.x() * kx, p.y() - p.y() * ky);
    clampView();
}

void ChartPlot::pan(double dx, double dy) {
    view *= QTransform::fromTranslate(dx, dy);
    clampView();
}

void ChartPlot::clampView() {
    const double width = plot.width();
    const double height = plot.height();
    const double sx = std::min(kLargestScale, view.m11());
    const double sy = std::min(kLargestScale, view.m22());
    double ox = std::min(0.0, view.dx());
    double oy = std::max(0.0, view.dy());
    ox = sx > 1 ? std::max(ox, width * (1 - sx)) : std::max(ox, 0.0);
    oy = sy > 1 ? std::min(oy, height * (sy - 1)) : std::min(oy, 0.0);
    view = QTransform(sx > 1 ? sx : 1, 0, 0, sy > 1 ? sy : 1, ox, oy);
}

void ChartPlot::paint() {
    QPainter painter(device);
    plot = QRect(QPoint(kTitleBand + kLabelColumn, kMargin),
                 QPoint(device->width() - kMargin, device->height() - 2 * kTitleBand));
    updateTransform();
    updateTicks();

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

void ChartPlot::updateTransform() {
    const QRectF bounds = dataRange(series);
    // A tenth of the height below and above the data, and above it at least
    // the legend's band, so that the unzoomed lines pass below the legend;
    // in a low plot the band takes at most half the height, the data keep
    // the rest. One pixel more: the range's top edge maps to the row above
    // the plot.
    const double below = 0.1 * bounds.height();
    double above = below;
    const double band = series.isEmpty() ? 0 : std::min(legendHeight() + 1.0, plot.height() / 2.0);
    if (band > 0) {
        above = std::max(above, band * (bounds.height() + below) / (plot.height() - band));
    }
    const QRectF range(bounds.x(), bounds.y() - below, bounds.width(), bounds.height() + below + above);
    data = QTransform::fromTranslate(-range.x(), -range.y()) *
           QTransform::fromScale(plot.width() / range.width(), -plot.height() / range.height()) * view *
           QTransform::fromTranslate(plot.left(), plot.bottom());
}

void ChartPlot::updateTicks() {
    const double m11 = data.m11();
    const double m22 = data.m22();
    yTickStep = -m22 * niceStep(kMinYTickDistance / -m22);
    xTickStep = m11 * niceStep(kMinXTickDistance / m11);
    const QPointF origin = data.map(QPointF(0, 0));
    const double rx = std::remainder(origin.x(), xTickStep);
    firstXTick = std::ceil((plot.left() - rx) / xTickStep) * xTickStep + rx;
    const double ry = std::remainder(origin.y(), yTickStep);
    firstYTick = std::ceil((plot.bottom() - ry) / yTickStep) * yTickStep + ry - yTickStep;
}

double ChartPlot::niceStep(double minimum) {
    const double power = std::pow(10.0, std::ceil(std::log10(minimum)));
    return minimum < power / 2 ? power / 2 : power;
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
    if (!usableStep(yTickStep)) {
        return;
    }
    const QTransform inverse = data.inverted();
    const int decimals = decimalsFor(yTickStep / -data.m22());
    for (double y = firstYTick; y > plot.top(); y -= yTickStep) {
        painter.setPen(Qt::lightGray);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        const double value = inverse.map(QPointF(plot.left(), y)).y();
        painter.drawText(QRect(QPoint(kTitleBand, static_cast<int>(y - 10)),
                               QPoint(kTitleBand + 39, static_cast<int>(y + 9))),
                         Qt::AlignRight | Qt::AlignVCenter, formatLabel(value, decimals));
    }
}

void ChartPlot::drawXAxis(QPainter& painter) {
    if (!usableStep(xTickStep)) {
        return;
    }
    const QTransform inverse = data.inverted();
    const int decimals = decimalsFor(xTickStep / data.m11());
    for (double x = firstXTick; x <= plot.right(); x += xTickStep) {
        painter.setPen(Qt::lightGray);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Qt::black);
        const double value = inverse.map(QPointF(x, plot.bottom())).x();
        painter.drawText(QRect(QPoint(static_cast<int>(x - 25), plot.bottom() + 5),
                               QPoint(static_cast<int>(x + 24), plot.bottom() + 24)),
                         Qt::AlignHCenter | Qt::AlignTop, formatLabel(value, decimals));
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
        painter.drawPolyline(data.map(QPolygonF(line.points)));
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
