// Every list of the program is a ScrollWidget: rows in the wrong place, rows
// deleted that a page still holds, or a scroll fraction off by the range
// break the pages built on it.
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include "scrollwidget.h"

// Each slot builds its own ScrollWidget on the stack. Rows still in it when it goes out of scope
// are deleted with it.
class ScrollWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void rowsStackAboveTheSpacer() {
        ScrollWidget list;
        QWidget* rows[3] = {new QWidget, new QWidget, new QWidget};
        for (QWidget* row : rows) {
            list.addWidget(row);
        }
        QCOMPARE(list.count(), 3);
        // Rows keep the order they were added in, and the index just past the last row answers
        // nullptr.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list.widgetAt(i), rows[i]);
        }
        QCOMPARE(list.widgetAt(3), nullptr);  // the spacer
        list.removeWidget(rows[1]);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.widgetAt(1), rows[2]);
        // A removed row is no longer in the list, so the test deletes it itself.
        delete rows[1];
        list.clear();
        QCOMPARE(list.count(), 0);
        // After clear() the list still takes rows, and the first new row is again at index 0.
        auto* next = new QWidget;
        list.addWidget(next);
        QCOMPARE(list.widgetAt(0), next);
    }

    void takeAllKeepsRowsClearDeletesThem() {
        ScrollWidget list;
        QPointer<QWidget> kept = new QWidget;
        list.addWidget(kept);
        // addWidget reparents the row into the list; the parent is kept to show that takeAll does
        // not move it elsewhere.
        QWidget* parent = kept->parentWidget();
        QVERIFY(parent);
        list.takeAll();
        QCOMPARE(list.count(), 0);
        QVERIFY(kept);
        QCOMPARE(kept->parentWidget(), parent);
        delete kept;

        QPointer<QWidget> gone = new QWidget;
        list.addWidget(gone);
        list.clear();
        QVERIFY(!gone);
        QCOMPARE(list.count(), 0);

        // A row left in a list is deleted along with that list.
        QPointer<QWidget> withList = new QWidget;
        {
            ScrollWidget shortLived;
            shortLived.addWidget(withList);
        }
        QVERIFY(!withList);
    }

    void scrolledIsTheFractionOfTheRange() {
        ScrollWidget list;
        QSignalSpy spy(&list, &ScrollWidget::scrolled);
        QScrollBar* bar = list.verticalScrollBar();
        // setRange keeps the value at 0, so only setValue emits. A value of 100 in the range
        // 0..400 gives 100 / 400 = 0.25.
        bar->setRange(0, 400);
        bar->setValue(100);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 0.25);
        bar->setValue(400);
        QCOMPARE(spy.last().at(0).toDouble(), 1.0);
        // The range shrinking to nothing moves the slider to 0 over 0.
        bar->setRange(0, 0);
        double last = spy.last().at(0).toDouble();
        // 0 over a range of 0 is NaN. Every comparison with NaN is false, so a check written as
        // last > 0.9 is not met.
        QVERIFY(std::isnan(last));
        QVERIFY(!(last > 0.9));
    }

    void contentHeightAddsTheRows() {
        ScrollWidget list;
        for (int height : {30, 44, 75}) {
            auto* row = new QWidget;
            row->setFixedHeight(height);
            list.addWidget(row);
        }
        list.resize(300, 400);
        list.show();
        // Waiting for exposure lets the layout size the rows before the height is read.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // 30 + 44 + 75 = 149: the expected height is the plain sum of the rows, with no spacing
        // counted.
        QCOMPARE(list.contentHeight(), 149);
    }

    void resizeIsReported() {
        ScrollWidget list;
        QSignalSpy spy(&list, &ScrollWidget::resized);
        list.resize(321, 523);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // resized may fire more than once while the window is shown; the last report carries the
        // final size.
        QVERIFY(!spy.isEmpty());
        QCOMPARE(spy.last().at(0).toSize(), QSize(321, 523));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot in turn.
QTEST_MAIN(ScrollWidgetTest)
#include "scrollwidget_test.moc"
