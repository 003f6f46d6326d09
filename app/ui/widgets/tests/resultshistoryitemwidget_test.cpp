// The results history row: its second line, its selection colour and its
// fixed height are what the results page relies on.
#include <QLabel>
#include <QtTest>

#include "resultshistoryitemwidget.h"
#include "widgetfixture.h"

class ResultsHistoryItemWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void emptyMinorHidesTheSecondLine() {
        ResultsHistoryItemWidget single("2026-12-14 16:40", "");
        auto* major = single.findChild<QLabel*>("majorLabel");
        QVERIFY(single.findChild<QLabel*>("minorLabel")->isHidden());
        QCOMPARE(major->alignment(), Qt::AlignVCenter);
        QVERIFY(single.findChild<QLabel*>("arrowLabel")->isHidden());

        ResultsHistoryItemWidget both("2026-12-14 16:40", "3 tests");
        QVERIFY(!both.findChild<QLabel*>("minorLabel")->isHidden());
        QCOMPARE(both.findChild<QLabel*>("majorLabel")->alignment(), Qt::AlignLeft | Qt::AlignBottom);
        QCOMPARE(both.major(), QString("2026-12-14 16:40"));
        QCOMPARE(both.minor(), QString("3 tests"));
    }

    void selectionPaintsTheContainer() {
        ResultsHistoryItemWidget row("Session", "");
        row.resize(300, 44);
        row.select();
        QCOMPARE(pixelColour(&row, 5, 20), QString("#d4eafc"));
        row.deselect();
        QCOMPARE(pixelColour(&row, 5, 20), QString("#ffffff"));
        row.setSelectable(false);
        row.select();
        QCOMPARE(pixelColour(&row, 5, 20), QString("#ffffff"));
        row.setSelectable(true);
        row.setSelectable(true);  // connected once only
        row.select();
        QCOMPARE(pixelColour(&row, 5, 20), QString("#d4eafc"));
    }

    void boldCanBeUndone() {
        ResultsHistoryItemWidget row("Session", "");
        auto* major = row.findChild<QLabel*>("majorLabel");
        row.setMajorBold(true);
        row.ensurePolished();
        major->ensurePolished();
        QVERIFY(major->font().bold());
        row.setMajorBold(false);
        major->ensurePolished();
        QVERIFY(!major->font().bold());
    }

    void heightStaysFixed() {
        ResultsHistoryItemWidget row(QString(400, 'x') + " " + QString(400, 'y'),
                                     "a long second line " + QString(300, 'z'));
        row.resize(200, 300);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(row.height(), 44);
    }
};

QTEST_MAIN(ResultsHistoryItemWidgetTest)
#include "resultshistoryitemwidget_test.moc"
