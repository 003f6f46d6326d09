// The results page decides which session's results the user sees and which
// result's details open; a wrong id, a stale panel or missing rows shown as
// "N/A" in a session all misreport what was run.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "chartwidget.h"
#include "cursorlistmodel.h"
#include "cursorsource.h"
#include "descriptionwidget.h"
#include "itemscrollwidget.h"
#include "resultdetailpage.h"
#include "resultservice.h"
#include "resultshistoryitemwidget.h"
#include "resultspage.h"
#include "selectablescrollwidget.h"
#include "session.h"
#include "testwidget.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// Two session ids, kNewer the larger. Id -1 is the best-results entry, which the history lists
// first.
const long long kOlder = 1700000000000LL;
const long long kNewer = 1700000600000LL;

Session session(long long id) {
    Session made;
    made.setId(id);
    made.setFinished(true);
    return made;
}

// One OK result with a single chart. rowId is what getResultDetailsPointer and getChartPointer are
// called with, and the score is what a test row shows, such as 1500.0 Frames.
tfw::ResultGroup storedGroup(long long rowId, double score) {
    tfw::Result result;
    result.result_id = "gl_nightgrid_off";
    result.status = tfw::Result::OK;
    result.score = score;
    result.unit = "Frames";
    tfw::Chart fps;
    fps.chart_id = "fps";
    fps.domain.values = {0, 1};
    tfw::ResultGroup group;
    group.rowId = rowId;
    group.results = {result};
    group.charts = {fps};
    return group;
}

// A result row of a test's offscreen variant; without a group it has no
// result and reads "Results_NA".
ResultItem resultRow(const std::string& name, const std::string& groupName, const tfw::ResultGroup* group) {
    // Every row gets the _off variant, so gl_nightgrid becomes the row gl_nightgrid_off. The image
    // directory holds a space, which the picture URL must keep inside quotes.
    ResultItem item;
    item.test_name = name;
    item.group_name = groupName;
    item.variant_postfixes = {"_off"};
    item.results = {ResultInfo{"", "Frames"}};
    item.imageDirectory = "/opt/vistrel gl/images";
    if (group != nullptr) {
        item.setResultGroup(*group);
    }
    return item;
}

struct Fixture {
    // The session source starts with best results and the older session only. kNewer appears only
    // when a test refreshes the source.
    Fixture() : sessions({session(-1), session(kOlder)}) {
        const tfw::ResultGroup best = storedGroup(11, 2000);
        const tfw::ResultGroup newer = storedGroup(21, 1500);
        service.groups[11] = best;
        service.groups[21] = newer;
        // Best results hold nightgrid at 2000 and fernwood without a result. kNewer is the same
        // but with nightgrid at 1500.
        service.sessions[-1] = {resultRow("gl_nightgrid", "High-level tests", &best),
                                resultRow("gl_fernwood", "High-level tests", nullptr)};
        service.sessions[kNewer] = service.sessions[-1];
        service.sessions[kNewer][0] = resultRow("gl_nightgrid", "High-level tests", &newer);
        // kOlder copies kNewer, so the older session also lacks a fernwood result; only best
        // results keep fernwood, as an N/A row.
        service.sessions[kOlder] = service.sessions[kNewer];

        sessionModel.setCursor(sessions.open());
        // This first cursor is set before the page is connected. calls is cleared so the log holds
        // only the page's own requests.
        resultModel.setCursor(adoptCursor(service.getResultForSessionPointer(-1)));
        service.calls.clear();
        page.setSessionModel(&sessionModel);
        page.setResultModel(&resultModel);
        page.setResultDetailsModel(&detailsModel);
        page.setService(&service);
        // The grouping model builds its rows on the source's next reset.
        resultModel.setCursor(adoptCursor(service.getResultForSessionPointer(-1)));
        // Cleared again, so every test starts with an empty call log.
        // historyListsBestResultsThenSessionsWithoutChoosing relies on this to show that building
        // the list asked for nothing.
        service.calls.clear();
        page.resize(1280, 700);
        page.show();
    }

    SelectableScrollWidget* history() const {
        return page.findChild<SelectableScrollWidget*>("resultsHistoryScrollWidget");
    }
    ItemScrollWidget* results() const { return page.findChild<ItemScrollWidget*>("resultsScrollWidget"); }
    // Only TestWidget rows are kept; any other widget in the result list is passed over.
    QList<TestWidget*> testRows() const {
        QList<TestWidget*> rows;
        for (int i = 0; i < results()->count(); ++i) {
            if (auto* row = qobject_cast<TestWidget*>(results()->widgetAt(i))) {
                rows << row;
            }
        }
        return rows;
    }
    QStringList testTitles() const {
        QStringList titles;
        for (TestWidget* row : testRows()) {
            titles << row->titleKey();
        }
        return titles;
    }
    // isVisibleTo(&page) asks whether the widget would show within the page, whether or not the
    // window is exposed.
    bool shows(const char* name) const { return page.findChild<QWidget*>(name)->isVisibleTo(&page); }
    QString visiblePanels() const {
        QStringList names;
        // Names are listed in a fixed order and joined by spaces. A comparison with kDefaultView
        // therefore checks both which panels show and that no other does.
        for (const char* name : {"resultsPanel", "resultsHistoryScrollWidget", "descriptionPanel",
                                 "subresultsPanel", "diagramPanel"}) {
            if (shows(name)) {
                names << name;
            }
        }
        return names.join(' ');
    }

