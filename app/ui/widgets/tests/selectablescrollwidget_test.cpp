// The results page and the test lists take the current row from these
// signals: their order, the row number and the press/release rule decide
// which session or test a click opens.
#include <QPointer>
#include <QtTest>

#include "pointer.h"
#include "selectablescrollwidget.h"
#include "selectablewidget.h"

namespace {

// A list of three selectable rows whose every signal is written to `log`
// as e.g. "current 1 prev -", "row 1", "deselected 0".
struct Recorded {
    SelectableScrollWidget list;
    QVector<SelectableWidget*> rows;
    QStringList log;

    explicit Recorded(int count = 3) {
        for (int i = 0; i < count; ++i) {
            auto* row = new SelectableWidget;
            row->setFixedHeight(40);
            rows << row;
            list.addItem(row);
            QObject::connect(row, &SelectableWidget::deselected,
                             [this, i]() { log << QString("deselected %1").arg(i); });
        }
        QObject::connect(&list, &SelectableScrollWidget::currentItemChanged,
                         [this](SelectableWidget* current, SelectableWidget* previous) {
                             log << QString("current %1 prev %2").arg(name(current), name(previous));
                         });
        QObject::connect(&list, &SelectableScrollWidget::currentRowChanged,
                         [this](int row) { log << QString("row %1").arg(row); });
    }

    QString name(SelectableWidget* w) const {
        int i = rows.indexOf(w);
        return w == nullptr ? "-" : i < 0 ? "?" : QString::number(i);
    }
};

}  // namespace

class SelectableScrollWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void setCurrentRowSignalsInOrder() {
        Recorded r;
        r.list.setCurrentRow(1);
        QCOMPARE(r.log, (QStringList{"current 1 prev -", "row 1", "deselected 0", "deselected 2"}));
        QVERIFY(r.rows[1]->isSelected());
        QCOMPARE(r.list.currentItem(), r.rows[1]);

        r.log.clear();
        r.list.setCurrentRow(7);  // out of range: the first row
        QCOMPARE(r.log, (QStringList{"current 0 prev 1", "row 0", "deselected 1", "deselected 2"}));
        QVERIFY(!r.rows[1]->isSelected());

        r.log.clear();
        r.list.select(r.rows[0]);  // again: reported as both current and previous
        QCOMPARE(r.log, (QStringList{"current 0 prev 0", "row 0", "deselected 1", "deselected 2"}));

