// The results history row: its second line, its selection colour and its
// fixed height are what the results page relies on.
#include <QLabel>
#include <QtTest>

#include "resultshistoryitemwidget.h"
#include "widgetfixture.h"

class ResultsHistoryItemWidgetTest : public QObject {
    Q_OBJECT
private slots:
    // The row's pictures and style sheets come from the program's resources.
    void initTestCase() { useProgramResources(); }

    void emptyMinorHidesTheSecondLine() {
        // An empty second line hides the minor label and the arrow, and centres the major text
        // vertically.
        ResultsHistoryItemWidget single("2026-12-14 16:40", "");
        auto* major = single.findChild<QLabel*>("majorLabel");
        QVERIFY(single.findChild<QLabel*>("minorLabel")->isHidden());
        QCOMPARE(major->alignment(), Qt::AlignVCenter);
        QVERIFY(single.findChild<QLabel*>("arrowLabel")->isHidden());

        ResultsHistoryItemWidget both("2026-12-14 16:40", "3 tests");
        QVERIFY(!both.findChild<QLabel*>("minorLabel")->isHidden());
        // With two lines, the major text sits at the bottom left, above the minor line.
        QCOMPARE(both.findChild<QLabel*>("majorLabel")->alignment(), Qt::AlignLeft | Qt::AlignBottom);
        QCOMPARE(both.major(), QString("2026-12-14 16:40"));
        QCOMPARE(both.minor(), QString("3 tests"));
    }

    void selectionPaintsTheContainer() {
        ResultsHistoryItemWidget row("Session", "");
        row.resize(300, 44);
        row.select();
        // Pixel (5,20) lies on the container's background, away from the text.
        QCOMPARE(pixelColour(&row, 5, 20), QString("#d4eafc"));
        row.deselect();
        QCOMPARE(pixelColour(&row, 5, 20), QString("#ffffff"));
        // A row that cannot be selected keeps white even when select() is called.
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
        // Polishing applies the style sheet, so the label's font reflects the bold setting.
        row.ensurePolished();
        major->ensurePolished();
        QVERIFY(major->font().bold());
        row.setMajorBold(false);
        major->ensurePolished();
        QVERIFY(!major->font().bold());
    }

    void heightStaysFixed() {
        // Words of 400 characters cannot wrap anywhere, which would push the row taller if its
        // height were not fixed.
        ResultsHistoryItemWidget row(QString(400, 'x') + " " + QString(400, 'y'),
                                     "a long second line " + QString(300, 'z'));
        row.resize(200, 300);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // The height stays 44 despite the resize to 300 and the long text.
        QCOMPARE(row.height(), 44);
    }

    // A session of many tests lists their names on the one line the row has
    // room for, cut at the right end, and whole again once the row is wide.
    void longSecondLineIsElidedOnOneLine() {
        const QString names = "Nightgrid 3.1, Fernwood, ALU 2, Tessellation, Texturing 2, Driver Overhead 2";
        ResultsHistoryItemWidget row("2026-12-01 21:03", names);
        auto* minor = row.findChild<QLabel*>("minorLabel");
        row.resize(300, 44);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Eliding happens after layout, so this retries until the text ends in U+2026.
        QTRY_VERIFY(minor->text().endsWith(QChar(0x2026)));
        const QRect room = minor->contentsRect();
        // The text is measured with the label's own alignment and wrap flag, so the check matches
        // how it is drawn.
        const QRect drawn = minor->fontMetrics().boundingRect(
            room, int(minor->alignment()) | (minor->wordWrap() ? Qt::TextWordWrap : 0), minor->text());
        QVERIFY2(room.contains(drawn), qPrintable(QStringLiteral("text %1x%2 in %3x%4")
                                                      .arg(drawn.width())
                                                      .arg(drawn.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
        // minor() returns the full names, not the cut text.
        QCOMPARE(row.minor(), names);

        row.resize(1200, 44);
        // Once the row is wide, the label shows the whole list again.
        QTRY_COMPARE(minor->text(), names);
        QCOMPARE(row.minor(), names);
    }
};

QTEST_MAIN(ResultsHistoryItemWidgetTest)
#include "resultshistoryitemwidget_test.moc"
