// The selection list is how a device and tests get chosen: each row must be
// of its row's kind, a check must reach the service, and a check the model
// refuses must not stay on screen.
#include <QLabel>
#include <QtTest>

#include "concatproxymodel.h"
#include "configurationlistmodel.h"
#include "cursorsource.h"
#include "devicewidget.h"
#include "groupproxymodel.h"
#include "groupwidget.h"
#include "itemscrollwidget.h"
#include "recordingservice.h"
#include "testlistmodel.h"
#include "testrows.h"
#include "testwidget.h"
#include "widgetfixture.h"

namespace {

// The home page's list: the devices, then the tests under their groups.
struct SelectionList {
    SelectionList()
        : configurations({makeConfiguration(0, "llvmpipe", "GPU", true),
                          makeConfiguration(1, "pocl CPU", "CPU", false, true, "")}),
          tests({makeTestItem("gl_alu2", "group_low_level", true), makeTestItem("gl_tess", "group_low_level"),
                 makeTestItem("gl_fernwood_battery", "group_battery", false, true)}) {
        configurationModel.setService(&service);
        testModel.setService(&service);
        grouped.setSourceModel(&testModel);
        proxy.addSourceModel(&configurationModel);
        proxy.addSourceModel(&grouped);
        configurationModel.setCursor(configurations.open());
        testModel.setCursor(tests.open());
        list.setModel(&proxy);
        list.resize(800, 600);
        list.show();
        QApplication::processEvents();
    }

    QString kinds() const {
        QStringList names;
        for (int i = 0; i < list.count(); ++i) {
            names << list.widgetAt(i)->metaObject()->className();
        }
        return names.join(' ');
    }
    template <typename Row>
    Row* row(int position) const {
        return qobject_cast<Row*>(list.widgetAt(position));
    }

    RecordingService service;
    CursorSource<Configuration> configurations;
    CursorSource<TestItem> tests;
    ConfigurationListModel configurationModel;
    TestListModel testModel;
    GroupProxyModel grouped;
    ConcatProxyModel proxy;
    ItemScrollWidget list;
};

}  // namespace

class ItemScrollWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void rowsFollowTheKindsOfTheModelRows() {
        SelectionList fixture;
        QCOMPARE(fixture.kinds(),
                 QString("DeviceWidget DeviceWidget GroupWidget TestWidget TestWidget GroupWidget "
                         "TestWidget"));
        auto* gpu = fixture.row<DeviceWidget>(0);
        QCOMPARE(gpu->findChild<QLabel*>("deviceNameLabel")->text(), QString("llvmpipe"));
        QVERIFY(gpu->findChild<QLabel*>("imageLabel")->styleSheet().contains("config_gpu.png"));
        QVERIFY(gpu->isChecked());
        auto* alu = fixture.row<TestWidget>(3);
        QCOMPARE(alu->titleKey(), QString("gl_alu2"));
        QVERIFY(alu->isOnscreenChecked());
        QVERIFY(!fixture.row<TestWidget>(4)->isOnscreenChecked());
        QVERIFY(!alu->isOffscreenCheckVisible());
        QVERIFY(!fixture.row<GroupWidget>(2)->isChecked());
    }

    void checksReachTheService() {
        SelectionList fixture;
        fixture.row<TestWidget>(4)->clickCheckOnscreen();
        QTest::mouseClick(fixture.row<DeviceWidget>(1)->findChild<QWidget*>("radioButton"), Qt::LeftButton);
        QCOMPARE(fixture.service.calls,
                 (std::vector<std::string>{"setTestSelection gl_tess 1", "selectConfiguration 1"}));
    }

    void aRefusedCheckSpringsBack() {
        SelectionList fixture;
        auto* battery = fixture.row<TestWidget>(6);
        battery->clickCheckOnscreen();
        QVERIFY(!battery->isOnscreenChecked());
        QVERIFY(fixture.service.calls.empty());
    }

    void aSameSizeRefreshUpdatesRowsInPlace() {
        SelectionList fixture;
        TestWidget* tess = fixture.row<TestWidget>(4);
        fixture.tests.refresh({makeTestItem("gl_alu2", "group_low_level", true),
                               makeTestItem("gl_tess", "group_low_level", true),
                               makeTestItem("gl_fernwood_battery", "group_battery", false, true)});
        QCOMPARE(fixture.row<TestWidget>(4), tess);
        QVERIFY(tess->isOnscreenChecked());
        QVERIFY(fixture.row<GroupWidget>(2)->isChecked());

        fixture.tests.refresh({makeTestItem("gl_alu2", "group_low_level", true)});
        QCOMPARE(fixture.kinds(), QString("DeviceWidget DeviceWidget GroupWidget TestWidget"));
    }
};

QTEST_MAIN(ItemScrollWidgetTest)
#include "itemscrollwidget_test.moc"
