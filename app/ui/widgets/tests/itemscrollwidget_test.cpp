// The item list over the home page's models, fed by real cursors: which row
// each model row becomes, checks that reach the service, rows kept in step
// with the cursors, and checks the model refuses springing back.
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

#include "devicewidget.h"
#include "groupproxymodel.h"
#include "groupwidget.h"
#include "itemscrollwidget.h"
#include "selectionmodels.h"
#include "testlistmodel.h"
#include "testrows.h"
#include "testwidget.h"
#include "widgetfixture.h"

namespace {

// Clicks the middle of a part of a row (plus an offset) the way the user
// does: on whatever child lies there, from which the event reaches the row.
void clickPart(QWidget* row, const char* name, QPoint offset = QPoint()) {
    auto* part = row->findChild<QWidget*>(name);
    const QPoint p = part->rect().center() + offset;
    QWidget* target = part->childAt(p) != nullptr ? part->childAt(p) : part;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(part, p));
}

QString kinds(const ItemScrollWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i) {
        QWidget* row = list.widgetAt(i);
        names << (qobject_cast<DeviceWidget*>(row)  ? "device"
                  : qobject_cast<GroupWidget*>(row) ? "group"
                  : qobject_cast<TestWidget*>(row)  ? "test"
                                                    : "?");
    }
    return names.join(" ");
}

TestItem pictured(TestItem item) {
    item.imageDirectory = VISTREL_UI_SOURCE_DIR "/images";
    return item;
}

std::vector<TestItem> testRows(bool aluChecked) {
    return {pictured(makeTestItem("gl_nightgrid", "group_high_level", true)),
            pictured(makeTestItem("gl_alu", "group_low_level", aluChecked)),
            pictured(makeTestItem("gl_fill", "group_low_level", true, false, "ApiNotSupported")),
            pictured(makeTestItem("gl_fernwood_battery", "group_battery", false, true))};
}

// A model that takes no check change.
class RefusingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }
};

QStandardItem* checkItem(const QString& title, Qt::CheckState state) {
    auto* item = new QStandardItem(title);
    item->setCheckable(true);
    item->setCheckState(state);
    return item;
}

}  // namespace

class ItemScrollWidgetTest : public QObject {
    Q_OBJECT
private:
    // The home page's models, in the order the page joins them.
    struct HomeList : SelectionModels {
        ItemScrollWidget list;

        HomeList()
            : SelectionModels(
                  {makeConfiguration(0, "Halden Vanta X9", "dGPU", true),
                   makeConfiguration(1, "Corvane Quill CPU", "CPU", false),
                   makeConfiguration(2, "Orrin Accelerator", "ACC", false, false, "Missing_single_context")},
                  testRows(false)) {
            list.setModel(&model);
            list.resize(760, 720);
            list.show();
        }
        template <typename T>
        T* row(int position) {
            return qobject_cast<T*>(list.widgetAt(position));
        }
    };

private slots:
    void initTestCase() { useProgramResources(); }

