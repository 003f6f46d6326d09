// The compare page: the test list from the best results, the own-device row,
// the compare rows in batches as the list scrolls, the search field and the
// duel view, against real cursors handed out by a recording service.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "comparepage.h"
#include "compareresult.h"
#include "comparewidget.h"
#include "cursorsource.h"
#include "duelitem.h"
#include "duelwidget.h"
#include "recordingservice.h"
#include "scrollwidget.h"
#include "selectablescrollwidget.h"
#include "testrows.h"
#include "testwidget.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// Best-result rows under the columns the page reads.
std::vector<CellRow> bestResults(const std::vector<std::pair<std::string, double>>& tests) {
    // columns is shared by all CellRow values, so setting it here fixes the column order for every
    // row built after it in the process.
    CellRow::columns = {"title", "description", "icon", "primaryScore", "primaryUnit", "secondaryScore"};
    std::vector<CellRow> rows;
    for (const auto& test : tests) {
        // Each test gets its own name as title, a _desc description, an asset icon, its score in
        // frames and a fixed secondary score.
        rows.push_back(CellRow{
            {CellValue::fromString(test.first), CellValue::fromString(test.first + "_desc"),
             CellValue::fromString("asset:/" + test.first + ".png"), CellValue::fromFloat(test.second),
             CellValue::fromString("frames"), CellValue::fromFloat(59.9)}});
    }
    return rows;
}

// Devices "Device 0", "Device 1", ... with scores falling from `best`.
std::vector<CompareResult> devices(int count, double best = 2000, double step = 10) {
    std::vector<CompareResult> rows;
    for (int i = 0; i < count; ++i) {
        CompareResult row;
        row.setId(i);
        row.setTitle("Device " + std::to_string(i));
        row.setApi("gl");
        row.setTestBase("alu");
        row.setPrimaryScore(best - i * step);
        rows.push_back(row);
    }
    return rows;
}

DuelItem duel(const std::string& title, double a, double b) {
    DuelItem row;
    row.title = title;
    row.unit = "frames";
    row.scoreA = a;
    row.scoreB = b;
    return row;
}

// Answers the compare and duel queries from real cursors; with `noDatabase`
// the compare query fails the way the service answers without a compare
// database: no cursor at all.
class CompareService : public RecordingService {
public:
    // The call is recorded first, so calls lists it even when no cursor comes back.
    Cursor* getCompareResultsPointer(const char* testId, const char* filter) override {
        RecordingService::getCompareResultsPointer(testId, filter);
        return noDatabase ? nullptr : compare.create();
    }
    Cursor* getDuelResultsPointer(const char* apiA, const char* nameA, const char* apiB,
                                  const char* nameB) override {
        RecordingService::getDuelResultsPointer(apiA, nameA, apiB, nameB);
        return duels.create();
    }
    bool noDatabase = false;
    CursorSource<CompareResult> compare;
    CursorSource<DuelItem> duels;
};

struct Page {
    // Compare rows go in before anything is attached, so the first query already finds them. The
    // best-result cursor comes last, after the page is exposed, and its first test then triggers
    // that query.
    explicit Page(const std::vector<CompareResult>& compareRows,
                  std::vector<std::pair<std::string, double>> tests = {{"gl_alu", 1000},
                                                                       {"gl_blending", 3000}}) {
        service.compare.refresh(compareRows);
        page.resize(1280, 716);
        page.setService(&service);
        page.setResultModel(&resultModel);
        page.setCompareModel(&compareModel);
        page.setDuelModel(&duelModel);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Held in a unique_ptr so a test can refresh the best results later.
        results = std::make_unique<CursorSource<CellRow>>(bestResults(tests));
        resultModel.setCursor(results->open());
        settle();
    }

