// The detail page is where a user reads a run's numbers: lines that pile up
// over refreshes, charts asked for the wrong row, or driver texts taken as
// markup would all show something other than the stored result.
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "chartwidget.h"
#include "cursorlistmodel.h"
#include "resultcursor.h"
#include "resultdetailpage.h"
#include "resultservice.h"
#include "servedcursor.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// Builds an OK result with fixed version and renderer texts. The id is also the key for the line's
// title: a known id such as gl_nightgrid_off shows its dictionary title, and an unknown one such
// as gl_nightgrid_off_fps shows as it is.
tfw::Result result(const std::string& id, double score, const std::string& unit) {
    tfw::Result made;
    made.result_id = id;
    made.score = score;
    made.unit = unit;
    made.status = tfw::Result::OK;
    made.benchmark_version = "4.0.13";
    made.gfx_result.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    return made;
}

// Builds a chart with one series named after the chart id, over a three-point time domain. The
// series name is what the first test reads back to tell which row a chart widget was built from.
tfw::Chart chart(const std::string& id) {
    tfw::Chart made;
    made.chart_id = id;
    made.sample_axis = "FPS";
    made.domain.name = "Time";
    made.domain.values = {0, 1, 2};
    tfw::Samples fps;
    fps.name = id;
    fps.values = {58, 60, 59};
    made.values.push_back(fps);
    return made;
}

// Rows: two results (0, 1), version (2), renderer (3), a flag (4), two
// charts (5, 6).
tfw::ResultGroup storedGroup() {
    // rowId 77 matches the id the fixture gives the page. It is also the first number in each
    // getChartPointer call the service records.
    tfw::ResultGroup group;
    group.rowId = 77;
    // Frames counted over exactly the play time end in a fraction.
    group.results = {result("gl_nightgrid_off", 733.8583622641949, "Frames"),
                     result("gl_nightgrid_off_fps", 20.64, "Fps")};
    group.flags = {"VSYNC_LIMITED"};
    group.charts = {chart("fps"), chart("frame_time")};
    return group;
}

// Connects the page to the service and model before the model gets its cursor, so the page is
// already listening when the served rows arrive. The page is declared last, so it is destroyed
// first, while the service and model it points to still exist.
struct Fixture {
    Fixture() {
        page.setService(&service);
        page.setModel(&model);
        page.setResultId(77);
        model.setCursor(served.handle);
    }

    // Collects the texts of the line labels in layout order. The tests compare them with texts
    // built by line() below.
    QStringList lines() const {
        QStringList texts;
        QLayout* details = page.findChild<QLayout*>("detailsLayout");
        for (QLabel* label : lineLabels()) {
            texts << label->text();
        }
        return texts;
    }
    QList<QLabel*> lineLabels() const {
        QList<QLabel*> labels;
        QLayout* details = page.findChild<QLayout*>("detailsLayout");
        // Item 0 of the details layout is skipped, because lines start at index 1;
        // valuesAreShownAsTextNotMarkup reads its first line there too. Items that are not labels
        // are passed over.
        for (int i = 1; i < details->count(); ++i) {
            if (auto* label = qobject_cast<QLabel*>(details->itemAt(i)->widget())) {
                labels << label;
            }
        }
        return labels;
    }
    QList<ChartWidget*> charts() const {
        QList<ChartWidget*> found;
        QLayout* layout = page.findChild<QLayout*>("chartLayout");
        // Collects the chart layout's widgets in order, so a test can count them and tell from the
        // series name which chart row each was built from.
        for (int i = 0; i < layout->count(); ++i) {
            found << qobject_cast<ChartWidget*>(layout->itemAt(i)->widget());
        }
        return found;
    }

    ResultService service;
    CursorListModel model;
    ServedCursor<ResultCursor> served;
    ResultDetailPage page;
};

