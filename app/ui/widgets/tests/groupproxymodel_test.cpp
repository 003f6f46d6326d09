// The grouping proxy puts the group headers into the test and result lists;
// the lists keep one widget per proxy row, so the row layout and the kind of
// notification decide whether the widgets match the rows.
#include <QSignalSpy>
#include <QtTest>

#include <string>
#include <vector>

#include "cursorsource.h"
#include "groupproxymodel.h"
#include "recordingservice.h"
#include "testlistmodel.h"
#include "testresources.h"
#include "testrows.h"
#include "uidictionary.h"

namespace {

// One proxy row per word: "H<group>" for a header, else the source row.
QString layout(const GroupProxyModel& proxy) {
    // Builds one word per proxy row, e.g. "HA 0 1 HB 2" for groups "AAB". The source row is read
    // through mapToSource, so a wrong mapping shows up as a wrong number.
    QStringList words;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const QModelIndex index = proxy.index(row, 0);
        if (index.data(CursorListModel::GroupHeaderRole).toBool()) {
            words << "H" + index.data(CursorListModel::GroupRole).toString();
        } else {
            words << QString::number(proxy.mapToSource(index).row());
        }
    }
    return words.join(' ');
}

// Makes one test item per character, named gl_test0, gl_test1, and so on, with that character as
// its group. A '1' at the same place in checks marks it checked, and a shorter checks string
// leaves the remaining items unchecked.
std::vector<TestItem> tests(const std::string& groups, const std::string& checks = "") {
    std::vector<TestItem> rows;
    for (size_t i = 0; i < groups.size(); ++i) {
        rows.push_back(makeTestItem("gl_test" + std::to_string(i), std::string(1, groups[i]),
                                    i < checks.size() && checks[i] == '1'));
    }
    return rows;
}

// Rows of results: group and "major" text per row.
std::vector<CellRow> results(const std::vector<std::pair<std::string, std::string>>& rows) {
    // The column list is static and shared by every CellRow, so each helper and test sets it
    // before building rows; the title column is always "gl_alu".
    CellRow::columns = {"title", "group", "major"};
    std::vector<CellRow> cells;
    for (const auto& row : rows) {
        cells.push_back(CellRow{{CellValue::fromString("gl_alu"), CellValue::fromString(row.first),
                                 CellValue::fromString(row.second)}});
    }
    return cells;
}

// A grouping proxy over a cursor model over real cursors of the rows.
template <typename T>
struct Grouped {
    // The proxy is attached before the cursor is set so that it builds its rows on the model's
    // reset; the source member is declared first, so it outlives both models.
    explicit Grouped(std::vector<T> rows) : source(std::move(rows)) {
        proxy.setSourceModel(&model);
        model.setCursor(source.open());
    }
    CursorSource<T> source;
    CursorListModel model;
    GroupProxyModel proxy;
};

}  // namespace

class GroupProxyModelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestResources(); }

    // A header opens every run of a group, not every group: "ABA" has two A headers. An empty
    // source gives no rows at all.
    void headersOpenEveryRunOfAGroup_data() {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AAB") << "AAB"
                             << "HA 0 1 HB 2";
        QTest::newRow("ABA") << "ABA"
                             << "HA 0 HB 1 HA 2";
        QTest::newRow("one group") << "CCC"
                                   << "HC 0 1 2";
        QTest::newRow("empty") << ""
                               << "";
    }
    void headersOpenEveryRunOfAGroup() {
        QFETCH(QString, groups);
        QFETCH(QString, expected);
        Grouped<TestItem> grouped(tests(groups.toStdString()));
        QCOMPARE(layout(grouped.proxy), expected);
    }

    // Rows without a group column still get one header, whose group and display text are empty.
    void groupsWithoutAValueOrNamedXXX() {
        CellRow::columns = {"title"};
        CursorSource<CellRow> ungrouped(
            {CellRow{{CellValue::fromString("a")}}, CellRow{{CellValue::fromString("b")}}});
        CursorListModel model;
        GroupProxyModel proxy;
        proxy.setSourceModel(&model);
        model.setCursor(ungrouped.open());
        QCOMPARE(layout(proxy), QString("H 0 1"));
        QCOMPARE(proxy.index(0, 0).data(Qt::DisplayRole), QVariant(QString("")));

        // Reusing the same model with a new cursor rebuilds the proxy. Rows whose group is "XXX"
        // get no header, so row 0 stands before the first header.
        CursorSource<TestItem> xxx({makeTestItem("gl_alu", "XXX"), makeTestItem("gl_fill", "B")});
        model.setCursor(xxx.open());
        QCOMPARE(layout(proxy), QString("0 HB 1"));
    }

    void headerSumsUpTheChecksOfItsRows() {
        // The dictionary is loaded so that the header for group_low_level shows its English text.
        QtUI::Dictionary::instance()->loadDirectory(":/localization");
        QtUI::Dictionary::instance()->setLanguage("en_GB");
        std::vector<TestItem> rows = tests("AAABBCC", "1101100");
        rows[0].group_name = "group_low_level";
        rows[1].group_name = "group_low_level";
        rows[2].group_name = "group_low_level";
        Grouped<TestItem> grouped(rows);
        const GroupProxyModel& proxy = grouped.proxy;

        // The header check state sums up its rows. With checks "1101100", group A (1,1,0) is
        // partial at proxy row 0, and B (1,1) is checked at proxy row 4, its header. C (0,0) is
        // unchecked at proxy row 7.
        QCOMPARE(layout(proxy), QString("Hgroup_low_level 0 1 2 HB 3 4 HC 5 6"));
        QCOMPARE(proxy.index(0, 0).data(Qt::CheckStateRole), QVariant(int(Qt::PartiallyChecked)));
        QCOMPARE(proxy.index(4, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        QCOMPARE(proxy.index(7, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
        // Headers show the group's text, rows pass every role through.
        QCOMPARE(proxy.index(0, 0).data(Qt::DisplayRole), QVariant(QString("Low-level tests")));
        QVERIFY(!proxy.index(0, 0).data(Qt::ToolTipRole).isValid());
        QCOMPARE(proxy.index(1, 0).data(Qt::ToolTipRole), QVariant(QString("gl_test0_desc")));
        QCOMPARE(proxy.index(1, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        QVERIFY(!proxy.index(1, 0).data(CursorListModel::GroupHeaderRole).toBool());
        QCOMPARE(proxy.roleNames(), grouped.model.roleNames());
    }

    // Rows as "<group><result>", "-" for a missing result; headers in the
    // expected layout name the source row they read: "HA@1".
    void missingResultsKeepEveryRowUnderItsOwnHeading_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first row of a group missing") << "A- A1 B1"
                                                      << "HA@1 1 HB@2 2";
        QTest::newRow("whole group missing") << "A- A- B1"
                                             << "HB@2 2";
        QTest::newRow("only row of the last group missing") << "A1 A2 B-"
                                                            << "HA@0 0 1";
        QTest::newRow("group comes back, first rows missing") << "A- A1 B- B2 A- A3"
                                                              << "HA@1 1 HB@3 3 HA@5 5";
        QTest::newRow("group between two runs disappears") << "A1 B- A2"
                                                           << "HA@0 0 2";
        QTest::newRow("nothing left") << "A- B-"
                                      << "";
    }
    void missingResultsKeepEveryRowUnderItsOwnHeading() {
        QFETCH(QString, rows);
        QFETCH(QString, expected);
        std::vector<std::pair<std::string, std::string>> cells;
        for (const QString& row : rows.split(' ')) {
            // A "-" becomes "Results_NA", the major text that these tests treat as a missing
            // result.
            const QString major = row.mid(1) == "-" ? "Results_NA" : row.mid(1);
            cells.emplace_back(row.left(1).toStdString(), major.toStdString());
        }
        Grouped<CellRow> grouped(results(cells));
        // Hiding only applies at the next rebuild, so the same rows are refreshed right after the
        // flag is set.
        grouped.proxy.setHideMissingResults(true);
        grouped.source.refresh(results(cells));

        QStringList words;
        for (int row = 0; row < grouped.proxy.rowCount(); ++row) {
            const QModelIndex index = grouped.proxy.index(row, 0);
            const QString source = QString::number(grouped.proxy.mapToSource(index).row());
            words << (index.data(CursorListModel::GroupHeaderRole).toBool()
                          ? "H" + index.data(CursorListModel::GroupRole).toString() + "@" + source
                          : source);
        }
        QCOMPARE(words.join(' '), expected);
    }

    // Setting the flag alone leaves the layout as it is. Refreshing with the same rows drops
    // source rows 0 and 3, which leaves A and B with one row each.
    void missingResultsWaitForTheNextRebuild() {
        const auto rows = results({{"A", "Results_NA"}, {"A", "1234"}, {"B", "56"}, {"B", "Results_NA"}});
        Grouped<CellRow> grouped(rows);
        QCOMPARE(layout(grouped.proxy), QString("HA 0 1 HB 2 3"));
        grouped.proxy.setHideMissingResults(true);
        QCOMPARE(layout(grouped.proxy), QString("HA 0 1 HB 2 3"));
        grouped.source.refresh(rows);
        QCOMPARE(layout(grouped.proxy), QString("HA 1 HB 2"));
    }

    // A header that lost its group's first row takes its value, flags and
    // check state from the rows that remain, not from the hidden one.
    void headerReadsTheRowsThatRemain() {
        // The isChecked and isEnabled columns give each source row its own check state and flags
        // for the header to read.
        CellRow::columns = {"title", "group", "major", "isChecked", "isEnabled"};
        const auto row = [](const char* major, bool checked, bool enabled) {
            return CellRow{{CellValue::fromString("gl_alu"), CellValue::fromString("A"),
                            CellValue::fromString(major), CellValue::fromInteger(checked ? 1 : 0),
                            CellValue::fromInteger(enabled ? 1 : 0)}};
        };
        CursorSource<CellRow> source({row("Results_NA", false, false), row("12", true, true),
                                      row("Results_NA", false, true), row("34", true, true)});
        CursorListModel model;
        GroupProxyModel proxy;
        // Here the flag is set before the source is attached, so the first build already hides
        // rows 0 and 2.
        proxy.setHideMissingResults(true);
        proxy.setSourceModel(&model);
        model.setCursor(source.open());

        QCOMPARE(layout(proxy), QString("HA 1 3"));
        const QModelIndex header = proxy.index(0, 0);
        // The header reads source row 1, the first kept row. Hidden row 0 is unchecked and
        // disabled, so reading it would lose both Checked and ItemIsEnabled.
        QCOMPARE(proxy.mapToSource(header).row(), 1);
        QCOMPARE(header.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        QCOMPARE(proxy.flags(header), model.flags(model.index(1)));
        QVERIFY(proxy.flags(header).testFlag(Qt::ItemIsEnabled));
    }

    void headerChecksAreReportedAndRowChecksForwarded() {
        CursorSource<TestItem> source(tests("AB"));
        RecordingService service;
        TestListModel model;
        model.setService(&service);
        GroupProxyModel proxy;
        proxy.setSourceModel(&model);
        model.setCursor(source.open());

        // A header check is not applied here. It is reported through setGroupData with the index,
        // the value and the role, and the service sees no call.
        QSignalSpy groupData(&proxy, &GroupProxyModel::setGroupData);
        QVERIFY(proxy.setData(proxy.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(groupData.count(), 1);
        QCOMPARE(groupData.at(0).at(0).toModelIndex(), proxy.index(0, 0));
        QCOMPARE(groupData.at(0).at(1), QVariant(int(Qt::Checked)));
        QCOMPARE(groupData.at(0).at(2), QVariant(int(Qt::CheckStateRole)));
        QVERIFY(service.calls.empty());

        // For "AB", the layout is "HA 0 HB 1", so proxy row 3 is source row 1, and its check
        // reaches the service as a selection of gl_test1.
        QVERIFY(proxy.setData(proxy.index(3, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(service.calls, std::vector<std::string>{"setTestSelection gl_test1 1"});
        // Proxy row 2 is the B header, and it takes the flags of source row 1, the first row of
        // its group.
        QCOMPARE(proxy.flags(proxy.index(2, 0)), model.flags(model.index(1)));
        QCOMPARE(proxy.flags(proxy.index(2, 0)), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }

    void secondColumnIsEmpty() {
        Grouped<TestItem> grouped(tests("A"));
        GroupProxyModel& proxy = grouped.proxy;
        // The second column is inert: it has no data and no flags, refuses setData and maps to no
        // source index.
        QCOMPARE(proxy.columnCount(), 2);
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QModelIndex cell = proxy.index(row, 1);
            QVERIFY(!cell.data(Qt::DisplayRole).isValid());
            QCOMPARE(proxy.flags(cell), Qt::NoItemFlags);
            QVERIFY(!proxy.setData(cell, Qt::Checked, Qt::CheckStateRole));
            QVERIFY(!proxy.mapToSource(cell).isValid());
        }
    }

    void changedStructureResetsAndSameStructureUpdatesInPlace() {
        CursorSource<TestItem> source(tests("AAB"));
        CursorListModel model;
        GroupProxyModel proxy;
        proxy.setSourceModel(&model);
        // Until the model gets a cursor and resets, the proxy has no rows.
        QCOMPARE(proxy.rowCount(), 0);  // built on the source's first reset
        model.setCursor(source.open());
        QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);

        // Same groups with new checks: a single dataChanged covers all five proxy rows ("HA 0 1 HB
        // 2", rows 0 to 4), and there is no reset.
        source.refresh(tests("AAB", "110"));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), proxy.index(0, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), proxy.index(4, 0));
        QCOMPARE(proxy.index(0, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));

        // Same number of source rows, but a header moves: the widgets must be rebuilt.
        source.refresh(tests("ABB"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(layout(proxy), QString("HA 0 HB 1 2"));

        source.refresh(tests("ABC"));  // a group appears
        QCOMPARE(reset.count(), 2);
        QCOMPARE(layout(proxy), QString("HA 0 HB 1 HC 2"));

        // A change in the number of source rows resets the source, and the proxy resets with it
        // without sending dataChanged.
        source.refresh(tests("ABCD"));  // the source itself resets
        QCOMPARE(reset.count(), 3);
        QCOMPARE(changed.count(), 1);
    }

    void newSourceReplacesTheOldOne() {
        CursorSource<TestItem> first(tests("A"));
        CursorSource<TestItem> second(tests("BB"));
        CursorListModel oldModel;
        CursorListModel newModel;
        GroupProxyModel proxy;
        proxy.setSourceModel(&oldModel);
        oldModel.setCursor(first.open());
        // Switching the source to another model makes the proxy ignore the old model: refreshing
        // the old one later causes no reset and no change in layout.
        proxy.setSourceModel(&newModel);
        newModel.setCursor(second.open());
        QCOMPARE(layout(proxy), QString("HB 0 1"));

        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        first.refresh(tests("AAA"));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(layout(proxy), QString("HB 0 1"));
    }
};

QTEST_GUILESS_MAIN(GroupProxyModelTest)
#include "groupproxymodel_test.moc"