    // New rows reach the scroll range through several rounds of posted
    // layout requests (rows, contents, area).
    static void settle() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
    }

    SelectableScrollWidget* tests() { return page.findChild<SelectableScrollWidget*>("testListWidget"); }
    ScrollWidget* compareList() { return page.findChild<ScrollWidget*>("compareScrollWidget"); }
    ScrollWidget* duelList() { return page.findChild<ScrollWidget*>("duelScrollWidget"); }
    // Index i of the scroll list, which does not include the own-device row.
    CompareWidget* device(int i) { return qobject_cast<CompareWidget*>(compareList()->widgetAt(i)); }
    CompareWidget* ownRow() {
        // The own-device row is the first item of the panel's layout, outside the scroll list.
        return qobject_cast<CompareWidget*>(
            page.findChild<QWidget*>("compareListPanel")->layout()->itemAt(0)->widget());
    }
    QLineEdit* search() { return page.findChild<QLineEdit*>("searchLineEdit"); }
    bool duelShown() { return page.findChild<QWidget*>("duelPanel")->isVisible() && tests()->isHidden(); }

    void scrollToBottom() {
        QScrollBar* bar = compareList()->verticalScrollBar();
        // Reaching the bottom asks the page for the next batch; settle lets the new rows enter the
        // scroll range.
        bar->setValue(bar->maximum());
        settle();
    }

    // Members are destroyed in reverse order, so the page goes first, then the models, the results
    // source and the service it points at.
    CompareService service;
    std::unique_ptr<CursorSource<CellRow>> results;
    CursorListModel resultModel;
    CursorListModel compareModel;
    CursorListModel duelModel;
    QtUI::ComparePage page;
};

QString labelText(QWidget* row, const char* name) {
    return row->findChild<QLabel*>(name)->text();
}

}  // namespace

class ComparePageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void testListSelectsTheFirstTestAndAsksForItsDevices() {
        Page f(devices(3));
        QCOMPARE(f.tests()->count(), 2);
        auto* first = qobject_cast<TestWidget*>(f.tests()->widgetAt(0));
        QCOMPARE(f.tests()->currentItem(), first);
        QCOMPARE(labelText(first, "titleLabel"), QString("ALU"));
        // The recorded string is the method name, the test id and the filter, so an empty filter
        // leaves a trailing space.
        QCOMPARE(f.service.calls, std::vector<std::string>({"getCompareResultsPointer gl_alu "}));

        // The own row shows the test's own best score with one decimal.
        QCOMPARE(labelText(f.ownRow(), "deviceNameLabel"), QString("Your device"));
        QCOMPARE(labelText(f.ownRow(), "scoreLabel"), QString("1000.0"));
        QCOMPARE(labelText(f.ownRow(), "metricLabel"), QString("frames"));
        QCOMPARE(f.compareList()->count(), 3);
        QCOMPARE(labelText(f.device(1), "deviceNameLabel"), QString("Device 1"));