// Builds the expected label text. Value and unit are joined by a space even when the unit is
// empty, so line("Renderer", r, "") ends in r and a space before the closing tag.
QString line(const QString& title, const QString& value, const QString& unit) {
    return title + ": <FONT color=\"#4699B8\">" + value + " " + unit + "</FONT>";
}

}  // namespace

class ResultDetailPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void linesAndChartsFollowTheRows() {
        Fixture fixture;
        // The service and the cursor get the same group. The cursor supplies the rows that become
        // lines, and the service answers the chart requests by row.
        fixture.service.groups[77] = storedGroup();
        fixture.served.cursor->setResultGroup(storedGroup());

        // Scores show one decimal: 733.8583… reads 733.9 and 20.64 reads 20.6. Only the first id
        // has a dictionary title.
        QCOMPARE(fixture.lines(), (QStringList{line("Nightgrid Offscreen", "733.9", "Frames"),
                                               line("gl_nightgrid_off_fps", "20.6", "Fps"),
                                               line("Benchmark version", "4.0.13", ""),
                                               line("Renderer", "llvmpipe (LLVM 15.0.6, 256 bits)", ""),
                                               line("*", "VSYNC_LIMITED", "")}));
        // Charts are asked for by group row, not by chart index. Rows 0 to 4 hold two results,
        // version, renderer and the flag, so the two charts sit at rows 5 and 6 and are each asked
        // for once, in order.
        QCOMPARE(fixture.service.calls,
                 (std::vector<std::string>{"getChartPointer 77 5", "getChartPointer 77 6"}));
        const QList<ChartWidget*> charts = fixture.charts();
        QCOMPARE(charts.size(), 2);
        // The second widget carries the frame_time series, so the widgets follow the order of the
        // requests.
        QCOMPARE(charts[1]->chartPlot().seriesList().size(), 1);
        QCOMPARE(charts[1]->chartPlot().seriesList()[0].name, QString("frame_time"));
        // Chart widgets are children of the page and go away with it.
        QCOMPARE(charts[0]->parentWidget(), &fixture.page);
    }

    // A result without a score shows its status, not "-1 Frames", and no
    // chart is asked for or drawn.
    void aResultWithoutAScoreShowsItsStatus() {
        // INCOMPATIBLE has no text of its own and reads Failed, like FAILED.
        const struct {
            tfw::Result::Status status;
            const char* text;
        } cases[] = {{tfw::Result::CANCELLED, "Cancelled"},
                     {tfw::Result::FAILED, "Failed"},
                     {tfw::Result::INCOMPATIBLE, "Failed"}};
        for (const auto& c : cases) {
            tfw::ResultGroup group = storedGroup();
            // A score of -1 under a non-OK status. The group keeps its flag and gets one chart,
            // which must still not be asked for.
            group.results = {result("gl_alu2", -1, "Frames")};
            group.results[0].status = c.status;
            group.charts = {chart("fps")};
            // Each case gets a new fixture, so the recorded calls and widgets of one status do not
            // carry into the next.
            Fixture fixture;
            fixture.service.groups[77] = group;
            fixture.served.cursor->setResultGroup(group);
            const QStringList lines = fixture.lines();
            // The status text takes the value's place and the unit is empty.
            QCOMPARE(lines.value(0), line("ALU 2", c.text, ""));
            QVERIFY(!lines.join("\n").contains("-1"));
            QVERIFY(fixture.charts().isEmpty());
            QVERIFY(fixture.service.calls.empty());
        }
    }

    // Without charts below them the lines stay at the top, one under the
    // other, as they stand above an OK result's charts.
    void linesWithoutChartsStayTogetherAtTheTop() {
        tfw::ResultGroup group = storedGroup();
        group.results = {result("gl_tess_off", -1, "Frames")};
        group.results[0].status = tfw::Result::CANCELLED;
        Fixture fixture;
        // The page is shown at a set size and must be exposed before the rows arrive, so the
        // geometry read below is real.
        fixture.page.resize(1024, 620);
        fixture.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.page));
        fixture.served.cursor->setResultGroup(group);
        // New lines are shown and laid out through posted events.
        QCoreApplication::processEvents();
        fixture.page.layout()->activate();

        const QList<QLabel*> labels = fixture.lineLabels();
        // Four labels: the cancelled result, version, renderer and the flag.
        QCOMPARE(labels.size(), 4);
        const int spacing = fixture.page.findChild<QLayout*>("detailsLayout")->spacing();
        for (int i = 1; i < labels.size(); ++i) {
            // QRect::bottom() is top + height − 1, so the −1 makes two touching labels give a gap
            // of 0. Any gap larger than the layout spacing means the lines were spread apart.
            const int gap = labels[i]->geometry().top() - labels[i - 1]->geometry().bottom() - 1;
            QVERIFY2(gap <= spacing, qPrintable(QString("gap of %1 px above line %2").arg(gap).arg(i)));
            // Each label keeps its size-hint height, so no spare height is handed out to the
            // lines.
            QCOMPARE(labels[i]->height(), labels[i]->sizeHint().height());
        }
        // On a 620 px page the last line must end above y = 310.
        QVERIFY(labels.last()->geometry().bottom() < fixture.page.height() / 2);
    }

    void aGroupWithoutResultsStillShowsVersionAndRenderer() {
        Fixture fixture;
        // An empty group has no results, flags or charts, and the service holds no group 77. Only
        // the version and renderer lines remain, both with empty values.
        fixture.served.cursor->setResultGroup(tfw::ResultGroup());
        QCOMPARE(fixture.lines(), (QStringList{line("Benchmark version", "", ""), line("Renderer", "", "")}));
        QVERIFY(fixture.charts().isEmpty());
    }

    // What the result stores stays English; its reader's page does not.
    void versionAndRendererLinesFollowTheLanguage() {
        // The language is set before the rows arrive and switched back before reading. The titles
        // checked are therefore the ones fixed when the lines were built.
        QtUI::Dictionary::instance()->setLanguage("ja_JP");
        Fixture fixture;
        fixture.service.groups[77] = storedGroup();
        fixture.served.cursor->setResultGroup(storedGroup());
        QtUI::Dictionary::instance()->setLanguage("en_US");

        const QStringList lines = fixture.lines();
        QCOMPARE(lines.value(2), line(QString::fromUtf8("ベンチマークのバージョン"), "4.0.13", ""));
        QCOMPARE(lines.value(3), line(QString::fromUtf8("レンダラー"), "llvmpipe (LLVM 15.0.6, 256 bits)", ""));
        // The flag line's "*" title and its stored text are not translated.
        QCOMPARE(lines.value(4), line("*", "VSYNC_LIMITED", ""));
    }

    void refreshesRebuildFromTheTitleAlone() {
        Fixture fixture;
        fixture.service.groups[77] = storedGroup();
        fixture.served.cursor->setResultGroup(storedGroup());
        // The same group is delivered twice and then every row is reported changed. Each path must
        // replace the lines and charts instead of adding to them.
        fixture.served.cursor->setResultGroup(storedGroup());
        // A same-size refresh arrives as a change of every row.
        fixture.model.cursorChanged(0, fixture.model.rowCount() - 1);

        QCOMPARE(fixture.lines().size(), 5);
        QCOMPARE(fixture.charts().size(), 2);
        // Seven labels in all: the five lines, resultNameLabel and titleLabel. No label from an
        // earlier build is left behind as a child.
        QCOMPARE(fixture.page.findChildren<QLabel*>().size(), 1 + 5 + 1);
        QCOMPARE(fixture.page.findChildren<ChartWidget*>().size(), 2);
        // The name label comes through the rebuild still parented to the page.
        QCOMPARE(fixture.page.findChild<QLabel*>("resultNameLabel")->parentWidget(), &fixture.page);
    }

    void valuesAreShownAsTextNotMarkup() {
        tfw::ResultGroup group;
        // The id and unit hold markup, an ampersand and %1/%2 placeholders. The group has no
        // flags, so the renderer is lines[2], after the result and version.
        group.results = {result("%2<b>x</b>", 1, "%1 & <i>")};
        group.results[0].gfx_result.renderer = "<img src=\"file:///etc/passwd\">";
        Fixture fixture;
        fixture.served.cursor->setResultGroup(group);

        const QStringList lines = fixture.lines();
        // Markup characters become entities, and %1 and %2 pass through unchanged, so no argument
        // substitution runs over stored values. A score of 1 shows as 1.0.
        QCOMPARE(lines[0], line("%2&lt;b&gt;x&lt;/b&gt;", "1.0", "%1 &amp; &lt;i&gt;"));
        QCOMPARE(lines[2], line("Renderer", "&lt;img src=&quot;file:///etc/passwd&quot;&gt;", ""));
        QLabel* first =
            qobject_cast<QLabel*>(fixture.page.findChild<QLayout*>("detailsLayout")->itemAt(1)->widget());
        // The label stays rich text for the coloured value, so the escaping checked above is what
        // keeps stored text from being read as markup.
        QCOMPARE(first->textFormat(), Qt::RichText);
    }

    void titleIsTranslatedAndCloseIsReported() {
        ResultDetailPage page;
        // setTitle takes the result id and shows its dictionary title in resultNameLabel.
        page.setTitle("gl_nightgrid_off");
        QCOMPARE(page.findChild<QLabel*>("resultNameLabel")->text(), QString("Nightgrid Offscreen"));
        QCOMPARE(page.findChild<QLabel*>("titleLabel")->text(), QString("Results"));
        // closeClicked is emitted once for each click of closeButton.
        QSignalSpy closed(&page, &ResultDetailPage::closeClicked);
        page.findChild<QPushButton*>("closeButton")->click();
        QCOMPARE(closed.count(), 1);
    }

    // The main window has a style sheet of its own: putting the page into
    // it polishes the page again, and that must not bring the page's 70 px
    // back.
    void aLongCloseTextWidensBothBarButtons_data() {
        // Runs the width check with the page alone, and again once it sits in a window with its
        // own style sheet.
        QTest::addColumn<bool>("inStyledWindow");
        QTest::newRow("page alone") << false;
        QTest::newRow("page put into a styled window") << true;
    }
    void aLongCloseTextWidensBothBarButtons() {
        QFETCH(bool, inStyledWindow);
        QWidget window;
        window.setStyleSheet("QWidget#menu { background: #342f27; }");
        // Made on the heap because in the styled case the window owns it after setParent and
        // deletes it. It is deleted by hand only when it stays alone.
        auto* page = new ResultDetailPage;
        // German is set only for localize() and switched back at once, so the text checked is the
        // one localize() stored.
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        page->localize();
        QtUI::Dictionary::instance()->setLanguage("en_US");
        if (inStyledWindow) {
            page->setParent(&window);
            window.show();
            QCoreApplication::processEvents();
        }
        auto* close = page->findChild<QPushButton*>("closeButton");
        // The literal is split because a \x escape takes every hex digit that follows, and e is
        // one. Unsplit, the following letters would merge into the escape.
        QCOMPARE(close->text(), QString::fromUtf8("Schlie\xC3\x9F"
                                                  "en"));
        QVERIFY2(close->width() >= close->fontMetrics().horizontalAdvance(close->text()),
                 qPrintable(QString::number(close->width())));
        // The button must be wider than 70 px even after the window's style sheet polishes the
        // page again. diagramHiddenButton must match it, so both bar buttons stay equal.
        QVERIFY(close->width() > 70);
        QCOMPARE(page->findChild<QPushButton*>("diagramHiddenButton")->width(), close->width());
        if (!inStyledWindow) {
            delete page;
        }
    }
};

QTEST_MAIN(ResultDetailPageTest)
#include "resultdetailpage_test.moc"
