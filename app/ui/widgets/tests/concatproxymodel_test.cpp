// The home page shows the device rows and the grouped test rows as one list
// through this proxy; rows must map to the right source and every change of
// a source must reach the list.
#include <QSignalSpy>
#include <QtTest>

#include "concatproxymodel.h"
#include "configurationlistmodel.h"
#include "cursorsource.h"
#include "groupproxymodel.h"
#include "recordingservice.h"
#include "testrows.h"

// Each slot shares these members, and init runs before every slot, so each test starts with newly
// opened cursors and an empty call record.
class ConcatProxyModelTest : public QObject {
    Q_OBJECT
private:
    // The two devices have ids 4 and 9, and the first one is checked. The ids differ from the row
    // numbers, so a row number sent to the service in place of an id would show in service.calls.
    CursorSource<Configuration> devices{
        {makeConfiguration(4, "Graphics", "GPU", true), makeConfiguration(9, "Accelerator", "ACC")}};
    // All three test rows are in one group. Through GroupProxyModel they gain one header row,
    // which gives 2 devices + 1 header + 3 tests = 6 rows in widestSourceGivesTheColumns.
    CursorSource<TestItem> testRows{{makeTestItem("gl_alu", "group_low_level"),
                                     makeTestItem("gl_fill", "group_low_level"),
                                     makeTestItem("gl_tess", "group_low_level")}};
    RecordingService service;
    ConfigurationListModel configurations;
    CursorListModel testModel;

private slots:
    void init() {
        service.calls.clear();
        configurations.setService(&service);
        configurations.setCursor(devices.open());
        testModel.setCursor(testRows.open());
    }

    void rowsFollowOneAnother() {
        ConcatProxyModel proxy;
        proxy.addSourceModel(&configurations);
        proxy.addSourceModel(&testModel);
        // The sources follow one another in the order they were added: 2 configuration rows + 3
        // test rows = 5 proxy rows, in one column.
        QCOMPARE(proxy.rowCount(), 5);
        QCOMPARE(proxy.columnCount(), 1);
        QCOMPARE(proxy.index(1, 0).data(Qt::DisplayRole), QVariant(QString("Accelerator")));
        // Proxy row 1 is the second configuration, which answers ConfigurationRole with true.
        // Proxy row 3 is test row 3 - 2 = 1, whose model leaves that role invalid.
        QCOMPARE(proxy.index(1, 0).data(CursorListModel::ConfigurationRole), QVariant(true));
        QCOMPARE(proxy.index(3, 0).data(Qt::DisplayRole), QVariant(QString("gl_fill")));
        QVERIFY(!proxy.index(3, 0).data(CursorListModel::ConfigurationRole).isValid());
        // Flags come through from the source row. Role names come from the first source added.
        QCOMPARE(proxy.flags(proxy.index(0, 0)), configurations.flags(configurations.index(0)));
        QCOMPARE(proxy.roleNames(), configurations.roleNames());

        // Proxy row 1 reaches the configuration model, which asks the service for id 9 and returns
        // true. Proxy row 2 is a test row, whose model refuses the check, so the service records
        // only one call.
        QVERIFY(proxy.setData(proxy.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!proxy.setData(proxy.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(service.calls, std::vector<std::string>{"selectConfiguration 9"});
    }

    void widestSourceGivesTheColumns() {
        GroupProxyModel grouped;
        grouped.setSourceModel(&testModel);
        // The cursor is set again after the grouping proxy is attached, so the grouped model is
        // built from a reset it received.
        testModel.setCursor(testRows.open());
        ConcatProxyModel proxy;
        proxy.addSourceModel(&configurations);
        proxy.addSourceModel(&grouped);
        QCOMPARE(proxy.rowCount(), 6);
        // The configuration list has one column and the grouped source has two, so the proxy
        // reports the wider count, 2.
        QCOMPARE(proxy.columnCount(), 2);
        QVERIFY(proxy.index(2, 0).data(CursorListModel::GroupHeaderRole).toBool());
        // Column 1 lies past the configuration source's single column, so the proxy gives no data
        // and no flags there.
        QVERIFY(!proxy.index(0, 1).data(Qt::DisplayRole).isValid());
        QCOMPARE(proxy.flags(proxy.index(0, 1)), Qt::NoItemFlags);
    }

    void withoutSourcesThereIsNothing() {
        ConcatProxyModel proxy;
        // With no source there is nothing to count and no first source to take role names from, so
        // every answer is empty.
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.columnCount(), 0);
        QVERIFY(proxy.roleNames().isEmpty());
    }

    void changesAndResetsOfAnySourcePassThrough() {
        ConcatProxyModel proxy;
        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        proxy.addSourceModel(&configurations);
        proxy.addSourceModel(&testModel);
        // Each addSourceModel emits one modelReset, so adding two sources gives two resets.
        QCOMPARE(reset.count(), 2);
        QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);

        // The row count stays at 3 and only the first test row's checked state changes.
        testRows.refresh({makeTestItem("gl_alu", "group_low_level", true),
                          makeTestItem("gl_fill", "group_low_level"),
                          makeTestItem("gl_tess", "group_low_level")});
        QCOMPARE(changed.count(), 1);
        // The single dataChanged spans proxy rows 0 to 4, the whole list, although the test
        // model's rows sit at proxy rows 2 to 4.
        QCOMPARE(changed.at(0).at(0).toModelIndex(), proxy.index(0, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), proxy.index(4, 0));
        // Proxy row 2 is test row 0, which now reads as Checked.
        QCOMPARE(proxy.index(2, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));

        // Dropping one device changes that source's count, so it resets. The proxy passes this on
        // as its third modelReset, its rows fall to 1 + 3 = 4, and no dataChanged is added.
        devices.refresh({makeConfiguration(4, "Graphics", "GPU", true)});
        QCOMPARE(reset.count(), 3);
        QCOMPARE(proxy.rowCount(), 4);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ConcatProxyModelTest)
#include "concatproxymodel_test.moc"
