// The test row: which zone a press and a release land in decides what the
// row reports; the boxes' looks come from the form's colour and picture
// properties; a disabled row keeps its states.
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

#include "testwidget.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// The four places a press or release can land; the data function loops over them as ints from
// Description to Outside, so their order and consecutive values matter.
enum Zone { Description, Onscreen, Offscreen, Outside };

// Finds a descendant of the row by its object name from the row's form, searching recursively as
// findChild does by default.
QWidget* part(TestWidget* row, const char* name) {
    return row->findChild<QWidget*>(name);
}

// Maps the child's centre into row coordinates, because every QTest mouse event below is sent to
// the row itself.
QPoint centreOf(TestWidget* row, const char* name) {
    QWidget* w = part(row, name);
    return w->mapTo(row, w->rect().center());
}

// A point in the middle of each zone of a check or result row; "outside" is
// the line between the description and the boxes, which no zone covers.
QPoint pointOf(TestWidget* row, Zone zone) {
    // isVisibleTo tells which panel the row's form shows, relative to the row, so the same Zone
    // maps to the check boxes or the result boxes whichever factory built the row.
    const bool checks = part(row, "checkPanel")->isVisibleTo(row);
    switch (zone) {
        case Description:
            return centreOf(row, "descriptionPanel");
        case Onscreen:
            return centreOf(row, checks ? "onscreenCheckWidget" : "onscreenResultWidget");
        case Offscreen:
            return centreOf(row, checks ? "offscreenCheckWidget" : "offscreenResultWidget");
        case Outside:
        default:
            // Outside, and any other value, aims at the separator line between the description and
            // the boxes.
            return centreOf(row, "verticalLine0");
    }
}

void press(QWidget* row, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(row, button, Qt::NoModifier, p);
}

void release(QWidget* row, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(row, button, Qt::NoModifier, p);
}

// Samples the pixel two in from the child's top-left corner, mapped to row coordinates because
// pixelColour grabs the whole row, to read the child's fill.
QString background(TestWidget* row, const char* name) {
    QWidget* w = part(row, name);
    QPoint p = w->mapTo(row, QPoint(2, 2));
    return pixelColour(row, p.x(), p.y());
}

// The row shown at its form's size, so that the zones have their widths.
std::unique_ptr<TestWidget> shownRow(TestWidget* row) {
    // Owns the row from the start so it is deleted even when exposure fails and nullptr is
    // returned.
    std::unique_ptr<TestWidget> owned(row);
    owned->resize(700, 75);
    owned->show();
    // Until the window is exposed, clicks and grabs would not see the laid-out row; a nullptr
    // makes the caller's QVERIFY(row) fail the test.
    if (!QTest::qWaitForWindowExposed(owned.get())) {
        return nullptr;
    }
    return owned;
}

}  // namespace

// Lets QTest::addColumn<Zone> and QFETCH carry the enum through QVariant.
Q_DECLARE_METATYPE(Zone)

class TestWidgetTest : public QObject {
    Q_OBJECT
private slots:
    // Loads the program's style sheets, pictures and English texts once for every test, since
    // colours, pictures and translated titles are checked below.
    void initTestCase() { useProgramResources(); }

    // One row for each of the sixteen press and release pairs, named like "onscreen to outside".
    void pressAndReleaseZones_data() {
        QTest::addColumn<Zone>("pressAt");
        QTest::addColumn<Zone>("releaseAt");
        QTest::addColumn<QString>("reported");
        const char* names[] = {"description", "onscreen", "offscreen", "outside"};
        for (int p = Description; p <= Outside; ++p) {
            for (int r = Description; r <= Outside; ++r) {
                QString reported;
                // Only a press and release in the same zone report: the description gives
                // descriptionClicked, the onscreen box toggled(true), the offscreen box
                // toggled(false); outside to outside and every mixed pair expect an empty string.
                if (p == r && p == Description) {
                    reported = "description";
                } else if (p == r && p == Onscreen) {
                    reported = "toggled 1";
                } else if (p == r && p == Offscreen) {
                    reported = "toggled 0";
                }
                QTest::addRow("%s to %s", names[p], names[r]) << Zone(p) << Zone(r) << reported;
            }
        }
    }

