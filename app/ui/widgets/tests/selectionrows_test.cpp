// The rows of the test lists decide what a click means: a box flipped by a
// press that began elsewhere, or a disabled test that forgets its state,
// would select tests the user never chose.
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "devicewidget.h"
#include "groupwidget.h"
#include "testwidget.h"
#include "widgetfixture.h"

namespace {

// The event is delivered synchronously and straight to `widget`, with no window-system grab. The
// widget itself therefore receives a release at a point outside the part it was pressed on. The
// button appears in the held-buttons state only for a press, matching a real release.
void click(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The press and release points may differ; this is how the tests check a drag from one part to
// another.
void pressAndRelease(QWidget* widget, QPoint press, QPoint release, Qt::MouseButton button = Qt::LeftButton) {
    click(widget, QEvent::MouseButtonPress, press, button);
    click(widget, QEvent::MouseButtonRelease, release, button);
}

// The centre of a named part, in the row's coordinates.
QPoint centreOf(QWidget* row, const char* name) {
    // `name` must be the object name of a descendant of `row`, because mapTo needs an ancestor.
    QWidget* part = row->findChild<QWidget*>(name);
    return part->mapTo(row, part->rect().center());
}

// Showing the row and processing events lets the layout give each part its geometry before
// centreOf reads it. The same pointer is returned so it can go straight into a unique_ptr.
template <typename Row>
Row* shown(Row* row, QSize size) {
    row->resize(size);
    row->show();
    QApplication::processEvents();
    return row;
}

}  // namespace

class SelectionRowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test slot.
    void initTestCase() { useProgramResources(); }

    // Each data row gives the part pressed, the part released, the button, and the expected log
    // joined with ", ". An empty expectation means no signal was emitted at all.
    void testRowZones_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("expected");