        r.log.clear();
        SelectableWidget stranger;
        r.list.select(&stranger);
        QVERIFY(r.log.isEmpty());
        QCOMPARE(r.list.item(2), r.rows[2]);
        QCOMPARE(r.list.item(3), nullptr);
    }

    void emptyListIgnoresSetCurrentRow() {
        Recorded r(0);
        r.list.setCurrentRow(-1);
        r.list.setCurrentRow(0);
        QVERIFY(r.log.isEmpty());
        QCOMPARE(r.list.currentItem(), nullptr);
    }

    void plainRowsTakeNoPartInSelection() {
        Recorded r(2);
        auto* header = new SelectableWidget;
        bool headerDeselected = false;
        QObject::connect(header, &SelectableWidget::deselected, [&]() { headerDeselected = true; });
        r.list.addWidget(header);
        auto* last = new SelectableWidget;
        r.list.addItem(last);
        r.rows << last;
        r.list.setCurrentRow(2);
        QCOMPARE(r.log.mid(0, 2), (QStringList{"current 2 prev -", "row 2"}));
        QVERIFY(!headerDeselected);
        QCOMPARE(r.list.count(), 4);
    }

    // Under a real pointer the pressed row keeps every event until the
    // release, wherever the pointer is then.
    void clickSelectsOnlyInsideToInside() {
        Recorded r;
        r.list.resize(200, 200);
        Pointer::showAndWait(&r.list);
        SelectableWidget* row = r.rows[1];
        const QPoint inside(5, 5);
        const QPoint onNextRow(5, row->height() + 20);

        // Press inside, release on the next row: nothing, and the press is
        // forgotten.
        Pointer::press(row, inside);
        QVERIFY(row->isPressed());
        Pointer::move(row, onNextRow);
        Pointer::release(row, onNextRow);
        QVERIFY(!row->isPressed());
        QVERIFY(r.log.isEmpty());

        // Pressed on the row above, released on this one: nothing either.
        Pointer::press(r.rows[0], inside);
        Pointer::move(row, inside);
        Pointer::release(row, inside);
        QVERIFY(r.log.isEmpty());

        // Inside to inside, the far edge included; any button counts.
        Pointer::press(row, inside, Qt::RightButton);
        Pointer::release(row, QPoint(row->width(), row->height()), Qt::RightButton);
        QCOMPARE(r.log.value(0), QString("current 1 prev -"));
        QVERIFY(row->isSelected());
    }

    // Rows taken out of the list, one by one or all at once, leave the
    // selection with it: the list neither selects, deselects nor reports
    // them, whether they live on or are deleted.
    void removedRowsLeaveTheSelection() {
        Recorded r;
        r.list.setCurrentRow(0);
        r.log.clear();
        r.list.removeWidget(r.rows[0]);
        delete r.rows[0];
        QCOMPARE(r.list.currentItem(), nullptr);
        r.list.setCurrentRow(1);
        QCOMPARE(r.log, (QStringList{"current 2 prev -", "row 1", "deselected 1"}));
        QCOMPARE(r.list.count(), 2);
        QCOMPARE(r.list.item(1), r.rows[2]);

        SelectableWidget stranger;
        r.list.removeWidget(&stranger);
        QCOMPARE(r.list.count(), 2);

        r.log.clear();
        r.list.takeAll();
        QCOMPARE(r.list.count(), 0);
        QCOMPARE(r.list.currentItem(), nullptr);
        r.list.setCurrentRow(0);
        r.rows[1]->select();
        QCOMPARE(r.log, QStringList());
        QVERIFY(r.rows[2]->parent() != nullptr);  // taken out, not deleted
    }

    // After clear() the old rows are gone; a new row, even one that happens
    // to get a freed address, is never reported as the previous one.
    void clearForgetsCurrentAndPrevious() {
        Recorded r;
        r.list.setCurrentRow(0);
        r.list.setCurrentRow(2);
        r.list.clear();
        QCOMPARE(r.list.currentItem(), nullptr);
        QCOMPARE(r.list.count(), 0);
        QCOMPARE(r.list.item(0), nullptr);

        SelectableWidget* seenPrevious = reinterpret_cast<SelectableWidget*>(1);
        QObject::connect(&r.list, &SelectableScrollWidget::currentItemChanged,
                         [&](SelectableWidget*, SelectableWidget* previous) { seenPrevious = previous; });
        auto* fresh = new SelectableWidget;
        r.list.addItem(fresh);
        r.list.setCurrentRow(0);
        QCOMPARE(seenPrevious, nullptr);
        QCOMPARE(r.list.currentItem(), fresh);
    }

    // A row deleted behind the list's back is not reported either.
    void deletedCurrentRowIsForgotten() {
        SelectableScrollWidget list;
        QPointer<SelectableWidget> first = new SelectableWidget;
        auto* second = new SelectableWidget;
        list.addItem(first);
        list.addItem(second);
        list.setCurrentRow(0);
        list.removeWidget(first);
        delete first;
        QCOMPARE(list.currentItem(), nullptr);
    }

    // A receiver that rebuilds the list from the signal must not make the
    // list touch the rows it just deleted.
    void receiverMayClearTheList() {
        Recorded r;
        QObject::connect(&r.list, &SelectableScrollWidget::currentItemChanged, &r.list,
                         [&]() { r.list.clear(); });
        r.list.setCurrentRow(1);
        QCOMPARE(r.list.count(), 0);
        QCOMPARE(r.log.value(1), QString("row -1"));
    }
};

QTEST_MAIN(SelectableScrollWidgetTest)
#include "selectablescrollwidget_test.moc"