    // Only a press and a release in the same zone count; a release always
    // forgets the press, so the next release alone does nothing.
    void pressAndReleaseZones() {
        QFETCH(Zone, pressAt);
        QFETCH(Zone, releaseAt);
        QFETCH(QString, reported);
        // A new check row starts with both boxes checked, which the last two comparisons rely on.
        auto row = shownRow(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        QStringList seen;
        connect(row.get(), &TestWidget::toggled,
                [&](bool onscreen) { seen << QString("toggled %1").arg(onscreen); });
        connect(row.get(), &TestWidget::descriptionClicked, [&]() { seen << "description"; });
        QSignalSpy clicked(row.get(), &TestWidget::clicked);

        press(row.get(), pointOf(row.get(), pressAt));
        release(row.get(), pointOf(row.get(), releaseAt));
        QCOMPARE(seen.join(", "), reported);
        // clicked accompanies a toggle only; a description click emits descriptionClicked without
        // it.
        QCOMPARE(clicked.count(), reported.startsWith("toggled") ? 1 : 0);
        // A toggle unchecks only its own box, e.g. "toggled 0" leaves onscreen checked and
        // offscreen unchecked; with no toggle both stay checked.
        QCOMPARE(row->isOnscreenChecked(), reported != "toggled 1");
        QCOMPARE(row->isOffscreenChecked(), reported != "toggled 0");

        release(row.get(), pointOf(row.get(), releaseAt));
        QCOMPARE(seen.join(", "), reported);
    }

    void otherButtonsAreIgnored() {
        auto row = shownRow(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        QSignalSpy toggled(row.get(), &TestWidget::toggled);
        const QPoint onscreen = pointOf(row.get(), Onscreen);
        // Right and middle press-release pairs on the onscreen box must not toggle it.
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            press(row.get(), onscreen, button);
            release(row.get(), onscreen, button);
        }
        QCOMPARE(toggled.count(), 0);

        // A right release neither clicks nor forgets a left press.
        press(row.get(), onscreen);
        release(row.get(), onscreen, Qt::RightButton);
        QCOMPARE(toggled.count(), 0);
        release(row.get(), onscreen);
        QCOMPARE(toggled.count(), 1);
        // The box started checked, so this first toggle unchecks it while still reporting true.
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QVERIFY(!row->isOnscreenChecked());

        // The onscreen box reports true whichever way it flips.
        press(row.get(), onscreen);
        release(row.get(), onscreen);
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(1).at(0).toBool(), true);
        QVERIFY(row->isOnscreenChecked());
    }

