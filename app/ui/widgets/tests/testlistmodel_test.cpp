// Test rows: a check box click becomes a selection request, except for a
// test that must run alone, which the page has to confirm first.
#include <QtTest>

#include <string>
#include <vector>

#include "cursorsource.h"
#include "recordingservice.h"
#include "testlistmodel.h"
#include "testrows.h"

class TestListModelTest : public QObject {
    Q_OBJECT
private:
    CursorSource<TestItem> source{{makeTestItem("gl_alu", "group_low_level"),
                                   makeTestItem("gl_fernwood_battery", "group_battery", false, true)}};
    RecordingService service;
    TestListModel model;
    std::vector<std::string> runAlone;

private slots:
    void init() {
        service.calls.clear();
        runAlone.clear();
        model.setService(&service);
        model.setCursor(source.open());
        connect(&model, &TestListModel::runAloneSelected, this,
                [this](std::string testId) { runAlone.push_back(testId); });
    }
    void cleanup() { disconnect(&model, nullptr, this, nullptr); }

    void checkBoxesReachTheServiceWithTheTestId() {
        QVERIFY(model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0), Qt::Checked, Qt::DisplayRole));
        QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(service.calls,
                 (std::vector<std::string>{"setTestSelection gl_alu 1", "setTestSelection gl_alu 0"}));
        QVERIFY(runAlone.empty());
    }

    void runAloneTestIsReportedInsteadOfChecked() {
        QVERIFY(!model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));
        // Reported once control is back in the event loop, not from inside setData.
        QVERIFY(runAlone.empty());
        QTRY_COMPARE(runAlone, std::vector<std::string>{"gl_fernwood_battery"});
        QVERIFY(service.calls.empty());

        // Unchecking needs no confirmation; the confirmed check goes through selectTest.
        QVERIFY(model.setData(model.index(1), Qt::Unchecked, Qt::CheckStateRole));
        model.selectTest("gl_fernwood_battery");
        QCOMPARE(service.calls, (std::vector<std::string>{"setTestSelection gl_fernwood_battery 0",
                                                          "setTestSelection gl_fernwood_battery 1"}));
        QCoreApplication::processEvents();
        QCOMPARE(runAlone.size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestListModelTest)
#include "testlistmodel_test.moc"