        // A click on another test selects it and asks for its devices.
        f.service.calls.clear();
        QWidget* second = f.tests()->widgetAt(1);
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(f.tests()->currentItem(), second);
        QCOMPARE(f.service.calls, std::vector<std::string>({"getCompareResultsPointer gl_blending "}));
        QCOMPARE(labelText(f.ownRow(), "scoreLabel"), QString("3000.0"));
    }

    // Batches hold 25 rows: 60 devices show as 25, then 50, then all 60, and a further scroll adds
    // nothing.
    void compareRowsArriveInBatches() {
        Page f(devices(60));
        QCOMPARE(f.compareList()->count(), 25);
        // Scrolling that stays above nine tenths loads nothing.
        f.compareList()->verticalScrollBar()->setValue(f.compareList()->verticalScrollBar()->maximum() / 2);
        QCOMPARE(f.compareList()->count(), 25);
        f.scrollToBottom();
        QCOMPARE(f.compareList()->count(), 50);
        f.scrollToBottom();
        QCOMPARE(f.compareList()->count(), 60);
        f.scrollToBottom();
        QCOMPARE(f.compareList()->count(), 60);
        QCOMPARE(labelText(f.device(59), "deviceNameLabel"), QString("Device 59"));

        // A new list starts again with one batch.
        f.service.compare.refresh(devices(30));
        QCOMPARE(f.compareList()->count(), 25);
    }

    // Bars are each score over the best device's score: 500 / 2000 = 0.25, and the own 1000 / 2000
    // = 0.5.
    void barsScaleToTheBestDevice() {
        std::vector<CompareResult> rows = devices(2);
        rows[0].setPrimaryScore(2000);
        rows[1].setPrimaryScore(500);
        Page f(rows);
        QCOMPARE(f.device(0)->barFraction(), 1.0);
        QCOMPARE(f.device(1)->barFraction(), 0.25);
        QCOMPARE(f.ownRow()->barFraction(), 0.5);
    }

    void filterKeepsTheSelectedTest() {
        Page f(devices(3));
        f.tests()->setCurrentRow(1);
        QCOMPARE(labelText(f.ownRow(), "scoreLabel"), QString("3000.0"));
        f.service.calls.clear();

        // The filter goes in as the query's last word; QTRY waits because the search is delayed.
        QTest::keyClicks(f.search(), "De");
        QTRY_COMPARE(f.service.calls, std::vector<std::string>({"getCompareResultsPointer gl_blending De"}));
        QCOMPARE(qobject_cast<TestWidget*>(f.tests()->currentItem())->index().row(), 1);
        QCOMPARE(labelText(f.ownRow(), "scoreLabel"), QString("3000.0"));

        // Another test keeps the filter.
        f.service.calls.clear();
        // A change of test queries at once with the current filter.
        f.tests()->setCurrentRow(0);
        QCOMPARE(f.service.calls, std::vector<std::string>({"getCompareResultsPointer gl_alu De"}));
    }

    // The search runs once typing pauses: keys closer together than the
    // pause make one query with the whole text, slower typing one per key,
    // and a test chosen meanwhile asks at once, replacing the waiting search.
    void searchWaitsForAPauseInTyping() {
        struct Case {
            const char* name;
            int keyDelayMs;
            std::vector<std::string> calls;
        };
        // The pause lies above 40 ms and below 400 ms: 40 ms gaps give one query for Dev, and 400
        // ms gaps give one per key.
        const Case cases[] = {
            {"fast typing", 40, {"getCompareResultsPointer gl_alu Dev"}},
            {"slow typing",
             400,
             {"getCompareResultsPointer gl_alu D", "getCompareResultsPointer gl_alu De",
              "getCompareResultsPointer gl_alu Dev"}},
        };
        // Each case builds a fresh page, so no waiting search carries over.
        for (const Case& c : cases) {
            Page f(devices(3));
            f.service.calls.clear();
            QTest::keyClicks(f.search(), "Dev", Qt::NoModifier, c.keyDelayMs);
            // 400 ms outlasts the pause, so by then every query due has run.
            QTest::qWait(400);
            QVERIFY2(f.service.calls == c.calls, c.name);
        }

        Page f(devices(3));
        f.service.calls.clear();
        QTest::keyClicks(f.search(), "Dev");
        // Right after typing nothing has been asked, because the search is still waiting.
        QVERIFY(f.service.calls.empty());
        f.tests()->setCurrentRow(1);
        // After the wait there is still only one call, so the waiting search did not run as well.
        QTest::qWait(400);
        QCOMPARE(f.service.calls, std::vector<std::string>({"getCompareResultsPointer gl_blending Dev"}));
    }

    void deviceClickOpensTheDuel() {
        std::vector<CompareResult> rows = devices(3);
        // Markup in a device title must stay literal text in every label.
        rows[2].setTitle("<b>Board</b> 9");
        Page f(rows);
        f.service.duels.refresh({duel("gl_alu", 1000, 1040)});
        auto* name = f.device(2)->findChild<QLabel*>("deviceNameLabel");
        QCOMPARE(name->text(), QString("<b>Board</b> 9"));
        QCOMPARE(name->textFormat(), Qt::PlainText);

        // The own-device row is no device to duel with.
        f.service.calls.clear();
        QTest::mouseClick(f.ownRow(), Qt::LeftButton);
        QVERIFY(f.service.calls.empty());
        QVERIFY(!f.duelShown());

        QTest::mouseClick(f.device(2), Qt::LeftButton);
        // The duel query pairs gl and own for this device with the clicked row's API and its title
        // as given.
        QCOMPARE(f.service.calls,
                 std::vector<std::string>({"getDuelResultsPointer gl own gl <b>Board</b> 9"}));
        f.settle();
        QVERIFY(f.duelShown());
        QCOMPARE(f.duelList()->count(), 1);
        auto* other = f.page.findChild<QLabel*>("otherDeviceLabel");
        QCOMPARE(other->text(), QString("<b>Board</b> 9"));
        QCOMPARE(other->textFormat(), Qt::PlainText);
        // The compare list stays beside the duel.
        QVERIFY(f.compareList()->isVisible());

        QTest::mouseClick(f.page.findChild<QPushButton*>("duelSectionCloseButton"), Qt::LeftButton);
        f.settle();
        QVERIFY(!f.duelShown());
        QVERIFY(f.tests()->isVisible());
    }

    void duelRowsMarkMissingScores() {
        Page f(devices(1));
        // A score of -1 marks a missing side; it shows as N/A and hides both indicators.
        f.service.duels.refresh({duel("gl_alu", 1000, 1040), duel("gl_blending", 1200, 1000),
                                 duel("gl_driver", -1, 900), duel("gl_fill", 800, -1)});
        QTest::mouseClick(f.device(0), Qt::LeftButton);
        f.settle();
        QCOMPARE(f.duelList()->count(), 4);
        QStringList sides;
        // Each entry joins your score and the other device's with a bar, so all four rows are
        // compared at once.
        for (int i = 0; i < 4; ++i) {
            QWidget* row = f.duelList()->widgetAt(i);
            sides << labelText(row, "yourScoreLabel") + "|" + labelText(row, "otherScoreLabel");
        }
        QCOMPARE(sides, QStringList({"1000.0|1040.0", "1200.0|1000.0", "N/A|900.0", "800.0|N/A"}));
        for (int i = 2; i < 4; ++i) {
            QWidget* row = f.duelList()->widgetAt(i);
            QVERIFY(row->findChild<QLabel*>("indicatorLabelLeft")->isHidden());
            QVERIFY(row->findChild<QLabel*>("indicatorLabelRight")->isHidden());
        }
        // Both sides scored: the indicators tell who is ahead.
        QVERIFY(!f.duelList()->widgetAt(1)->findChild<QLabel*>("indicatorLabelLeft")->isHidden());
        // The lead is taken against the lower score: (1200 - 1000) / 1000 gives 20.00%.
        QCOMPARE(labelText(f.duelList()->widgetAt(1), "indicatorLabelLeft"), QString("20.00%"));
        QCOMPARE(labelText(f.duelList()->widgetAt(0), "testNameLabel"), QString("ALU"));
    }

    void emptyCompareListsShowOnlyTheOwnDevice_data() {
        QTest::addColumn<bool>("noDatabase");
        QTest::newRow("no compare database") << true;
        QTest::newRow("no devices for the test") << false;
    }
    // Each row empties the compare list a different way and then types into the search; both end
    // with no device rows.
    void emptyCompareListsShowOnlyTheOwnDevice() {
        QFETCH(bool, noDatabase);
        Page f(devices(5));
        QCOMPARE(f.compareList()->count(), 5);
        f.service.noDatabase = noDatabase;
        f.service.compare.refresh({});
        QTest::keyClicks(f.search(), "x");
        QCOMPARE(f.compareList()->count(), 0);
        // Own score 1000 against the empty list's scale of 1000.
        QCOMPARE(f.ownRow()->barFraction(), 1.0);
        QVERIFY(f.ownRow()->isVisible());
    }

    void duelTitleFollowsTheLanguage() {
        QtUI::ComparePage page;
        // The language is set back to English before the label is read, so German text there shows
        // that localize copies the words when it runs.
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        page.localize();
        QtUI::Dictionary::instance()->setLanguage("en_US");
        QCOMPARE(page.findChild<QLabel*>("duelSectionTitleLabel")->text(), QString("Duell"));
        page.localize();
        QCOMPARE(page.findChild<QLabel*>("duelSectionTitleLabel")->text(), QString("Duel"));
    }

    void noBestResultsAskForNoDevices() {
        // An empty test list gives no test to ask about, so neither loading nor typing queries the
        // service.
        Page f(devices(5), {});
        QCOMPARE(f.tests()->count(), 0);
        QVERIFY(f.service.calls.empty());
        QTest::keyClicks(f.search(), "x");
        QVERIFY(f.service.calls.empty());
        QCOMPARE(f.compareList()->count(), 0);

        // Results cleared while a test was shown: its devices go too.
        f.results->refresh(bestResults({{"gl_alu", 1000}}));
        // The compare source still holds its five devices, so they reappear once a test is listed
        // again.
        QCOMPARE(f.compareList()->count(), 5);
        f.results->refresh({});
        QCOMPARE(f.tests()->count(), 0);
        QCOMPARE(f.compareList()->count(), 0);
        QCOMPARE(labelText(f.ownRow(), "scoreLabel"), QString("N/A"));
    }
};

// Runs every private slot as a test under a widget application.
QTEST_MAIN(ComparePageTest)
#include "comparepage_test.moc"