    ResultService service;
    CursorSource<Session> sessions;
    CursorListModel sessionModel;
    CursorListModel resultModel;
    CursorListModel detailsModel;
    QtUI::ResultsPage page;
};

const QString kDefaultView = "resultsPanel resultsHistoryScrollWidget";

}  // namespace

class ResultsPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void historyListsBestResultsThenSessionsWithoutChoosing() {
        Fixture fixture;
        SelectableScrollWidget* history = fixture.history();
        QCOMPARE(history->count(), 2);
        auto* best = qobject_cast<ResultsHistoryItemWidget*>(history->item(0));
        auto* older = qobject_cast<ResultsHistoryItemWidget*>(history->item(1));
        QCOMPARE(best->major(), QString("Best results"));
        QCOMPARE(older->major(), QString::fromStdString(session(kOlder).getTitle()));
        QCOMPARE(best->minor(), QString());
        // Building the history selects nothing and asks for no session.
        QVERIFY(history->currentItem() == nullptr);
        QVERIFY(fixture.service.calls.empty());
        QCOMPARE(fixture.visiblePanels(), kDefaultView);
    }

    void aFinishedRunSelectsTheNewestSession() {
        Fixture fixture;
        fixture.page.selectNewestSessionOnUpdate();
        // With the flag set, the refresh that carries kNewer selects item 1, the first session
        // after best results, and loads it with one request.
        fixture.sessions.refresh({session(-1), session(kNewer), session(kOlder)});

        QCOMPARE(fixture.history()->currentItem(), fixture.history()->item(1));
        QCOMPARE(fixture.service.calls,
                 std::vector<std::string>{"getResultForSessionPointer " + std::to_string(kNewer)});
        // 1500.0 is the newer group's score, so the rows come from the selected session, not from
        // best results at 2000.
        QCOMPARE(fixture.testRows()[0]->onscreenMajorText(), QString("1500.0 Frames"));

        // Without the flag a rebuild chooses nothing and asks for nothing.
        fixture.service.calls.clear();
        fixture.sessions.refresh({session(-1), session(kNewer + 1), session(kNewer), session(kOlder)});
        // The previous refresh used up the flag, so this rebuild leaves nothing current.
        QVERIFY(fixture.history()->currentItem() == nullptr);
        QVERIFY(fixture.service.calls.empty());
    }

    void theFlagIsSpentEvenWhenThereIsNoSession() {
        Fixture fixture;
        fixture.page.selectNewestSessionOnUpdate();
        // A refresh with best results alone still uses up the flag, so the next refresh, which has
        // a session, selects nothing.
        fixture.sessions.refresh({session(-1)});
        QVERIFY(fixture.history()->currentItem() == nullptr);
        fixture.sessions.refresh({session(-1), session(kNewer)});
        QVERIFY(fixture.history()->currentItem() == nullptr);
        QVERIFY(fixture.service.calls.empty());
    }

    void onlyTheBestResultsKeepTestsWithoutAResult() {
        Fixture fixture;
        // Best results list fernwood even though it has no result.
        QCOMPARE(fixture.testTitles(), (QStringList{"gl_nightgrid_off", "gl_fernwood_off"}));

        fixture.history()->setCurrentRow(1);
        QCOMPARE(fixture.service.calls,
                 std::vector<std::string>{"getResultForSessionPointer " + std::to_string(kOlder)});
        // The older session lists only nightgrid, because fernwood has no group there.
        QCOMPARE(fixture.testTitles(), QStringList{"gl_nightgrid_off"});

        fixture.history()->setCurrentRow(0);
        QCOMPARE(fixture.testTitles(), (QStringList{"gl_nightgrid_off", "gl_fernwood_off"}));
        // Back on best results, fernwood returns and reads N/A.
        QCOMPARE(fixture.testRows()[1]->onscreenMajorText(), QString("N/A"));
    }

    // Clearing the history deletes the session on screen: the page falls
    // back to the best results, now without any result, instead of a blank
    // list.
    void clearingTheHistoryShowsTheEmptiedBestResults() {
        Fixture fixture;
        fixture.history()->setCurrentRow(1);
        QCOMPARE(fixture.testTitles(), QStringList{"gl_nightgrid_off"});

        // The service now holds only best results, both rows without a group. The refresh then
        // removes the older session that is selected.
        fixture.service.sessions = {{-1,
                                     {resultRow("gl_nightgrid", "High-level tests", nullptr),
                                      resultRow("gl_fernwood", "High-level tests", nullptr)}}};
        fixture.service.calls.clear();
        fixture.sessions.refresh({session(-1)});

        // Item 0 becomes current and is loaded with a single request for -1.
        QCOMPARE(fixture.history()->currentItem(), fixture.history()->item(0));
        QCOMPARE(fixture.service.calls, std::vector<std::string>{"getResultForSessionPointer -1"});
        QCOMPARE(fixture.testTitles(), (QStringList{"gl_nightgrid_off", "gl_fernwood_off"}));
        for (TestWidget* row : fixture.testRows()) {
            QCOMPARE(row->onscreenMajorText(), QString("N/A"));
        }
    }

    void aResultClickOpensItsDetails() {
        Fixture fixture;
        fixture.testRows()[0]->clickResultOnscreen();

        // The click first asks for the details of row 11, then for the chart at row 3. The details
        // rows are result 0, version 1, renderer 2 and chart 3, which is also why the model
        // reports 4 rows.
        QCOMPARE(fixture.service.calls,
                 (std::vector<std::string>{"getResultDetailsPointer 11", "getChartPointer 11 3"}));
        // The detail page replaces every other panel, the history included.
        QCOMPARE(fixture.visiblePanels(), QString("diagramPanel"));
        auto* detail = fixture.page.findChild<ResultDetailPage*>("diagramPanel");
        QCOMPARE(detail->findChild<QLabel*>("resultNameLabel")->text(), QString("Nightgrid Offscreen"));
        QCOMPARE(detail->findChildren<ChartWidget*>().size(), 1);
        QCOMPARE(fixture.detailsModel.rowCount(), 4);

        // Emitting the detail page's closeClicked directly brings back the default view.
        detail->closeClicked();
        QCOMPARE(fixture.visiblePanels(), kDefaultView);
    }

    void showingThePageReturnsToTheDefaultView() {
        Fixture fixture;
        fixture.testRows()[0]->clickResultOnscreen();
        // Hiding and showing the page closes the detail page.
        fixture.page.hide();
        fixture.page.show();
        QCOMPARE(fixture.visiblePanels(), kDefaultView);

        // The same holds for the description panel.
        fixture.testRows()[0]->clickDescription();
        fixture.page.hide();
        fixture.page.show();
        QCOMPARE(fixture.visiblePanels(), kDefaultView);
        // The description was forgotten: the same row opens it again.
        fixture.testRows()[0]->clickDescription();
        QVERIFY(fixture.shows("descriptionPanel"));
    }

    void theDescriptionToggles() {
        Fixture fixture;
        auto* panel = fixture.page.findChild<DescriptionWidget*>("descriptionPanel");
        fixture.testRows()[0]->clickDescription();
        // The description opens beside the results and hides the history.
        QCOMPARE(fixture.visiblePanels(), QString("resultsPanel descriptionPanel"));
        QCOMPARE(panel->findChild<QLabel*>("descriptionTitleLabel")->text(), QString("Nightgrid Offscreen"));
        QVERIFY(panel->findChild<QLabel*>("descriptionLabel")->text().startsWith("A night-time city"));
        // The picture URL is the image directory, the variant id and _full.png, quoted because the
        // directory holds a space.
        QVERIFY(panel->findChild<QLabel*>("testPictureLabel")
                    ->styleSheet()
                    .contains("url(\"/opt/vistrel gl/images/gl_nightgrid_off_full.png\")"));

        // Clicking another row's description switches the content and keeps the panel open.
        fixture.testRows()[1]->clickDescription();
        QCOMPARE(fixture.visiblePanels(), QString("resultsPanel descriptionPanel"));
        QCOMPARE(panel->findChild<QLabel*>("descriptionTitleLabel")->text(), QString("Fernwood Offscreen"));

        // A second click on the same row closes the panel.
        fixture.testRows()[1]->clickDescription();
        QCOMPARE(fixture.visiblePanels(), kDefaultView);
    }

    void aLongCloseTextWidensBothBarButtons() {
        Fixture fixture;
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        fixture.page.localize();
        QtUI::Dictionary::instance()->setLanguage("en_US");
        auto* close = fixture.page.findChild<QPushButton*>("subresultsCloseButton");
        QVERIFY(close->width() >= close->fontMetrics().horizontalAdvance(close->text()));
        QVERIFY(close->width() > 70);
        // The subresults close button widens for the German text, and subresultsHiddenButton keeps
        // the same width.
        QCOMPARE(fixture.page.findChild<QPushButton*>("subresultsHiddenButton")->width(), close->width());
    }
};

QTEST_MAIN(ResultsPageTest)
#include "resultspage_test.moc"
