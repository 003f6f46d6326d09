// The information rows: which part shows (texts or gadgets), how the gadget
// block is laid out and rebuilt, and when a row counts as opened.
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

#include "cursorsource.h"
#include "infodetailwidget.h"
#include "infowidget.h"
#include "systeminfoitem.h"
#include "uidictionary.h"
#include "widgetfixture.h"

namespace {

// Builds one attribute per pair, name and integer: 1 gives the supported picture and 0 the
// not-supported one.
std::vector<SystemInfoAttribute> flags(const std::vector<std::pair<std::string, int>>& values) {
    std::vector<SystemInfoAttribute> rows;
    for (const auto& value : values) {
        rows.push_back({value.first, CellValue::fromInteger(value.second)});
    }
    return rows;
}

// Each line of the gadget block, top first, as "name: + name: - |" where +
// and - are the supported and not-supported pictures and | the spacer.
QStringList gadgetLines(InfoWidget& row) {
    QStringList lines;
    // Each item of the block's layout is expected to be a nested line layout; anything else shows
    // up as "not a line".
    QLayout* area = row.findChild<QWidget*>("gadgetWidget")->layout();
    for (int i = 0; i < area->count(); ++i) {
        QLayout* line = area->itemAt(i)->layout();
        if (line == nullptr) {
            lines << "not a line";
            continue;
        }
        QStringList words;
        for (int j = 0; j < line->count(); ++j) {
            QLayoutItem* item = line->itemAt(j);
            auto* label = qobject_cast<QLabel*>(item->widget());
            if (label == nullptr) {
                words << (item->spacerItem() ? "|" : "?");
            } else if (label->styleSheet().contains("notsupport.png")) {
                words << "-";
            } else if (label->styleSheet().contains("support.png")) {
                words << "+";
            } else {
                words << label->text();
            }
        }
        lines << words.join(' ');
    }
    return lines;
}

// Maps the centre of a named child into the row's coordinates, because the mouse events are sent
// to the row itself.
QPoint centreOf(InfoWidget& row, const char* part) {
    auto* widget = row.findChild<QWidget*>(part);
    return widget->mapTo(&row, widget->rect().center());
}

}  // namespace

class InfoWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void textsOrGadgetsShow() {
        InfoWidget textRow("TabInfo", QIcon(), "Close", "");
        // The title key "TabInfo" is shown as "Info". The minor label hides when its text is
        // empty, and the open arrow starts hidden.
        QCOMPARE(textRow.findChild<QLabel*>("titleLabel")->text(), QString("Info"));
        QCOMPARE(textRow.findChild<QLabel*>("majorLabel")->text(), QString("Close"));
        QVERIFY(!textRow.findChild<QLabel*>("majorLabel")->isHidden());
        QVERIFY(textRow.findChild<QLabel*>("minorLabel")->isHidden());
        QVERIFY(textRow.findChild<QWidget*>("gadgetWidget")->isHidden());
        QVERIFY(!textRow.isOpenArrowVisible());

        CursorSource<SystemInfoAttribute> source(flags({{"Camera_HDR", 1}}));
        textRow.setCursor(source.open());
        // A cursor also shows the gadget block on a row that has texts, and the major text stays
        // visible.
        QVERIFY(!textRow.findChild<QWidget*>("gadgetWidget")->isHidden());
        QVERIFY(!textRow.findChild<QLabel*>("majorLabel")->isHidden());