    void resultZonesReportTheirColumn() {
        // The model only supplies valid indexes to hand to the row; its contents are never read.
        QStandardItemModel model(3, 2);
        auto row = shownRow(TestWidget::createResultRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        QSignalSpy results(row.get(), &TestWidget::resultClicked);
        QSignalSpy toggled(row.get(), &TestWidget::toggled);

        // mouseClick sends the press and the release at one point, so both land in the same zone.
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, pointOf(row.get(), Onscreen));
        QCOMPARE(results.count(), 1);
        QVERIFY(!results.at(0).at(0).value<QModelIndex>().isValid());

        // With index (2, 1) the onscreen box reports column 0 and the offscreen box column 1 of
        // the same row, not the column the row was given.
        row->setIndex(model.index(2, 1));
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, pointOf(row.get(), Onscreen));
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, pointOf(row.get(), Offscreen));
        QCOMPARE(results.count(), 3);
        QCOMPARE(results.at(1).at(0).value<QModelIndex>(), model.index(2, 0));
        QCOMPARE(results.at(2).at(0).value<QModelIndex>(), model.index(2, 1));
        // Result rows report clicks through resultClicked only, never toggled.
        QCOMPARE(toggled.count(), 0);
    }

    void selectableRowAnswersOnlyToItsDescription() {
        auto row = shownRow(TestWidget::createSelectableRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        QSignalSpy toggled(row.get(), &TestWidget::toggled);
        QSignalSpy results(row.get(), &TestWidget::resultClicked);
        QSignalSpy described(row.get(), &TestWidget::descriptionClicked);
        // The separator is hidden, so the Outside zone does not exist in this layout.
        QVERIFY(part(row.get(), "verticalLine0")->isHidden());

        // Where the boxes would be, the description panel now reaches.
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, QPoint(row->width() - 10, 30));
        QCOMPARE(described.count(), 1);
        QVERIFY(row->isSelected());
        // Selection paints the description panel in the selected fill, and deselect restores
        // white.
        QCOMPARE(background(row.get(), "descriptionPanel"), QString("#d4eafc"));
        row->deselect();
        QCOMPARE(background(row.get(), "descriptionPanel"), QString("#ffffff"));
        QCOMPARE(toggled.count() + results.count(), 0);
    }

    // The factory column indexes the array in factoriesShowTheirParts, so its numbers must follow
    // that array's order; shown lists the visible parts in the order the loop checks them.
    void factoriesShowTheirParts_data() {
        QTest::addColumn<int>("factory");
        QTest::addColumn<QString>("shown");
        QTest::addRow("check") << 0 << "checkPanel offscreenCheckWidget verticalLine1";
        QTest::addRow("onscreen check") << 1 << "checkPanel";
        QTest::addRow("result") << 2 << "resultPanel offscreenResultWidget verticalLine3";
        QTest::addRow("onscreen result") << 3 << "resultPanel";
        // A selectable row shows none of the six parts.
        QTest::addRow("selectable") << 4 << "";
    }

    void factoriesShowTheirParts() {
        QFETCH(int, factory);
        QFETCH(QString, shown);
        using Factory = TestWidget* (*)(const QString&, const QString&, const QStringList&, QWidget*);
        const Factory factories[] = {TestWidget::createCheckRow, TestWidget::createOnscreenCheckRow,
                                     TestWidget::createResultRow, TestWidget::createOnscreenResultRow,
                                     TestWidget::createSelectableRow};
        std::unique_ptr<TestWidget> row(factories[factory]("gl_alu", "gl_alu_desc", {}, nullptr));
        QStringList visible;
        for (const char* name : {"checkPanel", "offscreenCheckWidget", "verticalLine1", "resultPanel",
                                 "offscreenResultWidget", "verticalLine3"}) {
            QWidget* w = part(row.get(), name);
            // The row is never shown, so visibility is asked relative to the row with isVisibleTo.
            if (w->isVisibleTo(row.get())) {
                visible << name;
            }
        }
        QCOMPARE(visible.join(" "), shown);
    }

    // Disabled, a row shows the incompatibility text instead of its boxes,
    // ignores every check change and selects nothing; enabled again, it has
    // the boxes and states it had.
    void disabledRowKeepsItsState() {
        auto row = shownRow(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        // The offscreen box keeps its initial checked state while the onscreen one is unchecked,
        // so the two states can be told apart after re-enabling.
        row->setOnscreenTestId("gl_alu");
        row->setOffscreenTestId("gl_alu_off");
        row->setOnscreenChecked(false);
        // Set while enabled, the text stays hidden until the row is disabled; it is a dictionary
        // key and is shown translated.
        row->setIncompatibilityText("ApiNotSupported");
        auto* incompatible = row->findChild<QLabel*>("incompatibleLabel");
        QVERIFY(incompatible->isHidden());

        row->setEnabled(false);
        QVERIFY(incompatible->isVisible());
        QCOMPARE(incompatible->text(), QString("Not supported"));
        QVERIFY(part(row.get(), "onscreenCheckLabel")->isHidden());
        QVERIFY(!row->isOffscreenCheckVisible());
        // The pixel near the row's top-left corner shows the disabled grey.
        QCOMPARE(pixelColour(row.get(), 3, 3), QString("#eeeeee"));
        // The state checked after re-enabling, onscreen off and offscreen on, is the one set
        // before disabling.
        row->setOnscreenChecked(true);
        row->setOffscreenChecked(false);
        row->setChecked(true);
        QVERIFY(row->selectedTestIds().empty());
        QSignalSpy toggled(row.get(), &TestWidget::toggled);
        QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, pointOf(row.get(), Onscreen));
        QCOMPARE(toggled.count(), 0);

        row->setEnabled(true);
        QVERIFY(incompatible->isHidden());
        QVERIFY(part(row.get(), "onscreenCheckLabel")->isVisible());
        QVERIFY(row->isOffscreenCheckVisible());
        QVERIFY(!row->isOnscreenChecked());
        QVERIFY(row->isOffscreenChecked());
        // Only the checked offscreen box contributes its id.
        QCOMPARE(row->selectedTestIds(), std::vector<std::string>{"gl_alu_off"});
        // Both boxes get back the looks of their states: white for unchecked, the selected fill
        // for checked.
        QCOMPARE(background(row.get(), "onscreenCheckWidget"), QString("#ffffff"));
        QCOMPARE(background(row.get(), "offscreenCheckWidget"), QString("#d4eafc"));
    }

    void selectedIdsAndCheckSummaries_data() {
        QTest::addColumn<bool>("onscreen");
        QTest::addColumn<bool>("offscreen");
        QTest::addColumn<bool>("offscreenShown");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<bool>("any");
        QTest::addColumn<bool>("all");
        // Each row sets both boxes and the offscreen box's visibility, then expects the selected
        // ids in onscreen-then-offscreen order and the any/all summaries.
        QTest::addRow("both") << true << true << true << "gl_alu gl_alu_off" << true << true;
        QTest::addRow("offscreen only") << false << true << true << "gl_alu_off" << true << false;
        QTest::addRow("none") << false << false << true << "" << false << false;
        // A hidden offscreen box is left out of isAnyChecked and isAllChecked, yet selectedTestIds
        // still lists it when checked, as the last row shows.
        QTest::addRow("hidden offscreen box") << true << false << false << "gl_alu" << true << true;
        QTest::addRow("hidden box, onscreen off") << false << true << false << "gl_alu_off" << false << false;
    }

    void selectedIdsAndCheckSummaries() {
        QFETCH(bool, onscreen);
        QFETCH(bool, offscreen);
        QFETCH(bool, offscreenShown);
        QFETCH(QString, ids);
        QFETCH(bool, any);
        QFETCH(bool, all);
        std::unique_ptr<TestWidget> row(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        row->setTestId("gl_alu");
        row->setOffscreenTestId("gl_alu_off");
        row->setOnscreenChecked(onscreen);
        row->setOffscreenChecked(offscreen);
        // Visibility is set after the states, and hiding does not reset the offscreen check, as
        // the last data row's "gl_alu_off" shows.
        row->setOffscreenCheckVisible(offscreenShown);
        QStringList selected;
        for (const std::string& id : row->selectedTestIds()) {
            selected << QString::fromStdString(id);
        }
        QCOMPARE(selected.join(" "), ids);
        QCOMPARE(row->isAnyChecked(), any);
        QCOMPARE(row->isAllChecked(), all);

        // setChecked leaves a hidden offscreen box alone.
        row->setChecked(false);
        QCOMPARE(row->isOffscreenChecked(), offscreenShown ? false : offscreen);
    }

    // The looks are filled from the form's properties when the state changes,
    // so a page can restyle the boxes by changing the properties.
    void checkLooksFollowTheProperties() {
        auto row = shownRow(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        QWidget* box = part(row.get(), "onscreenCheckWidget");
        // A new row is checked, so the onscreen box starts in the selected fill with the checked
        // picture; the closing quote and parenthesis anchor the match at the end of the picture's
        // url.
        QCOMPARE(background(row.get(), "onscreenCheckWidget"), QString("#d4eafc"));
        QVERIFY(box->styleSheet().contains("checkbox_check.png\")"));
        row->setOnscreenChecked(false);
        QCOMPARE(background(row.get(), "onscreenCheckWidget"), QString("#ffffff"));
        QVERIFY(box->styleSheet().contains("checkbox_uncheck.png\")"));

        // selectColor and checkedPic are the properties read for a checked box; setting the state
        // to true afterwards makes the row read the new values.
        row->setProperty("selectColor", "#123456");
        row->setProperty("checkedPic", "arrow.png");
        row->setOnscreenChecked(true);
        QCOMPARE(background(row.get(), "onscreenCheckWidget"), QString("#123456"));
        QVERIFY(box->styleSheet().contains("arrow.png\")"));
        // The other box keeps the look it was given.
        QCOMPARE(background(row.get(), "offscreenCheckWidget"), QString("#d4eafc"));
    }

    void textsAreTranslatedAndElided() {
        auto row = shownRow(TestWidget::createCheckRow("gl_alu", "gl_alu_desc", {}, nullptr));
        QVERIFY(row);
        auto* title = row->findChild<QLabel*>("titleLabel");
        auto* description = row->findChild<QLabel*>("descriptionLabel");
        // The title comes from the dictionary by the name the row was built with: gl_alu renders
        // as ALU.
        QCOMPARE(title->text(), QString("ALU"));
        const QString full = row->descriptionText();
        QVERIFY(full.startsWith("Measures shader arithmetic speed"));

        // Narrow: the description is cut to two lines, the title to one.
        row->resize(420, 75);
        // QTRY because the refit follows the resize, so the text is polled until the ellipsis
        // character U+2026 ends it.
        QTRY_VERIFY(description->text().endsWith(QChar(0x2026)));
        QStringList lines = description->text().split('\n');
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines) {
            // Each kept line fits the label's width in the label's own font.
            QVERIFY(description->fontMetrics().horizontalAdvance(line) <= description->width());
        }
        // A word longer than the line is broken rather than pushed to a third line.
        row->updateDescriptionText(QString(120, 'w') + " tail");
        lines = description->text().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith("www"));
        QVERIFY(description->fontMetrics().horizontalAdvance(lines.at(0)) <= description->width());
        row->updateDescriptionText("gl_alu_desc");
        // A long key's translated title is cut to one line ending in the ellipsis.
        row->updateTitleText("gl_nightgrid311_fixed_wqhd_off");
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
        // Elision changes only what the labels show; descriptionText still returns the whole text.
        QCOMPARE(row->descriptionText(), full);

        // A set text lasts until the next rendering.
        row->setTitleText("raw");
        QCOMPARE(title->text(), QString("raw"));
        // localize renders the title again from its last key, replacing the raw text.
        row->localize();
        QVERIFY(title->text().startsWith("Nightgrid"));
    }

    // Two lines of CJK text stand taller than two Latin ones; the title
    // keeps the height of its one line and the description gets the rest.
    void descriptionsShowBothLinesInEveryScript_data() {
        QTest::addColumn<QString>("locale");
        // One row per locale, covering Latin, Cyrillic and CJK scripts.
        for (const char* locale : {"en_US", "ja_JP", "zh_CN", "zh_TW", "ru_RU"}) {
            QTest::newRow(locale) << QString(locale);
        }
    }
    void descriptionsShowBothLinesInEveryScript() {
        QFETCH(QString, locale);
        // The language is chosen before the row is built, so its texts are rendered in that
        // locale.
        QtUI::Dictionary::instance()->setLanguage(locale);
        auto row = shownRow(TestWidget::createCheckRow("gl_driver2", "gl_driver2_desc", {}, nullptr));
        QVERIFY(row);
        row->resize(646, 75);
        auto* description = row->findChild<QLabel*>("descriptionLabel");
        QTRY_COMPARE(description->text().split('\n').size(), 2);
        // English is restored before the height check, so a failing QVERIFY2 cannot leave the
        // process-wide dictionary in another language for later tests.
        QtUI::Dictionary::instance()->setLanguage("en_US");
        // heightForWidth gives the height the wrapped two lines need at the label's current width;
        // the label must be at least that tall.
        const int needed = description->heightForWidth(description->width());
        QVERIFY2(description->height() >= needed,
                 qPrintable(QString("%1 px for %2 px of lines").arg(description->height()).arg(needed)));
    }

    void resultsCentreALoneMajorText() {
        std::unique_ptr<TestWidget> row(TestWidget::createResultRow("gl_alu", "gl_alu_desc", {}, nullptr));
        // The row is never shown, so the minor labels' state is read with isHidden rather than
        // isVisible.
        auto* major = row->findChild<QLabel*>("onscreenMajorLabel");
        auto* minor = row->findChild<QLabel*>("onscreenMinorLabel");
        // Results_NA is a dictionary key; the row shows its translation.
        row->setOnscreenResult("Results_NA", "");
        QCOMPARE(row->onscreenMajorText(), QString("N/A"));
        // A lone major text is centred both ways; with a minor text it is aligned to the bottom
        // instead.
        QCOMPARE(major->alignment(), Qt::AlignCenter);
        QVERIFY(minor->isHidden());
        row->setOnscreenResult("1234 Frames", "(20.6 FPS)");
        QCOMPARE(major->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
        QVERIFY(!minor->isHidden());
        QCOMPARE(row->onscreenMinorText(), QString("(20.6 FPS)"));
        row->setOffscreenResult("567 Frames", "");
        QCOMPARE(row->offscreenMajorText(), QString("567 Frames"));
        QVERIFY(row->findChild<QLabel*>("offscreenMinorLabel")->isHidden());
    }
};

// QTEST_MAIN creates a full QApplication, which widgets need, unlike the GUI-less tests.
QTEST_MAIN(TestWidgetTest)
#include "testwidget_test.moc"
