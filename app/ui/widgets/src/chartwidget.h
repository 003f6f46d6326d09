#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>

#include "chartplot.h"
#include "cursorlistmodel.h"

// Plots one chart cursor: row 0 gives the x values and the x title, every
// further row a series (name, values) and the y title. The wheel zooms
// (Shift: y only, Control: x only), dragging pans; the view survives new
// data. Input only moves the view and asks for a paint, so that a burst of
// it costs one paint a frame. GUI thread only.
class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    // The caller's pointer closes the cursor when its last owner lets go.
    void setCursor(const std::shared_ptr<Cursor>& cursor);
    void setXTitle(const QString& title);
    void setYTitle(const QString& title);
    void addSeries(const QVector<QPointF>& points, const QString& name);

    const ChartPlot& chartPlot() const { return plot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    // Rebuilds titles and series from the model.
    void reload();

private:
    ChartPlot plot;
    CursorListModel model;
    QPoint lastMousePosition;
};

// The values of a chart blob: packed little-endian 8-byte doubles.
QVector<QPointF> chartPoints(const QByteArray& xValues, const QByteArray& yValues);
