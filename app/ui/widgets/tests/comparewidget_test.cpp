// A compare row's bar is its score's share of the best score: measured here
// in the drawn row, because the bar is the whole point of the list.
#include <QMap>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

#include "comparewidget.h"
#include "pointer.h"
#include "widgetfixture.h"

namespace {

// The bar's width in pixels: the run of bar colour along the top pixel row,
// which the labels and the icon leave free. The row's last column is its
// 1-pixel divider line, so a full bar measures 599 of 600.
int measuredBar(CompareWidget* row, const QColor& bar) {
    QImage image = row->grab().toImage();
    int x = 0;
    while (x < image.width() && QColor(image.pixel(x, 1)) == bar) {
        ++x;
    }
    return x;
}

QString labelText(CompareWidget* row, const char* name) {
    return row->findChild<QLabel*>(name)->text();
}

bool labelShown(CompareWidget* row, const char* name) {
    // Uses isHidden rather than isVisible because most rows here are never shown, so isVisible
    // would be false for every label. isHidden reports only whether the label itself was
    // explicitly hidden.
    return !row->findChild<QLabel*>(name)->isHidden();
}

}  // namespace

class CompareWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }
    // Runs before every test function and every data row. It resets the shared decimals setting,
    // which scoreAndFpsTexts changes, so no row inherits the previous row's value.
    void init() { CompareWidget::setDecimals(1); }

    void barWidth_data() {
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        // At 600 pixels wide, 500 of 1000 is half the row: 0.5 × 600 = 300. The bar is measured
        // against the full 600 here, not against the 599 left beside the divider.
        QTest::newRow("half") << 500.0 << 1000.0 << 300;
        QTest::newRow("best") << 1000.0 << 1000.0 << 599;
        QTest::newRow("over the maximum") << 1500.0 << 1000.0 << 599;
        QTest::newRow("maximum of 0") << 500.0 << 0.0 << 599;
        QTest::newRow("negative maximum") << 500.0 << -10.0 << 0;
        // 1e300 / 1e-300 is 1e600, beyond the double range, so the quotient is +infinity. The row
        // must still draw a full bar, no wider.
        QTest::newRow("huge score") << 1e300 << 1e-300 << 599;
        // Infinity over infinity is NaN; the row must draw no bar for it.
        QTest::newRow("infinite over infinite") << inf << inf << 0;
        // A score of -1 is the no-score case, shown again in scoreAndFpsTexts as N/A.
        QTest::newRow("no score") << -1.0 << 1000.0 << 0;
        QTest::newRow("score 0") << 0.0 << 1000.0 << 0;
    }
    void barWidth() {
        QFETCH(double, score);
        QFETCH(double, maximum);
        QFETCH(int, expected);
        QWidget parent;
        // The last three arguments are score, maximum and frame rate, in the order the other tests
        // pass them.
        CompareWidget* row =
            CompareWidget::create("gl_nightgrid", "Maker", "Frames", QIcon(), &parent, score, maximum, 0);
        // grab renders at this size without the row being shown, so the pixel counts in the data
        // rows assume exactly 600 wide.
        row->resize(600, 75);
        QCOMPARE(measuredBar(row, QColor("#d4eafc")), expected);
        // The fraction must lie within 0 to 1 for every row, including the NaN one, since any
        // comparison with NaN is false.
        QVERIFY(row->barFraction() >= 0 && row->barFraction() <= 1);
    }

    // The user's own row: no maker line, no arrow, its own bar colour.
    void ownDeviceRow() {
        QWidget parent;
        CompareWidget* own =
            CompareWidget::create("Your device", QString(), "Frames", QIcon(), &parent, 250, 1000, 0);
        own->resize(600, 75);
        QVERIFY(!labelShown(own, "manufacturerLabel"));
        QVERIFY(!labelShown(own, "openArrowLabel"));
        // The alignment must equal AlignVCenter exactly, with no horizontal flag, since the name
        // stands alone without a maker line under it.
        QCOMPARE(own->findChild<QLabel*>("deviceNameLabel")->alignment(), Qt::AlignVCenter);
        // 250 of 1000 is a quarter of 600, giving 150, measured in the own row's slightly
        // different bar colour.
        QCOMPARE(measuredBar(own, QColor("#d4eaf9")), 150);

        CompareWidget* device =
            CompareWidget::create("Other", QString(""), "Frames", QIcon(), &parent, 250, 1000, 0);
        QVERIFY(labelShown(device, "manufacturerLabel"));
        QVERIFY(labelShown(device, "openArrowLabel"));
        QCOMPARE(labelText(device, "manufacturerLabel"), QString(""));
    }

    // However long a name, the row lays out one line of it, cut with an
    // ellipsis at the label's width, and shows more of it when wider.
    void nameTakesOneElidedLine() {
        // 2000 copies of a 9-character piece make an 18000-character name, far wider than any row.
        const QString longName = QString("Vanta X9 ").repeated(2000);
        QWidget parent;
        // A line break in a name breaks no line.
        CompareWidget* shortRow = CompareWidget::create("Halden\nVanta X9", "Maker", "Frames", QIcon(), &parent, 250,
                                                        1000, 60);
        CompareWidget* longRow = CompareWidget::create(longName, "Maker", "Frames", QIcon(), &parent, 250, 1000, 60);
        // The parent has no layout, so each row is placed by hand, the second directly under the
        // first.
        shortRow->setGeometry(0, 0, 600, 75);
        longRow->setGeometry(0, 75, 600, 75);
        parent.resize(600, 150);
        parent.show();
        // Elision depends on real label widths after layout, so the test waits until the window is
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        auto* shortName = shortRow->findChild<QLabel*>("deviceNameLabel");
        auto* name = longRow->findChild<QLabel*>("deviceNameLabel");
        // The line break in the name is shown as a space.
        QCOMPARE(shortName->text(), QString("Halden Vanta X9"));
        QVERIFY(!name->wordWrap());
        QVERIFY(name->text().startsWith("Vanta X9 Vanta"));
        // U+2026 is the horizontal ellipsis that closes a cut name.
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
        // The long name asks for no more height than the short one, so it is laid out as a single
        // line.
        QCOMPARE(name->sizeHint().height(), shortName->sizeHint().height());

        const int before = name->text().size();
        longRow->resize(900, 75);
        // QTRY_VERIFY keeps the event loop running until the check passes or times out, because
        // the label is re-cut only after the resize is processed.
        QTRY_VERIFY(name->text().size() > before);
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
    }

    void scoreAndFpsTexts_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("scoreText");
        QTest::addColumn<QString>("fpsText");  // empty: hidden
        QTest::addColumn<bool>("metricShown");
        // With 1 decimal, 1234.56 shows as 1234.6 and 59.94 FPS as 59.9.
        QTest::newRow("default decimals") << 1 << 1234.56 << 59.94 << "1234.6"
                                          << "(59.9 FPS)" << true;
        // With 0 decimals the score is cut, not rounded: 1234.56 shows as 1234. An FPS of 0 hides
        // the FPS label.
        QTest::newRow("integer part") << 0 << 1234.56 << 0.0 << "1234"
                                      << "" << true;
        // 1999.9 must show 1999, not 2000, which proves truncation. A negative FPS also hides its
        // label.
        QTest::newRow("integer part of x.9") << 0 << 1999.9 << -1.0 << "1999"
                                             << "" << true;
        // With no score the metric label hides, but a valid FPS is still shown.
        QTest::newRow("no score") << 1 << -1.0 << 30.0 << "N/A"
                                  << "(30.0 FPS)" << false;
        QTest::newRow("score 0") << 1 << 0.0 << 0.0 << "N/A"
                                 << "" << false;
    }
    void scoreAndFpsTexts() {
        QFETCH(int, decimals);
        QFETCH(double, score);
        QFETCH(double, fps);
        QFETCH(QString, scoreText);
        QFETCH(QString, fpsText);
        QFETCH(bool, metricShown);
        CompareWidget::setDecimals(decimals);
        QWidget parent;
        CompareWidget* row =
            CompareWidget::create("gl_nightgrid", "Maker", "Frames", QIcon(), &parent, score, 1000, fps);
        QCOMPARE(labelText(row, "scoreLabel"), scoreText);
        QCOMPARE(labelShown(row, "fpsLabel"), !fpsText.isEmpty());
        if (!fpsText.isEmpty()) {
            QCOMPARE(labelText(row, "fpsLabel"), fpsText);
        }
        QCOMPARE(labelShown(row, "metricLabel"), metricShown);
        // The name passed to create is not shown as given; the test pins its displayed form.
        QCOMPARE(labelText(row, "deviceNameLabel"), QString("Nightgrid"));
    }

    // Two rows of a list, one above the other, under a real pointer: the
    // row pressed keeps the pointer until the release, and only a release
    // over that same row opens its duel.
    void clickIsDecidedWhereTheButtonIsReleased_data() {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<QString>("dragOver");  // empty: no move in between
        QTest::addColumn<QString>("releaseOn");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("clicked");  // the rows that reported a click
        QTest::newRow("press and release on one row") << "first" << "" << "first" << int(Qt::LeftButton)
                                                      << "first";
        // The first row keeps the pointer, so the release over the second row reaches neither row
        // as a click.
        QTest::newRow("dragged onto the next row") << "first" << "second" << "second" << int(Qt::LeftButton)
                                                   << "";
        QTest::newRow("dragged off the list") << "second" << "outside" << "outside" << int(Qt::LeftButton)
                                              << "";
        // Passing over another row does not cancel the click; only the release position decides
        // it.
        QTest::newRow("dragged away and back") << "second" << "first" << "second" << int(Qt::LeftButton)
                                               << "second";
        QTest::newRow("right button") << "first" << "" << "first" << int(Qt::RightButton) << "";
    }
    void clickIsDecidedWhereTheButtonIsReleased() {
        QFETCH(QString, pressOn);
        QFETCH(QString, dragOver);
        QFETCH(QString, releaseOn);
        QFETCH(int, button);
        QFETCH(QString, clicked);
        QWidget list;
        list.resize(600, 200);
        QMap<QString, CompareWidget*> rows;
        QStringList log;
        // Rows are 75 pixels high at y 0 and 75, so the list's lower 50 pixels stay empty.
        for (const QString& name : {QString("first"), QString("second")}) {
            rows[name] = CompareWidget::create(name, "Maker", "Frames", QIcon(), &list, 1, 1, 0);
            rows[name]->setGeometry(0, name == "first" ? 0 : 75, 600, 75);
            // Every click appends its row's name. The joined log must equal the expected string,
            // which is empty when no row clicked.
            connect(rows[name], &CompareWidget::clicked, [&log, name]() { log << name; });
        }
        // Below both rows: the list's empty space.
        auto place = [&](const QString& name) {
            // y 180 lies below the second row, which ends at 150.
            return name == "outside" ? QPoint(300, 180) : Pointer::centreOf(rows[name], &list);
        };
        Pointer::showAndWait(&list);
        const auto mouseButton = Qt::MouseButton(button);
        // Moving before pressing lets the pointer enter the row first, as a real pointer would.
        Pointer::move(&list, place(pressOn));
        Pointer::press(&list, place(pressOn), mouseButton);
        if (!dragOver.isEmpty()) {
            Pointer::move(&list, place(dragOver));
        }
        Pointer::move(&list, place(releaseOn));
        Pointer::release(&list, place(releaseOn), mouseButton);
        QCOMPARE(log.join(" "), clicked);
    }

    void resetShowsNoResult() {
        QWidget parent;
        CompareWidget* row = CompareWidget::create("d", "m", "Frames", QIcon(), &parent, 500, 1000, 60);
        // reset must clear the result texts and hide the row itself.
        row->reset();
        QCOMPARE(labelText(row, "scoreLabel"), QString("N/A"));
        QVERIFY(!labelShown(row, "fpsLabel"));
        QVERIFY(!labelShown(row, "metricLabel"));
        QVERIFY(row->isHidden());
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(CompareWidgetTest)
#include "comparewidget_test.moc"
