// Device rows: the item list shows their type picture and comment through
// the roles answered here, and a click must reach the service with the
// configuration's own id.
#include <QtTest>

#include "configurationlistmodel.h"
#include "cursorsource.h"
#include "devicetypepicture.h"
#include "recordingservice.h"
#include "testrows.h"

// Covers the roles and flags of configuration rows, the mapping from device type to picture name,
// and setData forwarding to the service.
class ConfigurationListModelTest : public QObject {
    Q_OBJECT
private slots:
    void rowsCarryTypeAndCommentUnderTheListsRoles() {
        // The CPU row carries a status string that MajorRole returns. The GPU row has none, and
        // MajorRole gives it an empty string rather than an invalid variant.
        CursorSource<Configuration> source(
            {makeConfiguration(0, "Graphics", "GPU", true),
             makeConfiguration(1, "CPU device", "CPU", false, false, "STATUS_OCL_OLDDRIVER")});
        ConfigurationListModel model;
        model.setCursor(source.open());

        const QModelIndex gpu = model.index(0);
        const QModelIndex cpu = model.index(1);
        QCOMPARE(model.data(gpu, CursorListModel::ConfigurationRole), QVariant(true));
        // ConfigurationRole is true even for an invalid index, so it marks the whole model rather
        // than a single row.
        QCOMPARE(model.data(QModelIndex(), CursorListModel::ConfigurationRole), QVariant(true));
        QCOMPARE(model.data(gpu, Qt::DisplayRole), QVariant(QString("Graphics")));
        // The tooltip carries each configuration's type text.
        QCOMPARE(model.data(gpu, Qt::ToolTipRole), QVariant(QString("GPU")));
        QCOMPARE(model.data(cpu, Qt::ToolTipRole), QVariant(QString("CPU")));
        QCOMPARE(model.data(cpu, CursorListModel::MajorRole), QVariant(QString("STATUS_OCL_OLDDRIVER")));
        QCOMPARE(model.data(gpu, CursorListModel::MajorRole), QVariant(QString("")));
        QCOMPARE(model.data(gpu, Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        // Index 2 is past the two rows, so the read gives an invalid variant.
        QVERIFY(!model.data(model.index(2), Qt::ToolTipRole).isValid());

        // Only the GPU row is enabled. Both rows stay user-checkable.
        QCOMPARE(model.flags(gpu), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        QCOMPARE(model.flags(cpu), Qt::ItemIsUserCheckable);
    }

    // The match is exact and case-sensitive: "gpu" and an unknown type both give an empty picture
    // name.
    void everyDeviceTypeHasAPicture_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("picture");
        QTest::newRow("graphics") << "GPU"
                                  << "config_gpu";
        QTest::newRow("accelerator") << "ACC"
                                     << "config_acc";
        QTest::newRow("processor") << "CPU"
                                   << "config_cpu";
        QTest::newRow("discrete") << "dGPU"
                                  << "config_dgpu";
        QTest::newRow("integrated") << "iGPU"
                                    << "config_igpu";
        QTest::newRow("several") << "mGPU"
                                 << "config_mgpu";
        QTest::newRow("shared memory") << "CPU-iGPU"
                                       << "config_soc";
        QTest::newRow("case matters") << "gpu"
                                      << "";
        QTest::newRow("unknown") << "FPGA"
                                 << "";
    }
    void everyDeviceTypeHasAPicture() {
        QFETCH(QString, type);
        QFETCH(QString, picture);
        QCOMPARE(deviceTypePicture(type), picture);
    }

    // With a single configuration, even a checked one, the row is checkable but not enabled. The
    // same GPU row is enabled when a second configuration is present.
    void singleConfigurationCannotBeChanged() {
        CursorSource<Configuration> source({makeConfiguration(0, "Graphics", "GPU", true)});
        ConfigurationListModel model;
        model.setCursor(source.open());
        QCOMPARE(model.flags(model.index(0)), Qt::ItemIsUserCheckable);
    }

    void checkingSelectsByIdAndUncheckingDoesNothing() {
        // Ids differ from the row numbers, so a row number sent by mistake shows.
        CursorSource<Configuration> source(
            {makeConfiguration(7, "Graphics", "GPU", true), makeConfiguration(3, "Accelerator", "ACC")});
        RecordingService service;
        ConfigurationListModel model;
        model.setService(&service);
        model.setCursor(source.open());

        // Checking row 1 asks the service for that row's id, 3, and returns true.
        QVERIFY(model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));
        // Unchecking, partial checking, any role other than CheckStateRole and an invalid index
        // all return false and make no call.
        QVERIFY(!model.setData(model.index(0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0), Qt::PartiallyChecked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0), Qt::Checked, Qt::EditRole));
        QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(service.calls, std::vector<std::string>{"selectConfiguration 3"});
        // The check mark itself only changes when the cursor says so.
        QCOMPARE(model.data(model.index(1), Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    }
};

QTEST_GUILESS_MAIN(ConfigurationListModelTest)
#include "configurationlistmodel_test.moc"
