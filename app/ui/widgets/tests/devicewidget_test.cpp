// The configuration row: only its right half chooses it, the user can never
// unchoose it, and its type names its picture.
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "devicewidget.h"
#include "widgetfixture.h"

namespace {

// Builds an unchecked, selectable row of 600 x 54 and shows it. It returns null if the window is
// never exposed, so each caller checks the result with QVERIFY first.
std::unique_ptr<DeviceWidget> shownRow() {
    std::unique_ptr<DeviceWidget> row(new DeviceWidget);
    row->setName("Halden Vanta X9");
    row->setType("dGPU");
    row->setChecked(false);
    row->setSelectable(true);
    row->resize(600, 54);
    row->show();
    if (!QTest::qWaitForWindowExposed(row.get())) {
        return nullptr;
    }
    return row;
}

// Gives the centre of the named child in the row's own coordinates, where the mouse events are
// sent.
QPoint centreOf(DeviceWidget* row, const char* name) {
    auto* w = row->findChild<QWidget*>(name);
    return w->mapTo(row, w->rect().center());
}

}  // namespace

class DeviceWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void rightHalfChoosesTheConfiguration() {
        auto row = shownRow();
        QVERIFY(row);
        QSignalSpy toggled(row.get(), &DeviceWidget::toggled);
        const QPoint left = centreOf(row.get(), "titleWidget");
        // Right of the radio button, still in the check column.
        const QPoint right = centreOf(row.get(), "checkWidget") + QPoint(40, 0);

        // None of these gestures chooses the row: a left click on the title half, a right-button
        // click, and presses and releases that fall in different halves. Only a left press and
        // release both in the right half choose it.
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, left);
        QTest::mouseClick(row.get(), Qt::RightButton, Qt::NoModifier, right);
        QTest::mousePress(row.get(), Qt::LeftButton, Qt::NoModifier, right);
        QTest::mouseRelease(row.get(), Qt::LeftButton, Qt::NoModifier, left);
        QTest::mousePress(row.get(), Qt::LeftButton, Qt::NoModifier, left);
        QTest::mouseRelease(row.get(), Qt::LeftButton, Qt::NoModifier, right);
        QCOMPARE(toggled.count(), 0);
        QVERIFY(!row->isChecked());

        // That click emits toggled(true) once and checks the row.
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, right);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QVERIFY(row->isChecked());
        // A checked row paints the spot beside the radio button #d4eafc. Unchecked, it is #ffffff,
        // as the next slot shows.
        QCOMPARE(pixelColour(row.get(), right.x(), right.y()), QString("#d4eafc"));
    }

    // Neither a click on the row nor one on the radio button itself unchecks
    // it; only setChecked(false) does, without a signal.
    void radioCannotBeUncheckedByTheUser() {
        auto row = shownRow();
        QVERIFY(row);
        row->setChecked(true);
        QSignalSpy toggled(row.get(), &DeviceWidget::toggled);
        auto* radio = row->findChild<QRadioButton*>("radioButton");

        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(row.get(), "checkWidget") + QPoint(40, 0));
        // A click through the row, a click on the radio button and radio->click() all leave the
        // row checked.
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, radio->rect().center());
        radio->click();
        QVERIFY(row->isChecked());
        QCOMPARE(toggled.count(), 0);

        // Unchecking from code works and emits no toggled.
        row->setChecked(false);
        QVERIFY(!row->isChecked());
        QCOMPARE(toggled.count(), 0);
        const QPoint besideTheRadio = centreOf(row.get(), "checkWidget") + QPoint(40, 0);
        QCOMPARE(pixelColour(row.get(), besideTheRadio.x(), besideTheRadio.y()), QString("#ffffff"));
    }

    void unselectableRowShowsItsComment() {
        auto row = shownRow();
        QVERIFY(row);
        // With its comment set and made unselectable, the row is disabled, shows the translated
        // comment and hides the radio button. setDisabledLook(false) enables the row again and
        // hides the comment.
        row->setComment("Missing_single_context");
        row->setSelectable(false);
        auto* comment = row->findChild<QLabel*>("commentLabel");
        QVERIFY(!row->isEnabled());
        QVERIFY(comment->isVisible());
        QCOMPARE(comment->text(), QString("Needs a single device"));
        QVERIFY(row->findChild<QRadioButton*>("radioButton")->isHidden());
        row->setDisabledLook(false);
        QVERIFY(row->isEnabled());
        QVERIFY(comment->isHidden());
    }

    // The same exact, case-sensitive mapping as deviceTypePicture, with the empty type added.
    void typePictures_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("picture");
        QTest::addRow("ACC") << "ACC"
                             << "config_acc";
        QTest::addRow("CPU") << "CPU"
                             << "config_cpu";
        QTest::addRow("dGPU") << "dGPU"
                              << "config_dgpu";
        QTest::addRow("iGPU") << "iGPU"
                              << "config_igpu";
        QTest::addRow("mGPU") << "mGPU"
                              << "config_mgpu";
        QTest::addRow("CPU-iGPU") << "CPU-iGPU"
                                  << "config_soc";
        QTest::addRow("GPU") << "GPU"
                             << "config_gpu";
        QTest::addRow("case matters") << "dgpu"
                                      << "";
        QTest::addRow("unknown") << "FPGA"
                                 << "";
        QTest::addRow("empty") << ""
                               << "";
    }

    void typePictures() {
        QFETCH(QString, type);
        QFETCH(QString, picture);
        DeviceWidget row;
        row.setType(type.toStdString());
        // At a device pixel ratio above 1 the file gets the "retina_" prefix, so the expected name
        // follows the screen the test runs on.
        const QString prefix = row.devicePixelRatioF() > 1.0 ? "retina_" : "";
        const QString file = prefix + picture + ".png";
        QCOMPARE(row.typePictureFile(), file);
        // The image label's style sheet refers to the file as a quoted ":/" url. With no picture
        // the name is just ".png", and the check that follows shows no such file is embedded.
        QVERIFY(row.findChild<QLabel*>("imageLabel")->styleSheet().contains("url(\":/" + file + "\")"));
        // Every named picture is embedded.
        QCOMPARE(QFile::exists(":/" + file), !picture.isEmpty());
    }
};

QTEST_MAIN(DeviceWidgetTest)
#include "devicewidget_test.moc"