        // The button column is an int, so each button is stored as its integer value.
        const int left = Qt::LeftButton;
        QTest::newRow("description") << "descriptionPanel"
                                     << "descriptionPanel" << left << "description";
        // The toggled argument names the box (1 = onscreen), not its new state. Both boxes start
        // checked, and a click unchecks only its own box: onscreen gives "on 0 off 1", offscreen
        // gives "on 1 off 0".
        QTest::newRow("onscreen box") << "onscreenCheckWidget"
                                      << "onscreenCheckWidget" << left << "toggled 1, clicked, on 0 off 1";
        QTest::newRow("offscreen box") << "offscreenCheckWidget"
                                       << "offscreenCheckWidget" << left << "toggled 0, clicked, on 1 off 0";
        // A press that begins on one part and ends on another gives nothing, in either direction
        // and even between the two boxes.
        QTest::newRow("onscreen to offscreen") << "onscreenCheckWidget"
                                               << "offscreenCheckWidget" << left << "";
        QTest::newRow("box to description") << "onscreenCheckWidget"
                                            << "descriptionPanel" << left << "";
        QTest::newRow("description to box") << "descriptionPanel"
                                            << "onscreenCheckWidget" << left << "";
        // A press on the divider does not become a click on the box where it is released.
        QTest::newRow("press on the divider") << "verticalLine0"
                                              << "onscreenCheckWidget" << left << "";
        QTest::newRow("right button") << "onscreenCheckWidget"
                                      << "onscreenCheckWidget" << int(Qt::RightButton) << "";
    }
    void testRowZones() {
        QFETCH(QString, press);
        QFETCH(QString, release);
        QFETCH(int, button);
        QFETCH(QString, expected);
        // The row has no parent, so the unique_ptr is its only owner.
        std::unique_ptr<TestWidget> row(
            shown(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr), QSize(700, 75)));
        QStringList seen;
        connect(row.get(), &TestWidget::descriptionClicked, [&]() { seen << "description"; });
        connect(row.get(), &TestWidget::toggled,
                [&](bool onscreen) { seen << QString("toggled %1").arg(onscreen); });
        connect(row.get(), &TestWidget::clicked, [&]() { seen << "clicked"; });

        pressAndRelease(row.get(), centreOf(row.get(), press.toLatin1()),
                        centreOf(row.get(), release.toLatin1()), Qt::MouseButton(button));
        // The box states are added only after a click, so the description and empty cases compare
        // without them.
        if (seen.contains("clicked")) {
            seen << QString("on %1 off %2").arg(row->isOnscreenChecked()).arg(row->isOffscreenChecked());
        }
        QCOMPARE(seen.join(", "), expected);
    }

    void resultZonesReportTheirColumn() {
        // One row with two columns, so the tests can tell which column a result zone reports.
        QStandardItemModel model(1, 2);
        std::unique_ptr<TestWidget> row(
            shown(TestWidget::createResultRow("gl_alu", "gl_alu_desc", {}, nullptr), QSize(700, 75)));
        QSignalSpy results(row.get(), &TestWidget::resultClicked);
        // With no index set, a result zone reports an invalid QModelIndex.
        pressAndRelease(row.get(), centreOf(row.get(), "offscreenResultWidget"),
                        centreOf(row.get(), "offscreenResultWidget"));
        QCOMPARE(results.takeFirst().at(0).value<QModelIndex>(), QModelIndex());

        // With index (0, 0) set, the offscreen zone reports column 1 and the onscreen zone reports
        // column 0 of that row. takeFirst reads them in click order.
        row->setIndex(model.index(0, 0));
        pressAndRelease(row.get(), centreOf(row.get(), "offscreenResultWidget"),
                        centreOf(row.get(), "offscreenResultWidget"));
        pressAndRelease(row.get(), centreOf(row.get(), "onscreenResultWidget"),
                        centreOf(row.get(), "onscreenResultWidget"));
        QCOMPARE(results.takeFirst().at(0).value<QModelIndex>(), model.index(0, 1));
        QCOMPARE(results.takeFirst().at(0).value<QModelIndex>(), model.index(0, 0));
    }

    // setChecked and setOnscreenChecked made while the row is disabled do not stick. After
    // re-enabling, the row shows the state from before it was disabled: onscreen still checked,
    // offscreen unchecked as set at the start.
    void aDisabledRowKeepsItsState() {
        std::unique_ptr<TestWidget> row(
            shown(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr), QSize(700, 75)));
        row->setIncompatibilityText("ApiNotSupported");
        row->setOffscreenChecked(false);
        row->setEnabled(false);
        row->setChecked(true);
        row->setOnscreenChecked(false);
        // While disabled, the incompatibility label replaces the offscreen box and no test ids are
        // selected.
        QVERIFY(row->findChild<QLabel*>("incompatibleLabel")->isVisible());
        QVERIFY(!row->findChild<QWidget*>("offscreenCheckWidget")->isVisible());
        QVERIFY(row->selectedTestIds().empty());

        row->setEnabled(true);
        QVERIFY(row->isOnscreenChecked());
        QVERIFY(!row->isOffscreenChecked());
        QVERIFY(!row->findChild<QLabel*>("incompatibleLabel")->isVisible());
    }

    // Setting the state from code emits no toggled. A click at (10, 10) flips it to false, emits
    // clicked once and switches the check picture.
    void groupTogglesOnlyWithItsCheckPicture() {
        std::unique_ptr<GroupWidget> checkable(
            shown(GroupWidget::createCheckableWithColumns("group_low_level", nullptr), QSize(700, 35)));
        QSignalSpy toggled(checkable.get(), &GroupWidget::toggled);
        QSignalSpy clicked(checkable.get(), &GroupWidget::clicked);
        checkable->setChecked(true);
        QCOMPARE(toggled.count(), 0);
        pressAndRelease(checkable.get(), QPoint(10, 10), QPoint(10, 10));
        QCOMPARE(toggled.takeFirst().at(0).toBool(), false);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(
            checkable->findChild<QLabel*>("checkLabel")->styleSheet().contains("group_checkbox_uncheck.png"));

        // A plain group reports clicks but never toggles, and it stays checked.
        std::unique_ptr<GroupWidget> plain(
            shown(GroupWidget::createPlain("group_low_level", nullptr), QSize(700, 35)));
        QSignalSpy plainToggled(plain.get(), &GroupWidget::toggled);
        QSignalSpy plainClicked(plain.get(), &GroupWidget::clicked);
        pressAndRelease(plain.get(), QPoint(10, 10), QPoint(10, 10));
        QCOMPARE(plainToggled.count(), 0);
        QCOMPARE(plainClicked.count(), 1);
        QVERIFY(plain->isChecked());
    }

    // A click on the title does nothing. The first click on the check part chooses the device; a
    // second click neither unchooses it nor emits again.
    void aDeviceIsChosenOnItsRightHalfAndCannotBeUnchosen() {
        std::unique_ptr<DeviceWidget> row(shown(new DeviceWidget, QSize(600, 54)));
        row->setSelectable(true);
        QSignalSpy toggled(row.get(), &DeviceWidget::toggled);
        pressAndRelease(row.get(), centreOf(row.get(), "titleWidget"), centreOf(row.get(), "titleWidget"));
        QCOMPARE(toggled.count(), 0);

        pressAndRelease(row.get(), centreOf(row.get(), "checkWidget"), centreOf(row.get(), "checkWidget"));
        QCOMPARE(toggled.count(), 1);
        QVERIFY(row->isChecked());

        pressAndRelease(row.get(), centreOf(row.get(), "checkWidget"), centreOf(row.get(), "checkWidget"));
        QCOMPARE(toggled.count(), 1);
        QVERIFY(row->isChecked());
    }

    // The type gives the picture name in lower case. An unknown type leaves the name empty, giving
    // "url(:/.png)".
    void deviceTypesNameTheirPicture() {
        DeviceWidget row;
        row.setType("dGPU");
        QVERIFY(row.findChild<QLabel*>("imageLabel")->styleSheet().contains("url(:/config_dgpu.png)"));
        row.setType("Quantum");
        QVERIFY(row.findChild<QLabel*>("imageLabel")->styleSheet().contains("url(:/.png)"));
    }
};

// QTEST_MAIN creates the application the rows need and runs each slot, data rows included.
QTEST_MAIN(SelectionRowsTest)
#include "selectionrows_test.moc"
