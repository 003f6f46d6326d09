// The chart is the one picture of how a test ran; a misread blob, a wrong
// clamp or lines piling up on refresh all show the user a false run.
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <limits>

#include "chartcursor.h"
#include "chartplot.h"
#include "chartwidget.h"
#include "servedcursor.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

QByteArray blob(const std::vector<double>& values) {
    const std::string bytes = packDoubles(values);
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

tfw::Samples samples(const std::string& name, const std::vector<double>& values) {
    tfw::Samples result;
    result.name = name;
    result.values = values;
    return result;
}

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

void sendWheel(QWidget& widget, QPoint position, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(position), QPointF(widget.mapToGlobal(position)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

void sendMouse(QWidget& widget, QEvent::Type type, QPoint position) {
    QMouseEvent event(type, QPointF(position), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

using Values = std::vector<double>;
Q_DECLARE_METATYPE(Values)

class ChartWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void blobsDecodeIntoPoints_data() {
        QTest::addColumn<Values>("x");
        QTest::addColumn<Values>("y");
        QTest::addColumn<QVector<QPointF>>("expected");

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

    void domainRowAloneSetsTheXTitleAndTheDefaultRange() {
        ChartWidget widget;
        widget.resize(400, 300);
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
        tfw::Chart chart;
        chart.domain.name = "Time";
        served.cursor->setChart(chart);
        widget.grab();

        const ChartPlot& plot = widget.chartPlot();
        QCOMPARE(plot.xTitle(), QString("Time"));
        QVERIFY(plot.seriesList().isEmpty());
        const QRect area = plot.plotRect();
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
        QtUI::Dictionary::instance()->setLanguage("en_US");

        QCOMPARE(widget.chartPlot().xTitle(), QString("Zeit (s)"));
        QCOMPARE(widget.chartPlot().yTitle(), QString("FPS"));
    }

    void repeatedResetsDoNotPileUpSeries() {
        ChartWidget widget;
        ServedCursor<ChartCursor> served;
        widget.setCursor(served.handle);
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

        const QColor palette[] = {QColor("#4699b8"), QColor("#8bab4d"), QColor("#e4902e"), QColor("#4699b8")};
        const QRect area = widget.chartPlot().plotRect();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(widget.chartPlot().seriesList()[i].colour, palette[i]);
            const int boxTop = area.top() + 10 + 20 * i + 2;
            // The swatch fills the box two pixels in from its grey border.
            QCOMPARE(image.pixelColor(area.right() - 110, boxTop + 8), palette[i]);
            QCOMPARE(image.pixelColor(area.right() - 120, boxTop + 8), QColor(Qt::gray));
            QCOMPARE(image.pixelColor(area.right() - 119, boxTop + 1), QColor(Qt::white));
        }
    }

    void tickStepsAndDecimals_data() {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");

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
        QCOMPARE(ChartPlot::formatLabel(-0.00001, 1), QString("0.0"));
        QCOMPARE(ChartPlot::formatLabel(-0.00001, 0), QString("0"));
        QCOMPARE(ChartPlot::formatLabel(-0.09, 1), QString("0.0"));
        QCOMPARE(ChartPlot::formatLabel(-0.12, 1), QString("-0.1"));
        QCOMPARE(ChartPlot::formatLabel(12.25, 2), QString("12.25"));
    }

    void zoomStaysBetweenOneAndAHundred() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        plot.zoom(QPointF(200, 100), 1000, 3);
        QCOMPARE(plot.viewTransform().m11(), 100.0);
        QCOMPARE(plot.viewTransform().m22(), 3.0);
        plot.zoom(QPointF(200, 100), 1000, 1000);
        QCOMPARE(plot.viewTransform().m22(), 100.0);

        plot.zoom(QPointF(200, 100), 1e-6, 1e-6);
        QCOMPARE(plot.viewTransform(), QTransform());
    }

    void zoomKeepsThePointUnderTheMouse() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        const QRect area = plot.plotRect();
        const QPointF mouse(area.left() + 100, area.bottom() - 50);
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
        painted.plot.pan(-30, 40);
        QCOMPARE(painted.plot.viewTransform(), QTransform());
    }

    void wheelModifiersChooseTheAxes_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("zoomsX");
        QTest::addColumn<bool>("zoomsY");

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
        widget.grab();
        sendWheel(widget, QPoint(200, 150), 120, Qt::KeyboardModifiers(modifiers));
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
        sendMouse(widget, QEvent::MouseButtonPress, QPoint(200, 100));
        sendMouse(widget, QEvent::MouseMove, QPoint(170, 110));
        sendMouse(widget, QEvent::MouseMove, QPoint(150, 125));
        QCOMPARE(widget.chartPlot().viewTransform().dx(), -50.0);
        QCOMPARE(widget.chartPlot().viewTransform().dy(), 25.0);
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
            plot.addSeries({{0, 0.0 + i}, {5, 100}, {10, 50.0 - i}}, QString("run %1").arg(i));
        }
        plot.paint();
        const QRect area = plot.plotRect();
        const int legendBottom = area.top() + 10 + 20 * seriesCount;
        const double highest = plot.dataTransform().map(QPointF(5, 100)).y();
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
        plot.addSeries({{0, value}, {10, value}}, "");
        plot.zoom(QPointF(area.left(), area.bottom()), 1, 2);
        image.fill(Qt::white);
        plot.paint();
        const QColor flat("#8bab4d");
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
        QCOMPARE(area.height(), 120);
        const QTransform toData = plot.dataTransform().inverted();
        const QPointF lowest = toData.map(QPointF(area.left(), area.bottom()));
        // The data range spans the plot's width and height from its
        // bottom-left pixel.
        const QPointF highest =
            toData.map(QPointF(area.left() + area.width(), area.bottom() - area.height()));
        QVERIFY2(lowest.x() > -1e-9, qPrintable(QString("time axis from %1").arg(lowest.x())));
        for (size_t i = 0; i < times.size(); ++i) {
            QVERIFY(times[i] >= lowest.x() && times[i] <= highest.x());
            QVERIFY(fps[i] > lowest.y() && fps[i] < highest.y());
        }
        QVERIFY2(plot.xTicks().size() >= 3, qPrintable(QString::number(plot.xTicks().size())));
        QVERIFY2(plot.yTicks().size() >= 3, qPrintable(QString::number(plot.yTicks().size())));
        for (const ChartTick& tick : plot.xTicks()) {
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
        plot.addSeries({{1e20, 1e20}, {1e20 + 65536, 1e20 + 65536}}, "far");
        plot.paint();
        QVERIFY(plot.xTicks().size() <= plot.plotRect().width());
        QVERIFY(plot.yTicks().size() <= plot.plotRect().height());
    }

    void aSinglePointOrFlatLineStillHasScales() {
        PaintedPlot painted;
        ChartPlot& plot = painted.plot;
        plot.clearSeries();
        plot.addSeries({{3, 42}}, "one point");
        plot.paint();
        QVERIFY(std::isfinite(plot.dataTransform().m11()));
        QVERIFY(std::isfinite(plot.dataTransform().m22()));
        plot.addSeries({{0, 42}, {5, 42}}, "flat");
        plot.paint();
        const QRect area = plot.plotRect();
        // The flat line runs inside the plot, below the legend of two series.
        const QPointF mapped = plot.dataTransform().map(QPointF(0, 42));
        QVERIFY(mapped.y() < area.bottom() - 0.25 * area.height());
        QVERIFY(mapped.y() > area.top() + 50);
    }
};

QTEST_MAIN(ChartWidgetTest)
#include "chartwidget_test.moc"