    void buildsDeviceGroupAndTestRows() {
        HomeList home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.list));
        QCOMPARE(kinds(home.list), QString("device device device group test group test test group test"));

        auto* chosen = home.row<DeviceWidget>(0);
        QCOMPARE(chosen->findChild<QLabel*>("deviceNameLabel")->text(), QString("Halden Vanta X9"));
        QCOMPARE(chosen->typePictureFile(), QString("config_dgpu.png"));
        QVERIFY(chosen->isChecked());
        QVERIFY(chosen->isEnabled());
        auto* blocked = home.row<DeviceWidget>(2);
        QCOMPARE(blocked->typePictureFile(), QString("config_acc.png"));
        QVERIFY(!blocked->isEnabled());
        auto* comment = blocked->findChild<QLabel*>("commentLabel");
        QVERIFY(comment->isVisible());
        QCOMPARE(comment->text(), QString("Needs a single device"));

        auto* header = home.row<GroupWidget>(3);
        QCOMPARE(header->findChild<QLabel*>("groupLabel")->text(), QString("High-level tests"));
        QVERIFY(header->isChecked());
        // The grouped tests have no offscreen cells: no captions, no offscreen box.
        QVERIFY(!header->findChild<QWidget*>("onOffscreenWidget")->isVisible());
        QVERIFY(header->findChild<QWidget*>("checkLabel")->isVisible());

        auto* alu = home.row<TestWidget>(6);
        QCOMPARE(alu->titleKey(), QString("gl_alu"));
        QCOMPARE(alu->descriptionKey(), QString("gl_alu_desc"));
        QCOMPARE(alu->findChild<QLabel*>("titleLabel")->text(), QString("ALU"));
        QVERIFY(!alu->isOnscreenChecked());
        QVERIFY(!alu->isOffscreenCheckVisible());
        QVERIFY(!alu->isOffscreenResultVisible());
        QVERIFY(!alu->isOnscreenArrowVisible());
        QVERIFY(!alu->findChild<QLabel*>("testIconLabel")->pixmap()->isNull());
        QCOMPARE(alu->index(), home.model.index(6, 0));

        auto* unsupported = home.row<TestWidget>(7);
        QVERIFY(!unsupported->isEnabled());
        QCOMPARE(unsupported->incompatibilityKey(), QString("ApiNotSupported"));
        QVERIFY(unsupported->findChild<QLabel*>("incompatibleLabel")->isVisible());
    }

    // In the list a 1024 x 700 window gives, the check column keeps what a
    // box and a short reason need and the names get the rest; device rows
    // and test rows share the column.
    void namesGetTheRoomTheBoxesDoNotNeed() {
        HomeList home;
        home.list.resize(646, 620);
        QVERIFY(QTest::qWaitForWindowExposed(&home.list));
        std::unique_ptr<TestWidget> longest(
            TestWidget::createCheckRow("gl_fernwood_qmatch_highp", "gl_fernwood_qmatch_highp_desc", {}, nullptr));
        longest->setOffscreenCheckVisible(false);
        longest->resize(home.row<TestWidget>(6)->width(), 75);
        longest->show();
        QVERIFY(QTest::qWaitForWindowExposed(longest.get()));
        QCOMPARE(longest->findChild<QLabel*>("titleLabel")->text(),
                 QString("Fernwood Render Quality (high precision)"));

        auto* test = home.row<TestWidget>(6);
        auto* checks = test->findChild<QWidget*>("checkPanel");
        QVERIFY2(checks->width() <= test->width() / 4 + 1, qPrintable(QString::number(checks->width())));
        QVERIFY(checks->width() >= 100);
        const int column = checks->mapTo(&home.list, QPoint()).x();
        auto* device = home.row<DeviceWidget>(0)->findChild<QWidget*>("checkWidget");
        QCOMPARE(device->mapTo(&home.list, QPoint()).x(), column);
        // A reason in place of the box wraps inside the column.
        auto* reason = home.row<TestWidget>(7)->findChild<QLabel*>("incompatibleLabel");
        QVERIFY(reason->wordWrap());

        // With both boxes, each keeps its share and the checkable group
        // header's captions stand over them.
        std::unique_ptr<TestWidget> both(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        std::unique_ptr<GroupWidget> header(GroupWidget::createCheckableWithColumns("group_low_level", nullptr));
        for (QWidget* row : {static_cast<QWidget*>(both.get()), static_cast<QWidget*>(header.get())}) {
            row->resize(646, row->height());
            row->show();
            QVERIFY(QTest::qWaitForWindowExposed(row));
        }
        QCOMPARE(header->findChild<QWidget*>("onOffscreenWidget")->mapTo(header.get(), QPoint()).x(),
                 both->findChild<QWidget*>("checkPanel")->mapTo(both.get(), QPoint()).x());
        QCOMPARE(header->findChild<QWidget*>("offscreenLabel")->mapTo(header.get(), QPoint()).x(),
                 both->findChild<QWidget*>("offscreenCheckWidget")->mapTo(both.get(), QPoint()).x());
    }

    void checksReachTheServiceAndComeBackWithTheCursor() {
        HomeList home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.list));
        auto* alu = home.row<TestWidget>(6);
        auto* lowLevel = home.row<GroupWidget>(5);
        QVERIFY(!lowLevel->isChecked());

        clickPart(alu, "onscreenCheckLabel");
        QCOMPARE(home.service.calls, std::vector<std::string>{"setTestSelection gl_alu 1"});
        QVERIFY(alu->isOnscreenChecked());

        // The service's answer refreshes the cursor; the rows are updated in place.
        home.tests.refresh(testRows(true));
        QCOMPARE(home.row<TestWidget>(6), alu);
        QVERIFY(alu->isOnscreenChecked());
        QVERIFY(lowLevel->isChecked());

        home.service.calls.clear();
        // Beside the radio button, inside the check column.
        clickPart(home.row<DeviceWidget>(1), "checkWidget", QPoint(40, 0));
        clickPart(home.row<DeviceWidget>(2), "checkWidget", QPoint(40, 0));
        QCOMPARE(home.service.calls, std::vector<std::string>{"selectConfiguration 1"});

        // A group header only reports the request; the page turns it into a service call.
        QSignalSpy groupRequests(&home.groupModel, &GroupProxyModel::setGroupData);
        QTest::mouseClick(lowLevel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 17));
        QCOMPARE(groupRequests.count(), 1);
        QCOMPARE(groupRequests.at(0).at(1).toInt(), int(Qt::Unchecked));
        QCOMPARE(
            home.groupModel.data(groupRequests.at(0).at(0).value<QModelIndex>(), CursorListModel::GroupRole)
                .toString(),
            QString("group_low_level"));
    }

    // A header's box asks for its own group only, the last group's too; a
    // group whose every row is disabled has a header that takes no click.
    void headerBoxesActOnTheirOwnGroup() {
        SelectionModels models(
            {makeConfiguration(0, "Halden Vanta X9", "dGPU", true)},
            {makeTestItem("gl_alu", "group_low_level", true),
             makeTestItem("gl_fernwood_qmatch", "group_special", true),
             makeTestItem("gl_fernwood_qmatch_highp", "group_special", true),
             makeTestItem("gl_nightgrid31_battery", "group_battery", false, true, "Missing_battery"),
             makeTestItem("gl_fernwood_battery", "group_battery", false, true, "Missing_battery"),
             makeTestItem("gl_tess", "group_last", false, false, "Missing_battery"),
             makeTestItem("gl_tess_off", "group_last", false)});
        ItemScrollWidget list;
        list.setModel(&models.model);
        list.resize(760, 1000);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(kinds(list), QString("device group test group test test group test test group test test"));
        QSignalSpy groupRequests(&models.groupModel, &GroupProxyModel::setGroupData);
        const auto clickHeader = [&](int position) {
            auto* header = qobject_cast<GroupWidget*>(list.widgetAt(position));
            QWidget* box = header->findChild<QWidget*>("checkLabel");
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
            return header;
        };
        const auto requestedGroup = [&](int request) {
            return models.groupModel
                .data(groupRequests.at(request).at(0).value<QModelIndex>(), CursorListModel::GroupRole)
                .toString();
        };

        GroupWidget* battery = clickHeader(6);
        QCOMPARE(groupRequests.count(), 0);
        QVERIFY(!battery->isChecked());
        QVERIFY(!battery->isEnabled());
        clickHeader(6);
        QCOMPARE(groupRequests.count(), 0);

        clickHeader(3);
        QCOMPARE(groupRequests.count(), 1);
        QCOMPARE(requestedGroup(0), QString("group_special"));
        QCOMPARE(groupRequests.at(0).at(1).toInt(), int(Qt::Unchecked));

        // The last group: its first row is disabled, its second is not.
        GroupWidget* last = clickHeader(9);
        QVERIFY(last->isEnabled());
        QCOMPARE(groupRequests.count(), 2);
        QCOMPARE(requestedGroup(1), QString("group_last"));
        QCOMPARE(groupRequests.at(1).at(1).toInt(), int(Qt::Checked));
        QVERIFY(models.service.calls.empty());
    }

    // The run-alone question comes after the row's click has been handled
    // and its box has sprung back, so the answer may rebuild the whole list.
    void runAloneQuestionWaitsForTheClickToEnd() {
        HomeList home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.list));
        auto* battery = home.row<TestWidget>(9);
        QCOMPARE(battery->titleKey(), QString("gl_fernwood_battery"));
        int asked = 0;
        bool boxBackWhenAsked = false;
        connect(&home.testModel, &TestListModel::runAloneSelected, [&](std::string testId) {
            ++asked;
            boxBackWhenAsked = !battery->isOnscreenChecked();
            QCOMPARE(testId, std::string("gl_fernwood_battery"));
            // The user confirms; the service answers with a list of one test.
            home.testModel.selectTest(testId);
            home.tests.refresh({makeTestItem("gl_fernwood_battery", "group_battery", true, true)});
        });

        clickPart(battery, "onscreenCheckLabel");
        QCOMPARE(asked, 0);
        QVERIFY(!battery->isOnscreenChecked());
        QVERIFY(home.service.calls.empty());

        QTRY_COMPARE(asked, 1);
        QVERIFY(boxBackWhenAsked);
        QCOMPARE(home.service.calls, std::vector<std::string>{"setTestSelection gl_fernwood_battery 1"});
        QCOMPARE(kinds(home.list), QString("device device device group test"));
        QVERIFY(home.row<TestWidget>(4)->isOnscreenChecked());
    }

    void refusedChecksSpringBack() {
        RefusingModel model(0, 2);
        auto* header = new QStandardItem("group_low_level");
        header->setData(true, CursorListModel::GroupHeaderRole);
        header->setCheckable(true);
        header->setCheckState(Qt::Unchecked);
        model.appendRow({header});
        model.appendRow({checkItem("gl_alu", Qt::Checked), checkItem("gl_alu_off", Qt::Unchecked)});
        ItemScrollWidget list;
        list.setModel(&model);
        list.resize(760, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(kinds(list), QString("group test"));

        auto* group = qobject_cast<GroupWidget*>(list.widgetAt(0));
        // The first test has an offscreen cell: the captions are shown.
        QVERIFY(group->findChild<QWidget*>("onOffscreenWidget")->isVisible());
        QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(20, 17));
        QVERIFY(!group->isChecked());
        group->setChecked(true);
        QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(20, 17));
        QVERIFY(!group->isChecked());

        auto* test = qobject_cast<TestWidget*>(list.widgetAt(1));
        QVERIFY(test->isOffscreenCheckVisible());
        QSignalSpy toggled(test, &TestWidget::toggled);
        clickPart(test, "onscreenCheckLabel");
        clickPart(test, "offscreenCheckLabel");
        QCOMPARE(toggled.count(), 2);
        QVERIFY(test->isOnscreenChecked());
        QVERIFY(!test->isOffscreenChecked());
    }

    void resultRowsReportTheirCells() {
        QStandardItemModel model(0, 2);
        auto* onscreen = new QStandardItem("gl_alu");
        onscreen->setData("1234 Frames", CursorListModel::MajorRole);
        onscreen->setData("(20.6 FPS)", CursorListModel::MinorRole);
        auto* offscreen = new QStandardItem("gl_alu_off");
        offscreen->setData("99 Frames", CursorListModel::MajorRole);
        model.appendRow({onscreen, offscreen});
        model.appendRow({new QStandardItem("gl_fill")});
        ItemScrollWidget list;
        QSignalSpy results(&list, &ItemScrollWidget::resultClicked);
        QSignalSpy described(&list, &ItemScrollWidget::descriptionClicked);
        list.setModel(&model);
        list.resize(760, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        auto* both = qobject_cast<TestWidget*>(list.widgetAt(0));
        QVERIFY(both->isOffscreenResultVisible());
        QVERIFY(!both->isOffscreenCheckVisible());
        QCOMPARE(both->onscreenMajorText(), QString("1234 Frames"));
        QCOMPARE(both->offscreenMajorText(), QString("99 Frames"));
        clickPart(both, "onscreenResultWidget");
        clickPart(both, "offscreenResultWidget");
        clickPart(both, "descriptionPanel");
        QCOMPARE(results.count(), 2);
        QCOMPARE(results.at(0).at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(results.at(1).at(0).value<QModelIndex>(), model.index(0, 1));
        QCOMPARE(described.count(), 1);
        QCOMPARE(described.at(0).at(0).value<QModelIndex>(), model.index(0, 0));

        // No cell in column 1: neither an offscreen box nor an offscreen result.
        auto* single = qobject_cast<TestWidget*>(list.widgetAt(1));
        QVERIFY(!single->isOffscreenResultVisible());
        QVERIFY(!single->isOffscreenCheckVisible());
    }

    void followsResetsAndChangesOnly() {
        QStandardItemModel model(0, 1);
        auto* both = new QStandardItem("Halden Vanta X9");
        both->setData(true, CursorListModel::ConfigurationRole);
        both->setData(true, CursorListModel::GroupHeaderRole);
        model.appendRow(both);
        model.appendRow(new QStandardItem("gl_alu"));
        ItemScrollWidget list;
        QCOMPARE(list.count(), 0);
        list.setModel(&model);
        QCOMPARE(kinds(list), QString("device test"));
        auto* test = qobject_cast<TestWidget*>(list.widgetAt(1));

        // Insertions and removals without a reset leave the rows alone.
        model.appendRow(new QStandardItem("gl_fill"));
        QCOMPARE(list.count(), 2);
        // A change past the last row updates what exists and skips the rest.
        model.item(1)->setText("gl_alu2");
        model.item(2)->setText("gl_tess");
        emit model.dataChanged(model.index(1, 0), model.index(2, 0));
        QCOMPARE(list.widgetAt(1), test);
        QCOMPARE(test->titleKey(), QString("gl_alu2"));
        // Invalid corners change nothing: an update would take the model's
        // empty description.
        test->updateDescriptionText("kept");
        emit model.dataChanged(QModelIndex(), model.index(1, 0));
        emit model.dataChanged(model.index(1, 0), QModelIndex());
        QCOMPARE(test->descriptionKey(), QString("kept"));

        model.removeRow(0);
        QCOMPARE(list.count(), 2);
        // A reset rebuilds every row.
        model.clear();
        QCOMPARE(list.count(), 0);
    }
};

QTEST_MAIN(ItemScrollWidgetTest)
#include "itemscrollwidget_test.moc"
