// The duel row's arrows tell the user who is ahead and by how much; a wrong
// side, threshold or format tells him the opposite.
#include <QLabel>
#include <QtTest>

#include "duelwidget.h"
#include "widgetfixture.h"

namespace {

// Finds the label by its object name among all of the row's descendants, and returns null when no
// child has that name.
QLabel* label(DuelWidget* row, const char* name) {
    return row->findChild<QLabel*>(name);
}

// "hidden", or the picture named in the label's own style sheet and its text,
// e.g. "duel_green_arrow 20.00%".
QString indicator(DuelWidget* row, const char* name) {
    QLabel* l = label(row, name);
    if (l->isHidden()) {
        return "hidden";
    }
    QString style = l->styleSheet();
    // The picture name is the text between the first ":/" and the first ".png" of the label's
    // style sheet, so any path or extension inside the name would change it.
    int start = style.indexOf(":/") + 2;
    QString picture = style.mid(start, style.indexOf(".png") - start);
    // An empty text yields only the picture name, as the blank and blue arrows expect; otherwise
    // one space joins the name and the text.
    return l->text().isEmpty() ? picture : picture + " " + l->text();
}

}  // namespace

class DuelWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    // The rows bracket the tie margin. A gap of 40 on 1000 (4%) counts as a tie, while 50 (5%)
    // does not. Both percentages take the lower score as base: 50/1000 = 5.00% and 200/1000 =
    // 20.00%. At 2.5 and 2.0 times the lower score, the text switches to a ratio such as "x2.50".
    void indicators_data() {
        QTest::addColumn<double>("yours");
        QTest::addColumn<double>("other");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("1040 is a tie") << 1000.0 << 1040.0 << "duel_blue_arrow_left"
                                       << "duel_blue_arrow_right";
        QTest::newRow("equal") << 1000.0 << 1000.0 << "duel_blue_arrow_left"
                               << "duel_blue_arrow_right";
        QTest::newRow("1050 is not") << 1000.0 << 1050.0 << "duel_arrow_blank"
                                     << "duel_red_arrow 5.00%";
        QTest::newRow("you ahead") << 1200.0 << 1000.0 << "duel_green_arrow 20.00%"
                                   << "duel_arrow_blank";
        QTest::newRow("ratio left") << 2500.0 << 1000.0 << "duel_green_arrow x2.50"
                                    << "duel_arrow_blank";
        QTest::newRow("ratio right") << 1000.0 << 2000.0 << "duel_arrow_blank"
                                     << "duel_red_arrow x2.00";
        // A score of -1 marks a missing result, which hides both arrows whichever side it is on.
        QTest::newRow("no own result") << -1.0 << 1000.0 << "hidden"
                                       << "hidden";
        QTest::newRow("no other result") << 1000.0 << -1.0 << "hidden"
                                         << "hidden";
        // 0 is shown as "not available": no infinite ratio against it.
        QTest::newRow("zero score") << 1000.0 << 0.0 << "hidden"
                                    << "hidden";
    }
    void indicators() {
        QFETCH(double, yours);
        QFETCH(double, other);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QWidget parent;
        // The scores are the fifth and seventh arguments; the zeros after them are the FPS values,
        // as scoreTexts shows. The parent owns the row and deletes it at the end of the scope.
        DuelWidget* row = DuelWidget::create("gl_nightgrid", QIcon(), "Frames", &parent, yours, 0, other, 0);
        QCOMPARE(indicator(row, "indicatorLabelLeft"), left);
        QCOMPARE(indicator(row, "indicatorLabelRight"), right);
    }

    void missingScoreHidesItsMetric() {
        QWidget parent;
        // With 0 FPS, both FPS labels are expected to stay hidden.
        DuelWidget* row = DuelWidget::create("gl_nightgrid", QIcon(), "Frames", &parent, -1, 0, 1000, 0);
        QCOMPARE(label(row, "yourScoreLabel")->text(), QString("N/A"));
        QVERIFY(label(row, "yourMetricLabel")->isHidden());
        QVERIFY(!label(row, "otherMetricLabel")->isHidden());
        QCOMPARE(label(row, "otherMetricLabel")->text(), QString("Frames"));
        // The title shown is "Nightgrid", not the "gl_nightgrid" key that was passed in.
        QCOMPARE(label(row, "testNameLabel")->text(), QString("Nightgrid"));
        QVERIFY(label(row, "yourFpsLabel")->isHidden());
        QVERIFY(label(row, "otherFpsLabel")->isHidden());
    }

    void scoreTexts() {
        QWidget parent;
        DuelWidget* row = DuelWidget::create("t", QIcon(), "Frames", &parent, 1999.9, 59.94, 1000, 0);
        // With the default of 0 decimals, 1999.9 shows as "1999", so the score is cut rather than
        // rounded (rounding would give 2000), while the FPS keeps one decimal.
        QCOMPARE(label(row, "yourScoreLabel")->text(), QString("1999"));
        QCOMPARE(label(row, "yourFpsLabel")->text(), QString("(59.9 FPS)"));
        // The decimal count is static and shared by every row. The label only picks it up on
        // localize(), and it is set back to 0 so no later test inherits it.
        DuelWidget::setDecimals(2);
        row->localize();
        QCOMPARE(label(row, "yourScoreLabel")->text(), QString("1999.90"));
        DuelWidget::setDecimals(0);
        QCOMPARE(row->testName(), QString("t"));
        QCOMPARE(row->metric(), QString("Frames"));
    }
};

QTEST_MAIN(DuelWidgetTest)
#include "duelwidget_test.moc"
