#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

class QPaintDevice;
class QPainter;

// One line of a chart, in data coordinates.
struct ChartSeries {
    QVector<QPointF> points;
    QString name;
    QColor colour;
    // The x values never fall back, as times do: a paint then reads only
    // the samples in view.
    bool ascending = false;
};

// A labelled tick: where it lies along its axis in device pixels, and its
// text.
struct ChartTick {
    double position;
    QString label;
};

// Draws line series over a shared x range with axis titles, a light grid,
// value labels, a frame and a legend, on a device it does not own. The view
// (zoom and pan) lives in plot coordinates with the plot one unit wide and
// high, so that a resized plot shows the same data: origin at the plot's
// bottom-left corner, y growing downwards, scales kept within 1..100 and
// offsets within the data range. GUI thread only.
class ChartPlot {
public:
    explicit ChartPlot(QPaintDevice* device);

    void setXTitle(const QString& title);
    void setYTitle(const QString& title);
    void addSeries(const QVector<QPointF>& points, const QString& name, const QColor& colour);
    // Takes the palette colour that follows the series already present.
    void addSeries(const QVector<QPointF>& points, const QString& name);
    void clearSeries();

    // Scales the view about a widget position, which stays in place.
    void zoom(const QPointF& position, double factorX, double factorY);
    // Moves the view by widget pixels.
    void pan(double dx, double dy);
    void paint();

    // The tick distance in data units for at least `minimum` units: 1, 2
    // or 5 times a power of ten.
    static double niceStep(double minimum);
    // The largest such distance of at most `maximum` units.
    static double niceStepBelow(double maximum);
    // Enough decimals to tell ticks `step` apart, at least one below 5.
    static int decimalsFor(double step);
    // A tick label; values that round to zero show without a minus sign.
    static QString formatLabel(double value, int decimals);

    QString xTitle() const { return xAxisTitle; }
    QString yTitle() const { return yAxisTitle; }
    const QVector<ChartSeries>& seriesList() const { return series; }
    // The view, its offsets in pixels of the plot as of the last paint.
    QTransform viewTransform() const;
    // Both as of the last paint.
    QRect plotRect() const { return plot; }
    QTransform dataTransform() const { return data; }
    const QVector<ChartTick>& xTicks() const { return xTickList; }
    const QVector<ChartTick>& yTicks() const { return yTickList; }

private:
    int legendHeight() const;
    // The data range that an unzoomed plot `height` pixels high shows.
    QRectF unzoomedRange(int height) const;
    void keepValuesInView(int height);
    void updateTransform();
    void updateTicks(const QPainter& painter);
    void drawYAxis(QPainter& painter);
    void drawXAxis(QPainter& painter);
    void drawSeries(QPainter& painter);
    void drawLegend(QPainter& painter);
    void clampView();

    QPaintDevice* device;
    QRect plot;
    QVector<ChartTick> xTickList;
    QVector<ChartTick> yTickList;
    QString xAxisTitle;
    QString yAxisTitle;
    QTransform view;
    // The plot height the view's y scale was last set for.
    int viewHeight = 0;
    QTransform data;
    QVector<ChartSeries> series;
    // The data range of every series, taken when they change rather than on
    // each paint.
    QRectF bounds;
};