        InfoWidget gadgetRow("features", QIcon(), "", "");
        QVERIFY(!gadgetRow.findChild<QWidget*>("gadgetWidget")->isHidden());
        QVERIFY(gadgetRow.findChild<QLabel*>("majorLabel")->isHidden());
        QVERIFY(gadgetRow.findChild<QLabel*>("minorLabel")->isHidden());
    }

    // The CPU row's counts are stored in English with the machine's
    // description; only the reader's copy is translated.
    void coreCountsAreShownInTheChosenLanguage_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cores and logical processors")
            << "Number of cores: 8 Number of logical processors: 16"
            << "Anzahl der Kerne: 8 Anzahl logischer Prozessoren: 16";
        QTest::newRow("logical processors alone") << "Number of logical processors: 4"
                                                  << "Anzahl logischer Prozessoren: 4";
        QTest::newRow("cores alone") << "Number of cores: 4"
                                     << "Anzahl der Kerne: 4";
        QTest::newRow("a machine's own text") << "8 cores, 16 threads"
                                              << "8 cores, 16 threads";
        QTest::newRow("not a count") << "Number of cores: many"
                                     << "Number of cores: many";
        QTest::newRow("something behind the counts") << "Number of cores: 4 <b>x</b>"
                                                     << "Number of cores: 4 <b>x</b>";
    }
    void coreCountsAreShownInTheChosenLanguage() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // The German text is taken when the row is built. After the switch back to en_US it stays
        // until localize(), while minorKey() keeps the stored English.
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        InfoWidget row("cpu", QIcon(), "AMD EPYC", stored);
        QtUI::Dictionary::instance()->setLanguage("en_US");
        QCOMPARE(row.findChild<QLabel*>("minorLabel")->text(), shown);
        QCOMPARE(row.minorKey(), stored);
        row.localize();
        QCOMPARE(row.findChild<QLabel*>("minorLabel")->text(), stored);
    }

    void outsideTextsShowAsPlainText() {
        // Markup in outside texts is shown literally, and this also holds for the gadget names.
        InfoWidget row("<b>gpu</b>", QIcon(), "Mesa <i>llvmpipe</i>", "4.5 & up");
        for (const char* name : {"titleLabel", "majorLabel", "minorLabel"}) {
            QCOMPARE(row.findChild<QLabel*>(name)->textFormat(), Qt::PlainText);
        }
        QCOMPARE(row.findChild<QLabel*>("majorLabel")->text(), QString("Mesa <i>llvmpipe</i>"));
        CursorSource<SystemInfoAttribute> source(flags({{"<u>x</u>", 1}}));
        row.setCursor(source.open());
        auto* name = row.findChild<QWidget*>("gadgetWidget")->findChild<QLabel*>();
        QCOMPARE(name->textFormat(), Qt::PlainText);
    }

    void sixGadgetsMakeTwoLinesNewerOnTop() {
        const auto rows = flags({{"Camera_HDR", 1}, {"f2", 0}, {"f3", 1}, {"f4", 0}, {"f5", 1}, {"f6", 0}});
        CursorSource<SystemInfoAttribute> source(rows);
        InfoWidget row("features", QIcon(), "", "");
        row.setCursor(source.open());
        // Four gadgets fit on a line, and later lines are placed above earlier ones. Camera_HDR
        // shows as "HDR", and every line ends with a spacer.
        const QStringList expected = {"f5: + f6: - |", "HDR: + f2: - f3: + f4: - |"};
        QCOMPARE(gadgetLines(row), expected);

        // The same rows again, once as an in-place change and once as a new
        // cursor (a reset): still one block.
        source.refresh(rows);
        QCOMPARE(gadgetLines(row), expected);
        row.setCursor(source.open());
        QCOMPARE(gadgetLines(row), expected);
        // Six names and six pictures make 12 labels, so neither the refresh nor the new cursor
        // left old labels behind.
        QCOMPARE(row.findChild<QWidget*>("gadgetWidget")->findChildren<QLabel*>().size(), 12);

        // Four gadgets fill exactly one line.
        source.refresh(flags({{"f1", 1}, {"f2", 1}, {"f3", 1}, {"f4", 1}}));
        QCOMPARE(gadgetLines(row), QStringList({"f1: + f2: + f3: + f4: + |"}));

        // A language change keeps the name's colon.
        QtUI::Dictionary::instance()->setLanguage("de_DE");
        // The translated name is built once the language is German, and it still ends with a colon
        // after localize().
        row.setCursor(source.open());
        source.refresh(flags({{"Camera_HDR", 1}}));
        row.localize();
        QCOMPARE(gadgetLines(row), QStringList({QtUI::translateWithArgs("Camera_HDR") + ": + |"}));
        QtUI::Dictionary::instance()->setLanguage("en_US");

        // A null cursor empties the block.
        row.setCursor(nullptr);
        QCOMPARE(gadgetLines(row), QStringList());
    }

    // Steps: L or R for the button, + press or - release, then the part.
    void clickRules_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("arrow");
        QTest::addColumn<int>("clicks");
        QTest::newRow("press and release on the info part") << QStringList{"L+info", "L-info"} << true << 1;
        QTest::newRow("no arrow, no opening") << QStringList{"L+info", "L-info"} << false << 0;
        QTest::newRow("pressed on the icon part") << QStringList{"L+iconPanel", "L-info"} << true << 0;
        QTest::newRow("released on the icon part") << QStringList{"L+info", "L-iconPanel"} << true << 0;
        QTest::newRow("right release keeps the press")
            << QStringList{"L+info", "R-info", "L-info"} << true << 1;
        QTest::newRow("right button alone") << QStringList{"R+info", "R-info"} << true << 0;
        QTest::newRow("a left release forgets the press")
            << QStringList{"L+info", "L-iconPanel", "L-info"} << true << 0;
    }
    // A click counts only when the arrow is shown and a left press and a left release both land on
    // the info panel. A right release keeps the press, while a left release on the icon panel
    // drops it.
    void clickRules() {
        QFETCH(QStringList, steps);
        QFETCH(bool, arrow);
        QFETCH(int, clicks);
        InfoWidget row("cpu", QIcon(), "major", "minor");
        row.resize(751, 61);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        row.setOpenArrowVisible(arrow);
        QSignalSpy spy(&row, &InfoWidget::clicked);
        for (const QString& step : steps) {
            // Each step has the form "L+info": the button letter, then + for press or - for
            // release, then the part.
            const Qt::MouseButton button = step[0] == 'L' ? Qt::LeftButton : Qt::RightButton;
            const QString part = step.mid(2);
            // Any part other than "info" is taken to mean the icon panel.
            const QPoint at = centreOf(row, part == "info" ? "infoPanel" : "iconPanel");
            if (step[1] == '+') {
                QTest::mousePress(&row, button, Qt::NoModifier, at);
            } else {
                QTest::mouseRelease(&row, button, Qt::NoModifier, at);
            }
        }
        QCOMPARE(spy.count(), clicks);
    }

    void detailLineShowsTextsAsGiven() {
        QWidget panel;
        InfoDetailWidget* line = InfoDetailWidget::create(
            "TabInfo", "<b>GL_ARB_</b> " + QString("extension ").repeated(40), &panel);
        QCOMPARE(line->key(), QString("TabInfo"));
        QVERIFY(line->value().startsWith("<b>GL_ARB_</b> extension"));
        auto* key = line->findChild<QLabel*>("keyLabel");
        auto* value = line->findChild<QLabel*>("valueLabel");
        QCOMPARE(key->textFormat(), Qt::PlainText);
        QCOMPARE(value->textFormat(), Qt::PlainText);

        auto* layout = static_cast<QBoxLayout*>(line->findChild<QWidget*>("mainWidget")->layout());
        // Layout items 0 and 2 hold the key and the value, with stretches 2 and 1, so the key
        // label ends up wider.
        QCOMPARE(layout->stretch(0), 2);
        QCOMPARE(layout->stretch(2), 1);

        panel.resize(548, 38);
        line->resize(548, 38);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(key->width() > value->width());
        QVERIFY(value->heightForWidth(value->width()) > 3 * value->fontMetrics().height());

        // setStretch sets the stretch of item 0 from its first argument and of item 2 from its
        // second.
        line->setStretch(1, 3);
        QCOMPARE(layout->stretch(0), 1);
        QCOMPARE(layout->stretch(2), 3);
    }
};

QTEST_MAIN(InfoWidgetsTest)
#include "infowidgets_test.moc"
