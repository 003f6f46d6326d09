// The group header: a click toggles the group only while its check picture
// is shown, and always reports the click.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "groupwidget.h"
#include "uidictionary.h"
#include "widgetfixture.h"

class GroupWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void clickTogglesOnlyWithTheCheckPicture_data() {
        QTest::addColumn<bool>("checkShown");
        QTest::addRow("with check picture") << true;
        QTest::addRow("without check picture") << false;
    }

    void clickTogglesOnlyWithTheCheckPicture() {
        QFETCH(bool, checkShown);
        // The row has no parent and is owned by the unique_ptr; the first factory draws the check
        // picture, and the second does not.
        std::unique_ptr<GroupWidget> row(checkShown ? GroupWidget::createCheckable("group_low_level", nullptr)
                                                    : GroupWidget::createPlain("group_low_level", nullptr));
        row->resize(500, 35);
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(row.get()));
        QSignalSpy toggled(row.get(), &GroupWidget::toggled);
        QSignalSpy clicked(row.get(), &GroupWidget::clicked);
        auto* check = row->findChild<QLabel*>("checkLabel");

        // The point (30, 17) lies inside the 500 by 35 row. Rows start checked, so a click turns a
        // checkable row off, while a row without a check picture stays checked but still reports
        // clicked.
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 17));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(row->isChecked(), !checkShown);
        QCOMPARE(toggled.count(), checkShown ? 1 : 0);
        if (checkShown) {
            QCOMPARE(toggled.at(0).at(0).toBool(), false);
            // The check picture follows the state; either the normal or the retina picture is
            // accepted.
            QCOMPARE(check->styleSheet(), row->checkStyle(false));
            QVERIFY(check->styleSheet().contains("url(\":/group_checkbox_uncheck.png\")") ||
                    check->styleSheet().contains("url(\":/retina_group_checkbox_uncheck.png\")"));
        }

        // No position test: a release anywhere after a press on the row counts;
        // a release without a press, or with another button, does not.
        QTest::mousePress(row.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 17));
        // The release at (900, 300) is outside the row yet still counts as the second click and
        // toggles the checkable row back on.
        QTest::mouseRelease(row.get(), Qt::LeftButton, Qt::NoModifier, QPoint(900, 300));
        // A release with no press before it, and a right click, are both ignored, so the totals
        // stay at two clicks.
        QTest::mouseRelease(row.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 17));
        QTest::mouseClick(row.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 17));
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(row->isChecked(), true);
        QCOMPARE(toggled.count(), checkShown ? 2 : 0);
    }

    void setCheckedIsSilent() {
        std::unique_ptr<GroupWidget> row(GroupWidget::createCheckableWithColumns("group_battery", nullptr));
        QSignalSpy toggled(row.get(), &GroupWidget::toggled);
        row->setChecked(false);
        QVERIFY(!row->isChecked());
        QCOMPARE(row->findChild<QLabel*>("checkLabel")->styleSheet(), row->checkStyle(false));
        QCOMPARE(toggled.count(), 0);
    }

    void factoriesAndTexts_data() {
        QTest::addColumn<int>("factory");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<bool>("check");
        QTest::addRow("checkable with columns") << 0 << true << true;
        QTest::addRow("checkable") << 1 << false << true;
        QTest::addRow("with columns") << 2 << true << false;
        QTest::addRow("plain") << 3 << false << false;
    }

    void factoriesAndTexts() {
        QFETCH(int, factory);
        QFETCH(bool, captions);
        QFETCH(bool, check);
        using Factory = GroupWidget* (*)(const QString&, QWidget*);
        // The factories are listed in the same order as the data rows' indexes.
        const Factory factories[] = {GroupWidget::createCheckableWithColumns, GroupWidget::createCheckable,
                                     GroupWidget::createWithColumns, GroupWidget::createPlain};
        std::unique_ptr<GroupWidget> row(factories[factory]("group_low_level", nullptr));
        // isVisibleTo is checked against the row because the row is never shown; captions bring
        // the column widget and the first vertical line.
        QCOMPARE(row->findChild<QWidget*>("onOffscreenWidget")->isVisibleTo(row.get()), captions);
        QCOMPARE(row->findChild<QWidget*>("verticalLine0")->isVisibleTo(row.get()), captions);
        QCOMPARE(row->findChild<QWidget*>("checkLabel")->isVisibleTo(row.get()), check);
        QVERIFY(row->isChecked());
        QCOMPARE(row->titleKey(), QString("group_low_level"));
        QCOMPARE(row->findChild<QLabel*>("groupLabel")->text(), QString("Low-level tests"));

        // The dictionary is shared, so the language is set back to en_US after the German check.
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        row->localize();
        QCOMPARE(row->findChild<QLabel*>("groupLabel")->text(), QString("Low-Level-Tests"));
        QtUI::Dictionary::instance()->setLanguage("en_US");
    }
};

QTEST_MAIN(GroupWidgetTest)
#include "groupwidget_test.moc"
