// The chart is the one picture of how a test ran; a misread blob, a wrong
// clamp or lines piling up on refresh all show the user a false run.
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

#include "chartcursor.h"
#include "chartline.h"
#include "chartplot.h"
#include "chartwidget.h"
#include "servedcursor.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// Packs the doubles into the byte form that chartPoints decodes, so each test can state its series
// as plain numbers.
QByteArray blob(const std::vector<double>& values) {
    const std::string bytes = packDoubles(values);
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

// One named row of a chart; the chart carries its domain and each value series in this form.
tfw::Samples samples(const std::string& name, const std::vector<double>& values) {
    tfw::Samples result;
    result.name = name;
    result.values = values;
    return result;
}

// A time domain of four samples and seriesCount runs; run i differs from the others only in its
// second value, 58 + i, so run 1 reads 60, 59, 61, 59.
tfw::Chart fpsChart(int seriesCount) {
    tfw::Chart chart;
    chart.chart_id = "fps";
    chart.sample_axis = "FPS";
    chart.domain = samples("Time", {0, 1, 2, 3});
    for (int i = 0; i < seriesCount; ++i) {
        chart.values.push_back(samples("run " + std::to_string(i), {60, 58.0 + i, 61, 59}));
    }
    return chart;
}

// A plot painted once on an image, so that its plot rectangle is known.
struct PaintedPlot {
    // image is declared before plot, so it is constructed first and the plot's pointer to it is
    // valid; the one series from (0, 0) to (10, 10) gives the plot a range to lay out.
    PaintedPlot() : image(400, 300, QImage::Format_ARGB32), plot(&image) {
        image.fill(Qt::white);
        plot.addSeries({{0, 0}, {10, 10}}, "line");
        plot.paint();
    }
    double width() const { return plot.plotRect().width(); }
    double height() const { return plot.plotRect().height(); }

    QImage image;
    ChartPlot plot;
};

// sendEvent delivers at once, so the view has changed by the time the call returns; a delta of 120
// is one notch of a standard wheel.
void sendWheel(QWidget& widget, QPoint position, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(position), QPointF(widget.mapToGlobal(position)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

void sendMouse(QWidget& widget, QEvent::Type type, QPoint position) {
    QMouseEvent event(type, QPointF(position), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Counts its paints.
class CountingChartWidget : public ChartWidget {
public:
    int paints = 0;

protected:
    // Counted before the base class paints, so each paint event delivered to the widget adds one.
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        ChartWidget::paintEvent(event);
    }
};

// Unlike sendWheel, the event is queued and Qt takes ownership of it, so many posts pile up before
// the event loop runs them, letting the widget gather their repaints.
void postWheel(QWidget& widget, QPoint position, int delta) {
    QApplication::postEvent(
        &widget, new QWheelEvent(QPointF(position), QPointF(widget.mapToGlobal(position)), QPoint(),
                                 QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}

void postMouse(QWidget& widget, QEvent::Type type, QPoint position) {
    QApplication::postEvent(
        &widget, new QMouseEvent(type, QPointF(position), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

}  // namespace

using Values = std::vector<double>;
// Lets QTest columns and QFETCH carry std::vector<double>.
Q_DECLARE_METATYPE(Values)

class ChartWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void blobsDecodeIntoPoints_data() {
        QTest::addColumn<Values>("x");
        QTest::addColumn<Values>("y");
        QTest::addColumn<QVector<QPointF>>("expected");

        // The domain decides how many points come out: a shorter y series is padded with zeros, a
        // longer one cut, an empty domain gives no points, and an extreme value such as 1e300
        // passes through unchanged.
        QTest::newRow("equal lengths")
            << Values{0.5, 1.5} << Values{-2, 1e300} << QVector<QPointF>{{0.5, -2}, {1.5, 1e300}};
        QTest::newRow("short series ends in zeros")
            << Values{1, 2, 3} << Values{7} << QVector<QPointF>{{1, 7}, {2, 0}, {3, 0}};
        QTest::newRow("long series is cut")
            << Values{1, 2} << Values{7, 8, 9, 10} << QVector<QPointF>{{1, 7}, {2, 8}};
        QTest::newRow("empty domain") << Values{} << Values{7, 8} << QVector<QPointF>{};
    }
    void blobsDecodeIntoPoints() {
        QFETCH(Values, x);
        QFETCH(Values, y);
        QFETCH(QVector<QPointF>, expected);
        QCOMPARE(chartPoints(blob(x), blob(y)), expected);
    }

    // A paint draws per pixel column only the samples that decide what it
    // shows: each run of samples in a column keeps its first, lowest,
    // highest and last in their order; of the samples outside the view only
    // the nearest drawable one on either side, which carries the line to the
    // edge.
    void visibleLineKeepsEachColumnsExtremes_data() {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<QTransform>("toDevice");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<QVector<QPointF>>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QTransform same;
        QVector<QPointF> hundred;
        // A hundred samples one pixel apart at x = 0.5 to 99.5, so under the identity transform
        // sample i sits in pixel column i.
        for (int i = 0; i < 100; ++i) {
            hundred.append(QPointF(i + 0.5, i % 7));
        }

        QTest::newRow("empty") << QVector<QPointF>{} << same << 0.0 << 10.0 << QVector<QPointF>{};
        QTest::newRow("one sample") << QVector<QPointF>{{3.5, 2}} << same << 0.0 << 10.0
                                    << QVector<QPointF>{{3.5, 2}};
        QTest::newRow("a sample a column") << QVector<QPointF>{{0.5, 1}, {1.5, 4}, {2.5, 3}} << same << 0.0
                                           << 10.0 << QVector<QPointF>{{0.5, 1}, {1.5, 4}, {2.5, 3}};
        // Column 4 holds 5, 9, 6, 1, 7, 4: kept are 5 (first), 9 (highest), 1 (lowest) and 4
        // (last), in sample order; 6 and 7 are dropped.
        QTest::newRow("a column: first, highest, lowest, last")
            << QVector<QPointF>{{4.1, 5}, {4.2, 9}, {4.3, 6}, {4.4, 1}, {4.5, 7}, {4.6, 4}} << same << 0.0
            << 10.0 << QVector<QPointF>{{4.1, 5}, {4.2, 9}, {4.4, 1}, {4.6, 4}};
        QTest::newRow("a column: lowest before highest")
            << QVector<QPointF>{{4.1, 5}, {4.2, 1}, {4.3, 6}, {4.4, 9}, {4.6, 4}} << same << 0.0 << 10.0
            << QVector<QPointF>{{4.1, 5}, {4.2, 1}, {4.4, 9}, {4.6, 4}};
        // A sample that is both first and lowest, or both last and highest, is kept once, so three
        // samples shrink to two; with all values equal only the first and last remain.
        QTest::newRow("a column: first the lowest, last the highest")
            << QVector<QPointF>{{4.1, 1}, {4.5, 3}, {4.9, 5}} << same << 0.0 << 10.0
            << QVector<QPointF>{{4.1, 1}, {4.9, 5}};
        QTest::newRow("a column: all equal") << QVector<QPointF>{{4.1, 2}, {4.5, 2}, {4.9, 2}} << same << 0.0
                                             << 10.0 << QVector<QPointF>{{4.1, 2}, {4.9, 2}};
        QTest::newRow("two columns, each its own")
            << QVector<QPointF>{{1.1, 3}, {1.2, 8}, {1.3, 2}, {1.4, 3}, {2.1, 5}, {2.2, 0}, {2.3, 5}} << same
            << 0.0 << 10.0
            << QVector<QPointF>{{1.1, 3}, {1.2, 8}, {1.3, 2}, {1.4, 3}, {2.1, 5}, {2.2, 0}, {2.3, 5}};
        QTest::newRow("two columns, reduced")
            << QVector<QPointF>{{1.1, 3}, {1.2, 8}, {1.3, 5}, {1.4, 2}, {1.5, 4}, {1.6, 3},
                                {2.1, 5}, {2.2, 6}, {2.3, 0}, {2.4, 1}, {2.5, 9}, {2.6, 5}}
            << same << 0.0 << 10.0 << QVector<QPointF>{{1.1, 3}, {1.2, 8}, {1.4, 2}, {1.6, 3},
                                                       {2.1, 5}, {2.3, 0}, {2.5, 9}, {2.6, 5}};
        // The plot's transform: y grows downwards, so the highest value lies
        // on the column's top pixel; a thousand samples over four columns.
        QVector<QPointF> dense;
        for (int i = 0; i < 1000; ++i) {
            // Sample 600 lies at x = 2.4, which the transform puts at device x 12.4 and y 100 - 50
            // = 50; every other sample has y 0, 1 or 2, device y 100, 99 or 98.
            dense.append(QPointF(i / 250.0, i == 600 ? 50 : i % 3));
        }
        // Traced for column 10 (samples 0 to 249): the first is sample 0 at device y 100, the top
        // pixel 98 first comes at sample 2, and the last, sample 249 with 249 % 3 = 0, is back at
        // 100; the view 10..14 covers all four columns, so no outside neighbours appear.
        QTest::newRow("dense samples, a spike kept")
            << dense << QTransform(1, 0, 0, -1, 10, 100) << 10.0 << 14.0
            << QVector<QPointF>{{10, 100},
                                {10 + 2 / 250.0, 98},
                                {10 + 249 / 250.0, 100},
                                {11, 99},
                                {11 + 1 / 250.0, 98},
                                {11 + 2 / 250.0, 100},
                                {11 + 249 / 250.0, 99},
                                {12, 98},
                                {12 + 1 / 250.0, 100},
                                {12 + 100 / 250.0, 50},
                                {12 + 249 / 250.0, 98},
                                {13, 100},
                                {13 + 2 / 250.0, 98},
                                {13 + 249 / 250.0, 100}};
        // At 300 pixels per unit every sample is in view and alone in its column, so all four are
        // kept.
        QTest::newRow("zoomed: a sample spans many pixels")
            << QVector<QPointF>{{0, 1}, {1, 2}, {2, 3}, {3, 4}} << QTransform::fromScale(300, 1) << 0.0
            << 1000.0 << QVector<QPointF>{{0, 1}, {300, 2}, {600, 3}, {900, 4}};
        // The view 1100..1900 holds no sample; only the neighbours at device x 1000 and 2000
        // remain, enough to draw the line across it.
        QTest::newRow("zoomed: view between two samples")
            << QVector<QPointF>{{0, 1}, {1, 2}, {2, 3}, {3, 4}} << QTransform::fromScale(1000, 1) << 1100.0
            << 1900.0 << QVector<QPointF>{{1000, 2}, {2000, 3}};
        // The view 40..50 holds samples 40 to 49; with one neighbour a side, 39 and 50, that is
        // mid(39, 12).
        QTest::newRow("view inside: one neighbour a side")
            << hundred << same << 40.0 << 50.0 << hundred.mid(39, 12);
        // Shifting by -30 brings samples 30 to 39 into the view 0..10; with neighbours 29 and 40
        // the expected points are mid(29, 12), compared in device coordinates.
        QTest::newRow("view moved by the transform")
            << hundred << QTransform::fromTranslate(-30, 0) << 0.0 << 10.0
            << QVector<QPointF>(QTransform::fromTranslate(-30, 0).map(QPolygonF(hundred.mid(29, 12))));
        // Past the last sample only the nearest one, sample 99, is kept; before the first, only
        // sample 0.
        QTest::newRow("view after the last sample")
            << hundred << same << 200.0 << 300.0 << hundred.mid(99, 1);
        QTest::newRow("view before the first sample")
            << hundred << same << -300.0 << -200.0 << hundred.mid(0, 1);
        QTest::newRow("undrawable samples left out")
            << QVector<QPointF>{{0.5, 1}, {1.5, nan}, {2.5, inf}, {3.5, -inf}, {4.5, 4}} << same << 0.0
            << 10.0 << QVector<QPointF>{{0.5, 1}, {4.5, 4}};
        // In the view 3..5 the inner samples are 3.5 and 4.5; the left neighbour 2.5 is NaN, so
        // 1.5 stands in, and the right neighbour 5.5 is infinite, so 6.5 does.
        QTest::newRow("an undrawable neighbour: the next one out")
            << QVector<QPointF>{{0.5, 1}, {1.5, 2}, {2.5, nan}, {3.5, 4}, {4.5, 5}, {5.5, inf}, {6.5, 7}}
            << same << 3.0 << 5.0 << QVector<QPointF>{{1.5, 2}, {3.5, 4}, {4.5, 5}, {6.5, 7}};
        // Times that fall back, or are no number, cannot be searched: every
        // sample is drawn in its order, columns reduced as they come.
        QTest::newRow("x falling back: every sample")
            << QVector<QPointF>{{50.5, 1}, {0.5, 2}, {0.6, 9}, {0.7, 3}, {0.8, 2}, {90.5, 4}} << same << 0.0
            << 10.0 << QVector<QPointF>{{50.5, 1}, {0.5, 2}, {0.6, 9}, {0.8, 2}, {90.5, 4}};
        // In the falling-back row, column 0 keeps 0.5 (first and lowest), 0.6 (highest) and 0.8
        // (last) and drops 0.7, while 50.5 and 90.5 far outside the view stay; here the sample
        // whose x is NaN is dropped and 50.5 and 99.5 stay.
        QTest::newRow("x not a number: every other sample")
            << QVector<QPointF>{{0.5, 1}, {nan, 2}, {50.5, 3}, {99.5, 4}} << same << 0.0 << 10.0
            << QVector<QPointF>{{0.5, 1}, {50.5, 3}, {99.5, 4}};
    }
    void visibleLineKeepsEachColumnsExtremes() {
        QFETCH(QVector<QPointF>, points);
        QFETCH(QTransform, toDevice);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(QVector<QPointF>, expected);
        // The row's own ascendingX verdict is passed along, so rows with falling or NaN times take
        // the every-sample path.
        const QPolygonF line = visibleLine(points, toDevice, left, right, ascendingX(points));
        QCOMPARE(QVector<QPointF>(line), expected);
    }

    void ascendingXOnlyForFiniteTimesThatNeverFallBack_data() {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<bool>("ascending");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("empty") << QVector<QPointF>{} << true;
        // Only x is judged: a NaN y does not stop a rising series from counting as ascending and
        // equal times do not count as falling back, while a NaN or infinite time does.
        QTest::newRow("rising") << QVector<QPointF>{{0, 5}, {0.5, nan}, {7, 1}} << true;
        QTest::newRow("repeated times") << QVector<QPointF>{{1, 5}, {1, 6}, {2, 1}} << true;
        QTest::newRow("falling back") << QVector<QPointF>{{1, 5}, {3, 6}, {2, 1}} << false;
        QTest::newRow("not a number") << QVector<QPointF>{{1, 5}, {nan, 6}, {2, 1}} << false;
        QTest::newRow("infinite") << QVector<QPointF>{{1, 5}, {2, 6}, {inf, 1}} << false;
    }
    void ascendingXOnlyForFiniteTimesThatNeverFallBack() {
        QFETCH(QVector<QPointF>, points);
        QFETCH(bool, ascending);
        QCOMPARE(ascendingX(points), ascending);
    }

    // A line with more points than pixel columns is drawn as segments: a
    // column's span from its lowest to its highest point stands for the
    // segments inside the column; the steps between columns stay.
    void columnSegmentsSpanEachColumn_data() {
        QTest::addColumn<QVector<QPointF>>("line");
        QTest::addColumn<QVector<QLineF>>("segments");
        QTest::newRow("empty") << QVector<QPointF>{} << QVector<QLineF>{};
        QTest::newRow("a point a column: the line's segments")
            << QVector<QPointF>{{0.5, 1}, {1.5, 4}, {2.5, 3}}
            << QVector<QLineF>{{0.5, 1, 1.5, 4}, {1.5, 4, 2.5, 3}};
        // With two points in a column the span between them is the line's own segment, so nothing
        // is dropped.
        QTest::newRow("two points in a column")
            << QVector<QPointF>{{0.5, 1}, {1.2, 4}, {1.8, 3}, {2.5, 3}}
            << QVector<QLineF>{{0.5, 1, 1.2, 4}, {1.2, 4, 1.8, 3}, {1.8, 3, 2.5, 3}};
        // Column 1 holds 5, 2, 9, 6: the step into it ends at its first point, one segment runs
        // from the lowest (2) to the highest (9), and the step out leaves from its last point (6);
        // the segments between are dropped.
        QTest::newRow("lowest before highest")
            << QVector<QPointF>{{0.5, 1}, {1.1, 5}, {1.2, 2}, {1.3, 9}, {1.4, 6}, {2.5, 3}}
            << QVector<QLineF>{{0.5, 1, 1.1, 5}, {1.2, 2, 1.3, 9}, {1.4, 6, 2.5, 3}};
        // With the highest first and the lowest last, the span runs from 9 down to 1 and the
        // middle point 5 disappears.
        QTest::newRow("highest first, lowest last")
            << QVector<QPointF>{{1.1, 9}, {1.2, 5}, {1.3, 1}, {2.5, 3}}
            << QVector<QLineF>{{1.1, 9, 1.3, 1}, {1.3, 1, 2.5, 3}};
    }
    void columnSegmentsSpanEachColumn() {
        QFETCH(QVector<QPointF>, line);
        QFETCH(QVector<QLineF>, segments);
        QCOMPARE(columnSegments(QPolygonF(line)), segments);
    }

    // Pieces climb about the budget within the plot's rows, what lies
    // above or below them not counted, and overlap by one segment.
    void linePiecesOverlapByASegment_data() {
        QTest::addColumn<QVector<QPointF>>("line");
        QTest::addColumn<QVector<QPolygonF>>("pieces");
        // Each zigzag segment climbs 10 rows, the whole height of the rows 0..10 that every row
        // here passes to linePieces with a budget of 25.
        const QVector<QPointF> zigzag{{0, 0}, {1, 10}, {2, 0}, {3, 10}, {4, 0}};
        // Even an empty line yields one piece, an empty one.
        QTest::newRow("empty") << QVector<QPointF>{} << QVector<QPolygonF>{QPolygonF()};
        QTest::newRow("one point") << QVector<QPointF>{{1, 1}} << QVector<QPolygonF>{QPolygonF({{1, 1}})};
        QTest::newRow("within the budget")
            << zigzag.mid(0, 3) << QVector<QPolygonF>{QPolygonF(zigzag.mid(0, 3))};
        // The first piece stops after its third segment, at point 3, having climbed 30 against the
        // budget of 25; the next begins at point 2, repeating that last segment.
        QTest::newRow("past the budget")
            << zigzag << QVector<QPolygonF>{QPolygonF(zigzag.mid(0, 4)), QPolygonF(zigzag.mid(2, 3))};
        // Climbs below row 0 or above row 10 are not counted: the first two segments count 0 and
        // the next three 10 each, so the first piece ends at point 5 and the second repeats the
        // segment from point 4.
        QTest::newRow("outside the rows not counted")
            << QVector<QPointF>{{0, -50}, {1, 0}, {2, -50}, {3, 10}, {4, 0}, {5, 10}, {6, 60}}
            << QVector<QPolygonF>{QPolygonF({{0, -50}, {1, 0}, {2, -50}, {3, 10}, {4, 0}, {5, 10}}),
                                  QPolygonF({{4, 0}, {5, 10}, {6, 60}})};
        QTest::newRow("a segment longer than the budget alone")
            << QVector<QPointF>{{0, 0}, {1, 10}, {2, 10}}
            << QVector<QPolygonF>{QPolygonF({{0, 0}, {1, 10}, {2, 10}})};
    }
    void linePiecesOverlapByASegment() {
        QFETCH(QVector<QPointF>, line);
        QFETCH(QVector<QPolygonF>, pieces);
        QCOMPARE(linePieces(QPolygonF(line), 0, 10, 25), pieces);
    }

    // The reduced line, drawn as the plot draws it, paints the picture the
    // whole line paints, but for the shading of the line's edge pixels: a
    // noisy run of 40,000 samples with spikes over a 600 px plot, unzoomed
    // and zoomed 20 times with a spike just outside the view (column
    // segments), zoomed 100 times (pieces), 400 times (one piece), and a
    // smooth line. Every pixel one picture draws at least half dark lies
    // next to a pixel the other draws at all.
    void visibleLinePaintsWhatTheWholeLinePaints_data() {
        QTest::addColumn<bool>("noisy");
        QTest::addColumn<QTransform>("toDevice");
        // The scale zoom * 600 / 40000 spreads the 40,000 samples over the 600 px plot at zoom 1
        // and moves data x = left to device x 0; y is flipped about 200, the plot's height.
        const auto zoomed = [](double zoom, double left) {
            return QTransform(zoom * 600 / 40000, 0, 0, -1, -left * zoom * 600 / 40000, 200);
        };
        QTest::newRow("unzoomed") << true << zoomed(1, 0);
        // At zoom 20 the view covers 2,000 samples from 9999.5; the spike of sample 9998 (2 ×
        // 4999) lies just left of it.
        QTest::newRow("zoomed 20 times") << true << zoomed(20, 9999.5);
        QTest::newRow("zoomed 100 times") << true << zoomed(100, 20000);
        // At zoom 400 the view holds 100 samples from 24950, among them the spike of sample 24995
        // (5 × 4999).
        QTest::newRow("zoomed 400 times") << true << zoomed(400, 24950);
        QTest::newRow("smooth, zoomed 100 times") << false << zoomed(100, 20000);
    }
    void visibleLinePaintsWhatTheWholeLinePaints() {
        QFETCH(bool, noisy);
        QFETCH(QTransform, toDevice);
        QVector<QPointF> points;
        // A fixed-seed linear congruential generator makes the noise the same on every run, so a
        // failing picture can be reproduced.
        unsigned state = 7;
        for (int i = 0; i < 40000; ++i) {
            state = state * 1103515245u + 12345u;
            const double spike = i % 4999 == 0 ? 60 : 0;
            // Bits 16 and up of the state give 0 to 29 units of noise, and every 4999th sample
            // jumps 60 more; the smooth row has neither.
            const double noise = noisy ? (state >> 16) % 30 + spike : 0;
            points.append(QPointF(i, 100 + 40 * std::sin(i / 300.0) + noise));
        }
        const QRect plot(0, 0, 600, 200);
        const auto paint = [&plot](const std::function<void(QPainter&)>& draw) {
            QImage image(plot.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(Qt::black);
            pen.setWidth(2);
            painter.setPen(pen);
            draw(painter);
            return image;
        };
        const QImage whole =
            paint([&](QPainter& painter) { painter.drawPolyline(toDevice.map(QPolygonF(points))); });
        // As the plot asks: its width and a pen's width either side.
        const QImage reduced = paint([&](QPainter& painter) {
            // The last argument says the samples ascend, which holds since sample i lies at x = i.
            drawVisibleLine(painter, visibleLine(points, toDevice, -2, 602, true), plot);
        });
        // Returns the first pixel of drawn that is at least half dark (grey below 128) with no
        // pixel of the other picture touched at all (grey below 255) in its 3 × 3 neighbourhood,
        // or an empty string when there is none.
        const auto strayPixel = [](const QImage& drawn, const QImage& other) {
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    if (qGray(drawn.pixel(x, y)) >= 128) {
                        continue;
                    }
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy) {
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const QPoint at(x + dx, y + dy);
                            near = other.rect().contains(at) && qGray(other.pixel(at)) < 255;
                        }
                    }
                    if (!near) {
                        return QString("%1,%2").arg(x).arg(y);
                    }
                }
            }
            return QString();
        };
        // Checking both ways catches the reduced line both losing something the whole line shows
        // and adding something it does not.
        QCOMPARE(strayPixel(whole, reduced), QString());
        QCOMPARE(strayPixel(reduced, whole), QString());
    }

    void domainRowAloneSetsTheXTitleAndTheDefaultRange() {
        ChartWidget widget;
        widget.resize(400, 300);
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        tfw::Chart chart;
        // Only the domain has a name; the chart has no value series.
        chart.domain.name = "Time";
        served.cursor->setChart(chart);
        widget.grab();

        const ChartPlot& plot = widget.chartPlot();
        QCOMPARE(plot.xTitle(), QString("Time"));
        QVERIFY(plot.seriesList().isEmpty());
        const QRect area = plot.plotRect();
        // With no series the default range is x 0..10 and y -1..11; the plot spans width pixels
        // from its left, so x 10 maps one past rect().right() and y 11 one above top().
        QCOMPARE(plot.dataTransform().map(QPointF(0, -1)), QPointF(area.left(), area.bottom()));
        QCOMPARE(plot.dataTransform().map(QPointF(10, 11)), QPointF(area.right() + 1, area.top() - 1));
    }

    // The axis names are stored with the result in English; the reader sees
    // them in the program's language, a name the dictionary lacks as it is.
    void axisTitlesAreShownInTheChosenLanguage() {
        useProgramResources();
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        ChartWidget widget;
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        tfw::Chart chart = fpsChart(1);
        chart.domain.name = "Time (s)";
        served.cursor->setChart(chart);
        // The language goes back to English only after setChart; the German title expected below
        // shows that the titles keep the language in force when the chart arrived.
        QtUI::Dictionary::instance()->setLanguage("en_US");

        QCOMPARE(widget.chartPlot().xTitle(), QString("Zeit (s)"));
        QCOMPARE(widget.chartPlot().yTitle(), QString("FPS"));
    }

    void repeatedResetsDoNotPileUpSeries() {
        ChartWidget widget;
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        // The same two-series chart is set twice and the cursor set again; each time the series
        // must replace the ones before, not add to them.
        served.cursor->setChart(fpsChart(2));
        served.cursor->setChart(fpsChart(2));
        widget.setCursor(served.handle);

        const ChartPlot& plot = widget.chartPlot();
        QCOMPARE(plot.seriesList().size(), 2);
        QCOMPARE(plot.seriesList()[1].name, QString("run 1"));
        QCOMPARE(plot.seriesList()[1].points, (QVector<QPointF>{{0, 60}, {1, 59}, {2, 61}, {3, 59}}));
        QCOMPARE(plot.yTitle(), QString("FPS"));
    }

    void seriesTakeThePaletteInTurnAndStackTheirLegend() {
        ChartWidget widget;
        widget.resize(500, 300);
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        served.cursor->setChart(fpsChart(4));
        const QImage image = widget.grab().toImage();

        // The fourth series gets the first colour again, so the palette repeats after three.
        const QColor palette[] = {QColor("#4699b8"), QColor("#8bab4d"), QColor("#e4902e"), QColor("#4699b8")};
        const QRect area = widget.chartPlot().plotRect();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(widget.chartPlot().seriesList()[i].colour, palette[i]);
            // Legend rows are 20 px apart starting 10 px below the plot's top, and each box begins
            // 2 px into its row.
            const int boxTop = area.top() + 10 + 20 * i + 2;
            // The swatch fills the box two pixels in from its grey border.
            QCOMPARE(image.pixelColor(area.right() - 110, boxTop + 8), palette[i]);
            // x right - 120 hits the box's grey border and right - 119, one row below the box top,
            // the white gap just inside it.
            QCOMPARE(image.pixelColor(area.right() - 120, boxTop + 8), QColor(Qt::gray));
            QCOMPARE(image.pixelColor(area.right() - 119, boxTop + 1), QColor(Qt::white));
        }
    }

    void tickStepsAndDecimals_data() {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");

        // niceStep gives the smallest 1, 2 or 5 times a power of ten not below the minimum (0.3
        // gives 0.5, 6 gives 10, 0.002 stays), and decimalsFor the decimals that step needs: 0.5
        // one, 0.05 two, 5 none.
        QTest::newRow("0.3 per tick") << 0.3 << 0.5 << 1;
        QTest::newRow("0.7 per tick") << 0.7 << 1.0 << 1;
        QTest::newRow("3 per tick") << 3.0 << 5.0 << 0;
        QTest::newRow("6 per tick") << 6.0 << 10.0 << 0;
        QTest::newRow("0.04 per tick") << 0.04 << 0.05 << 2;
        QTest::newRow("0.002 per tick") << 0.002 << 0.002 << 3;
        QTest::newRow("1.5 per tick") << 1.5 << 2.0 << 0;
        QTest::newRow("0.15 per tick") << 0.15 << 0.2 << 1;
        QTest::newRow("4000 per tick") << 4000.0 << 5000.0 << 0;
    }
    void tickStepsAndDecimals() {
        QFETCH(double, minimum);
        QFETCH(double, step);
        QFETCH(int, decimals);
        QCOMPARE(ChartPlot::niceStep(minimum), step);
        QCOMPARE(ChartPlot::decimalsFor(step), decimals);
    }

    void largestTickStepsBelow_data() {
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        // niceStepBelow gives the largest such step not above the maximum: 9.9 gives 5, 0.0333
        // gives 0.02, and an exact 0.05 or 1000 stays as it is.
        QTest::newRow("2.6") << 2.6 << 2.0;
        QTest::newRow("9.9") << 9.9 << 5.0;
        QTest::newRow("1.9") << 1.9 << 1.0;
        QTest::newRow("0.05 exactly") << 0.05 << 0.05;
        QTest::newRow("0.0333") << 0.0333 << 0.02;
        QTest::newRow("1000") << 1000.0 << 1000.0;
    }
    void largestTickStepsBelow() {
        QFETCH(double, maximum);
        QFETCH(double, step);
        QCOMPARE(ChartPlot::niceStepBelow(maximum), step);
    }

    void labelsNeverShowANegativeZero() {
        // Small negatives that print as zero must lose their minus sign at any number of decimals,
        // while -0.12 at one decimal keeps it.
        QCOMPARE(ChartPlot::formatLabel(-0.00001, 1), QString("0.0"));
        QCOMPARE(ChartPlot::formatLabel(-0.00001, 0), QString("0"));
        QCOMPARE(ChartPlot::formatLabel(-0.09, 1), QString("0.0"));
        QCOMPARE(ChartPlot::formatLabel(-0.12, 1), QString("-0.1"));
        QCOMPARE(ChartPlot::formatLabel(12.25, 2), QString("12.25"));
    }

    void zoomStaysBetweenOneAndAHundred() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        // The x factor 1000 is held at the upper limit 100 while y takes 3; a further factor 1000
        // on y also stops at 100.
        plot.zoom(QPointF(200, 100), 1000, 3);
        QCOMPARE(plot.viewTransform().m11(), 100.0);
        QCOMPARE(plot.viewTransform().m22(), 3.0);
        plot.zoom(QPointF(200, 100), 1000, 1000);
        QCOMPARE(plot.viewTransform().m22(), 100.0);

        // Zooming out below 1 ends at the identity, offsets reset too, as an unzoomed view cannot
        // be panned.
        plot.zoom(QPointF(200, 100), 1e-6, 1e-6);
        QCOMPARE(plot.viewTransform(), QTransform());
    }

    void zoomKeepsThePointUnderTheMouse() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        const QRect area = plot.plotRect();
        const QPointF mouse(area.left() + 100, area.bottom() - 50);
        // The data point under the mouse before the zoom; after zooming and repainting it must map
        // to the same pixel within 1e-6.
        const QPointF underMouse = plot.dataTransform().inverted().map(mouse);
        plot.zoom(mouse, 2, 4);
        plot.paint();
        const QPointF after = plot.dataTransform().map(underMouse);
        QVERIFY(std::abs(after.x() - mouse.x()) < 1e-6);
        QVERIFY(std::abs(after.y() - mouse.y()) < 1e-6);
    }

    void panStopsAtTheEdgesOfTheData_data() {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("offsetY");

        // Zoomed twice from the bottom-left corner: the view may move one plot
        // width left and one plot height down, and no further.
        QTest::newRow("inside") << -50.0 << 20.0 << -50.0 << 20.0;
        // Zoomed twice about the bottom-left, the content is two plot sizes wide and tall, so the
        // offset may run from 0 to minus one width in x and from 0 to plus one height in y; huge
        // moves stop there, moves the other way stop at 0.
        QTest::newRow("past the far end") << -1e4 << 1e4 << -1.0 << 1.0;
        QTest::newRow("past the start") << 1e4 << -1e4 << 0.0 << 0.0;
    }
    void panStopsAtTheEdgesOfTheData() {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, offsetX);
        QFETCH(double, offsetY);
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        plot.zoom(QPointF(plot.plotRect().left(), plot.plotRect().bottom()), 2, 2);
        plot.pan(dx, dy);
        // Whole-range offsets are given as -1 and 1 plot sizes.
        const double expectX = std::abs(offsetX) == 1.0 ? offsetX * painted.width() : offsetX;
        const double expectY = std::abs(offsetY) == 1.0 ? offsetY * painted.height() : offsetY;
        QCOMPARE(plot.viewTransform().dx(), expectX);
        QCOMPARE(plot.viewTransform().dy(), expectY);
    }

    void unzoomedViewCannotPan() {
        PaintedPlot painted;
        // Unzoomed, the allowed offset range is zero both ways, so any pan leaves the identity.
        painted.plot.pan(-30, 40);
        QCOMPARE(painted.plot.viewTransform(), QTransform());
    }

    void wheelModifiersChooseTheAxes_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("zoomsX");
        QTest::addColumn<bool>("zoomsY");

        // A plain wheel zooms both axes, Shift only y, Control only x, and both modifiers together
        // act as none.
        QTest::newRow("none") << int(Qt::NoModifier) << true << true;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << false << true;
        QTest::newRow("Control") << int(Qt::ControlModifier) << true << false;
        QTest::newRow("Shift and Control") << int(Qt::ShiftModifier | Qt::ControlModifier) << true << true;
    }
    void wheelModifiersChooseTheAxes() {
        QFETCH(int, modifiers);
        QFETCH(bool, zoomsX);
        QFETCH(bool, zoomsY);
        ChartWidget widget;
        widget.resize(400, 300);
        // grab() paints the widget once, so the plot rectangle is known before the wheel event
        // arrives.
        widget.grab();
        sendWheel(widget, QPoint(200, 150), 120, Qt::KeyboardModifiers(modifiers));
        // One 120-unit notch scales by 2^0.12, about 1.087.
        const double notch = std::pow(2.0, 0.12);
        QCOMPARE(widget.chartPlot().viewTransform().m11(), zoomsX ? notch : 1.0);
        QCOMPARE(widget.chartPlot().viewTransform().m22(), zoomsY ? notch : 1.0);
    }

    void draggingPansByTheMouseMovement() {
        ChartWidget widget;
        widget.resize(400, 300);
        widget.grab();
        const QRect area = widget.chartPlot().plotRect();
        // Five notches zoom both axes by 2^0.6 about the bottom-left corner.
        sendWheel(widget, QPoint(area.left(), area.bottom()), 600, Qt::NoModifier);
        // The press at (200, 100) and moves to (170, 110) and (150, 125) add up to -50 in x and
        // +25 in y, which the offset follows exactly because the zoom about the bottom-left left
        // room in both directions.
        sendMouse(widget, QEvent::MouseButtonPress, QPoint(200, 100));
        sendMouse(widget, QEvent::MouseMove, QPoint(170, 110));
        sendMouse(widget, QEvent::MouseMove, QPoint(150, 125));
        QCOMPARE(widget.chartPlot().viewTransform().dx(), -50.0);
        QCOMPARE(widget.chartPlot().viewTransform().dy(), 25.0);
    }

    // Wheel notches and drag moves that arrive faster than the screen
    // shows them move the view each, and are drawn once together: a paint
    // each kept a long chart's window busy for seconds after the hand
    // stopped.
    void aBurstOfInputIsDrawnOnce() {
        CountingChartWidget widget;
        widget.resize(400, 300);
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        served.cursor->setChart(fpsChart(1));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Waits for the first paint and 50 ms more, so paints caused by showing are over before
        // the count is reset.
        QTRY_VERIFY(widget.paints > 0);
        QTest::qWait(50);
        const QRect area = widget.chartPlot().plotRect();
        const QPoint corner(area.left(), area.bottom());
        widget.paints = 0;

        // All 30 wheel events and 31 mouse events are posted before the event loop runs, so they
        // reach the widget as one burst.
        const int notches = 30;
        for (int i = 0; i < notches; ++i) {
            postWheel(widget, corner, 120);
        }
        postMouse(widget, QEvent::MouseButtonPress, QPoint(200, 100));
        for (int i = 1; i <= notches; ++i) {
            postMouse(widget, QEvent::MouseMove, QPoint(200 - i, 100 + i));
        }
        QTRY_VERIFY(widget.paints > 0);
        QTest::qWait(50);

        // Thirty notches give 2^(0.12 × 30) = 2^3.6 in x and 30 moves of (-1, +1) an offset of
        // (-30, +30), all shown by one paint.
        QCOMPARE(widget.paints, 1);
        const double zoomed = std::pow(2.0, 0.12 * notches);
        QVERIFY(std::abs(widget.chartPlot().viewTransform().m11() - zoomed) < 1e-9);
        QCOMPARE(widget.chartPlot().viewTransform().dx(), -double(notches));
        QCOMPARE(widget.chartPlot().viewTransform().dy(), double(notches));
    }

    // A window made narrower, wider, lower or so small that the plot has
    // no room keeps the data that were in view: 40 notches at an end of a
    // run of 0..1000 s, then each size in turn. A view kept in pixels of
    // the old plot showed 1256-1290 s after the window narrowed.
    void aResizeKeepsTheDataInView_data() {
        QTest::addColumn<bool>("rightEnd");
        QTest::addColumn<QList<QSize>>("sizes");
        const QList<QSize> narrowerThenWider{QSize(900, 500), QSize(1800, 500)};
        QTest::newRow("left end, narrower then wider") << false << narrowerThenWider;
        QTest::newRow("right end, narrower then wider") << true << narrowerThenWider;
        QTest::newRow("right end, lower then higher")
            << true << QList<QSize>{QSize(1400, 250), QSize(1400, 800)};
        QTest::newRow("right end, through a plot with no room")
            << true << QList<QSize>{QSize(60, 40), QSize(1400, 500)};
    }
    void aResizeKeepsTheDataInView() {
        QFETCH(bool, rightEnd);
        QFETCH(QList<QSize>, sizes);
        QVector<QPointF> points;
        // 100,000 samples 0.01 s apart give a run from 0 to 999.99 s.
        for (int i = 0; i < 100000; ++i) {
            points.append(QPointF(i / 100.0, 60 + 20 * std::sin(i / 500.0)));
        }
        ChartWidget widget;
        widget.addSeries(points, "FPS");
        widget.resize(1400, 500);
        widget.grab();
        const ChartPlot& plot = widget.chartPlot();
        // The data range between a painted plot's bottom-left and top-right
        // corners.
        const auto inView = [&plot]() {
            // The data rectangle between the bottom-left pixel and the point one plot width right
            // and one height up; its top() is the lower data value, as data y grows upward.
            const QRect area = plot.plotRect();
            const QTransform toData = plot.dataTransform().inverted();
            return QRectF(toData.map(QPointF(area.left(), area.bottom())),
                          toData.map(QPointF(area.left() + area.width(), area.bottom() - area.height())));
        };
        const QRectF whole = inView();
        const QRect area = plot.plotRect();
        // The right end zooms about the plot's top-right, the left end about its bottom-left, so
        // the view sits against one end of the data.
        const QPoint end = rightEnd ? QPoint(area.left() + area.width(), area.top()) : area.bottomLeft();
        // 40 notches scale by 2^4.8, about 28, hence the check that the zoomed view is under a
        // twentieth of the whole.
        for (int i = 0; i < 40; ++i) {
            sendWheel(widget, end, 120, Qt::NoModifier);
        }
        widget.grab();
        const QRectF zoomed = inView();
        QVERIFY(zoomed.width() < whole.width() / 20);

        const auto text = [](const QRectF& range) {
            return QString("x %1..%2, y %3..%4")
                .arg(range.left())
                .arg(range.right())
                .arg(range.top())
                .arg(range.bottom());
        };
        // Equality within a billionth of the whole span on that axis, as the view is recomputed in
        // floating point on every resize.
        const auto near = [](double a, double b, double unit) { return std::abs(a - b) <= 1e-9 * unit; };
        for (const QSize& size : sizes) {
            widget.resize(size);
            widget.grab();
            // A plot with no width or height has no data rectangle to check; the next size must
            // still bring back the zoomed view.
            if (plot.plotRect().width() <= 0 || plot.plotRect().height() <= 0) {
                continue;
            }
            const QRectF shown = inView();
            const QString message = QString("%1x%2: %3 in view, data %4, zoomed %5")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(text(shown), text(whole), text(zoomed));
            // First the view must stay within the data; then it must be the very range that was in
            // view before any resize.
            QVERIFY2(shown.left() >= whole.left() - 1e-9 * whole.width() &&
                         shown.right() <= whole.right() + 1e-9 * whole.width() &&
                         shown.top() >= whole.top() - 1e-9 * std::abs(whole.height()) &&
                         shown.bottom() <= whole.bottom() + 1e-9 * std::abs(whole.height()),
                     qPrintable(message));
            QVERIFY2(near(shown.left(), zoomed.left(), whole.width()) &&
                         near(shown.right(), zoomed.right(), whole.width()) &&
                         near(shown.top(), zoomed.top(), std::abs(whole.height())) &&
                         near(shown.bottom(), zoomed.bottom(), std::abs(whole.height())),
                     qPrintable(message));
        }
    }

    // Unzoomed, the highest point of every series lies below the legend,
    // unless the plot is so low that the legend would leave the data less
    // than half of it; zoomed or dragged, a line passes under the legend's
    // white plate.
    void linesStayClearOfTheLegend_data() {
        QTest::addColumn<int>("seriesCount");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("clear");
        QTest::newRow("one series") << 1 << QSize(400, 300) << true;
        QTest::newRow("three series") << 3 << QSize(500, 300) << true;
        QTest::newRow("three series, low plot") << 3 << QSize(800, 160) << false;
    }
    void linesStayClearOfTheLegend() {
        QFETCH(int, seriesCount);
        QFETCH(QSize, size);
        QFETCH(bool, clear);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        ChartPlot plot(&image);
        for (int i = 0; i < seriesCount; ++i) {
            // Every series peaks at 100 at x 5, and their ends differ by i so that each is its own
            // line.
            plot.addSeries({{0, 0.0 + i}, {5, 100}, {10, 50.0 - i}}, QString("run %1").arg(i));
        }
        plot.paint();
        const QRect area = plot.plotRect();
        // The legend ends 10 px below the plot's top plus 20 px for each series.
        const int legendBottom = area.top() + 10 + 20 * seriesCount;
        const double highest = plot.dataTransform().map(QPointF(5, 100)).y();
        // Device y grows downward, so the peak is clear of the legend when its y is at or below
        // legendBottom; the 160 px row expects it not to be.
        QCOMPARE(highest >= legendBottom - 1e-6, clear);
        // Still a good part of the height for the data.
        QVERIFY(plot.dataTransform().map(QPointF(0, 0)).y() - highest > 0.4 * area.height());
    }
    void aZoomedLinePassesUnderTheLegend() {
        QImage image(400, 300, QImage::Format_ARGB32);
        ChartPlot plot(&image);
        plot.addSeries({{0, 0}, {10, 10}}, "range");
        plot.addSeries({{0, 5}, {10, 5}}, "flat");
        plot.paint();
        const QRect area = plot.plotRect();
        // The flat line's value that a twofold zoom about the bottom puts
        // 20 pixels below the top, in the legend's band.
        const double lineY = area.bottom() - (area.bottom() - area.top() - 20) / 2.0;
        const double value = plot.dataTransform().inverted().map(QPointF(area.left(), lineY)).y();
        plot.clearSeries();
        plot.addSeries({{0, 0}, {10, 10}}, "range");
        // The second series keeps the palette's second colour though its name is empty.
        plot.addSeries({{0, value}, {10, value}}, "");
        plot.zoom(QPointF(area.left(), area.bottom()), 1, 2);
        image.fill(Qt::white);
        plot.paint();
        const QColor flat("#8bab4d");
        // Left of the legend the flat line shows; at the right, under the legend, the plate covers
        // it white.
        QCOMPARE(image.pixelColor(area.left() + 40, area.top() + 20), flat);
        QCOMPARE(image.pixelColor(area.right() - 10, area.top() + 20), QColor(Qt::white));
    }

    // A run of one or two frames: the samples lie inside the drawn ranges,
    // times never run below zero, and a plot 120 px high labels at least
    // three ticks on each axis, in a CJK font too, whose figures are wider
    // and taller.
    void shortRunsDrawInsideLabelledRanges_data() {
        QTest::addColumn<Values>("times");
        QTest::addColumn<Values>("fps");
        QTest::addColumn<QString>("family");
        // Every case runs once in the default font and once in a CJK family; an empty family
        // stands for the default.
        for (const QString family : {QString(), QString("Noto Sans CJK JP")}) {
            const QString font = family.isEmpty() ? QString("default font") : family;
            QTest::addRow("one sample, %s", qPrintable(font)) << Values{0.1} << Values{8.3} << family;
            QTest::addRow("one sample at zero, %s", qPrintable(font)) << Values{0} << Values{60} << family;
            QTest::addRow("two samples, %s", qPrintable(font))
                << Values{0.1, 0.2} << Values{12, 19} << family;
            QTest::addRow("many samples, %s", qPrintable(font))
                << Values{0.1, 0.2, 0.3, 0.4, 0.5, 0.6} << Values{12, 19, 13, 17, 18, 12.5} << family;
        }
    }
    void shortRunsDrawInsideLabelledRanges() {
        QFETCH(Values, times);
        QFETCH(Values, fps);
        QFETCH(QString, family);
        ChartWidget widget;
        if (!family.isEmpty()) {
            QFont font = widget.font();
            font.setFamily(family);
            widget.setFont(font);
        }
        // The plot leaves 49 px of the height to the margins and the time
        // axis.
        widget.resize(600, 120 + 49);
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        tfw::Chart chart;
        chart.sample_axis = "FPS";
        chart.domain = samples("Time", times);
        chart.values.push_back(samples("FPS", fps));
        served.cursor->setChart(chart);
        const QImage image = widget.grab().toImage();

        const ChartPlot& plot = widget.chartPlot();
        const QRect area = plot.plotRect();
        // The 49 px leave exactly 120 for the plot, the height at which three ticks per axis must
        // still fit.
        QCOMPARE(area.height(), 120);
        const QTransform toData = plot.dataTransform().inverted();
        const QPointF lowest = toData.map(QPointF(area.left(), area.bottom()));
        // The data range spans the plot's width and height from its
        // bottom-left pixel.
        const QPointF highest =
            toData.map(QPointF(area.left() + area.width(), area.bottom() - area.height()));
        // A run starting at time 0 must still not start the time axis below zero.
        QVERIFY2(lowest.x() > -1e-9, qPrintable(QString("time axis from %1").arg(lowest.x())));
        for (size_t i = 0; i < times.size(); ++i) {
            QVERIFY(times[i] >= lowest.x() && times[i] <= highest.x());
            // Strict bounds on y keep every sample off the plot's top and bottom edges; x may lie
            // on the range's ends.
            QVERIFY(fps[i] > lowest.y() && fps[i] < highest.y());
        }
        QVERIFY2(plot.xTicks().size() >= 3, qPrintable(QString::number(plot.xTicks().size())));
        QVERIFY2(plot.yTicks().size() >= 3, qPrintable(QString::number(plot.yTicks().size())));
        for (const ChartTick& tick : plot.xTicks()) {
            // A negative time label would show a range reaching below zero.
            QVERIFY2(!tick.label.startsWith('-'), qPrintable(tick.label));
        }

        // A lone sample shows as a dot in the series' colour, on the plot's
        // edge too.
        if (times.size() == 1) {
            const QPoint at = plot.dataTransform().map(QPointF(times[0], fps[0])).toPoint();
            int coloured = 0;
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    coloured += image.pixelColor(at + QPoint(dx, dy)) == plot.seriesList()[0].colour ? 1 : 0;
                }
            }
            // At least 6 of the 25 pixels around the sample must carry the series colour.
            QVERIFY2(coloured >= 6, qPrintable(QString("%1 pixels of the dot").arg(coloured)));
        }
    }

    // An engine's values so far from zero that neighbouring doubles lie
    // many units apart, where counting ticks one by one would never end:
    // the plot still paints, with no more ticks than fit.
    void valuesFarFromZeroStillPaint() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        plot.clearSeries();
        // At 1e20 neighbouring doubles lie 16,384 apart, so the span of 65,536 holds just a few
        // representable values.
        plot.addSeries({{1e20, 1e20}, {1e20 + 65536, 1e20 + 65536}}, "far");
        plot.paint();
        // At most one tick per pixel on either axis.
        QVERIFY(plot.xTicks().size() <= plot.plotRect().width());
        QVERIFY(plot.yTicks().size() <= plot.plotRect().height());
    }

    void aSinglePointOrFlatLineStillHasScales() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        plot.clearSeries();
        plot.addSeries({{3, 42}}, "one point");
        plot.paint();
        // A single point gives zero ranges on both axes, and the scales must still come out
        // finite.
        QVERIFY(std::isfinite(plot.dataTransform().m11()));
        QVERIFY(std::isfinite(plot.dataTransform().m22()));
        plot.addSeries({{0, 42}, {5, 42}}, "flat");
        plot.paint();
        const QRect area = plot.plotRect();
        // The flat line runs inside the plot, below the legend of two series.
        const QPointF mapped = plot.dataTransform().map(QPointF(0, 42));
        QVERIFY(mapped.y() < area.bottom() - 0.25 * area.height());
        // The legend of two series ends 50 px below the plot's top (10 + 20 × 2).
        QVERIFY(mapped.y() > area.top() + 50);
    }
};

QTEST_MAIN(ChartWidgetTest)
#include "chartwidget_test.moc"
