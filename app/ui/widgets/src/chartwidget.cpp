/*
 * Feeds a ChartPlot from a CursorListModel and turns wheel and drag input into zoom and pan. A
 * model reset or data change calls reload, which clears the plot and rebuilds it. The x values and
 * x title come from row 0, and each later row adds one series through chartPoints. Paint events
 * only hand drawing to the plot. Input changes the plot's view and then asks for an update.
 */
#include "chartwidget.h"

#include <QDataStream>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "uidictionary.h"

// The point count follows the x blob alone, at one point per 8 bytes.
QVector<QPointF> chartPoints(const QByteArray& xValues, const QByteArray& yValues) {
    QDataStream xs(xValues);
    xs.setByteOrder(QDataStream::LittleEndian);
    QDataStream ys(yValues);
    ys.setByteOrder(QDataStream::LittleEndian);
    QVector<QPointF> points;
    // A series shorter than the domain ends in zeros: the stream reads 0.0
    // past its end. Values beyond the domain are never read.
    while (!xs.atEnd()) {
        double x = 0;
        double y = 0;
        xs >> x;
        ys >> y;
        points.append(QPointF(x, y));
    }
    return points;
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), plot(this) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&model, &QAbstractItemModel::modelReset, this, &ChartWidget::reload);
    connect(&model, &QAbstractItemModel::dataChanged, this, &ChartWidget::reload);
}

void ChartWidget::setCursor(const std::shared_ptr<Cursor>& cursor) {
    model.setCursor(cursor);
}

void ChartWidget::setXTitle(const QString& title) {
    plot.setXTitle(title);
}

void ChartWidget::setYTitle(const QString& title) {
    plot.setYTitle(title);
}

void ChartWidget::addSeries(const QVector<QPointF>& points, const QString& name) {
    plot.addSeries(points, name);
}

void ChartWidget::reload() {
    // With no rows the old series stay as they were, but the widget still repaints.
    if (model.rowCount() > 0) {
        // Every refresh brings the whole chart again.
        plot.clearSeries();
        const QModelIndex domain = model.index(0);
        // Axis names are stored in English with the result; a name the
        // dictionary lacks shows as it is.
        plot.setXTitle(QtUI::translateWithArgs(model.data(domain, CursorListModel::MetricRole).toString()));
        const QByteArray xValues = model.data(domain, CursorListModel::DataRole).toByteArray();
        for (int row = 1; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            // Set once per row, so the last row's metric is the y title that shows.
            plot.setYTitle(QtUI::translateWithArgs(model.data(index, CursorListModel::MetricRole).toString()));
            plot.addSeries(chartPoints(xValues, model.data(index, CursorListModel::DataRole).toByteArray()),
                           model.data(index, Qt::DisplayRole).toString());
        }
    }
    update();
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    plot.paint();
    event->accept();
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
    // One wheel notch of 120 gives 2^0.12, about 1.087. A backward turn gives the inverse, about
    // 0.92.
    const double factor = std::pow(2.0, event->angleDelta().y() * 0.001);
    double fx = factor;
    double fy = factor;
    // The test is for equality, so Shift and Control held together zoom both axes.
    if (event->modifiers() == Qt::ShiftModifier) {
        fx = 1;
    } else if (event->modifiers() == Qt::ControlModifier) {
        fy = 1;
    }
    plot.zoom(event->position(), fx, fy);
    event->accept();
    update();
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    // Any button sets the start of a drag. A move then pans by the whole-pixel distance since the
    // last event.
    lastMousePosition = event->localPos().toPoint();
    event->accept();
}

// Unless mouse tracking is on, moves arrive only while a button is held.
void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->localPos().toPoint();
    plot.pan(position.x() - lastMousePosition.x(), position.y() - lastMousePosition.y());
    lastMousePosition = position;
    event->accept();
    update();
}
