// The home page over the main window's models, fed by real cursors: which
// tests start, the three arrangements of its panels, the run-alone question
// and the version line of the corporate edition.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <cmath>

#include "configurationlistmodel.h"
#include "cursorsource.h"
#include "descriptionwidget.h"
#include "groupwidget.h"
#include "homepage.h"
#include "itemscrollwidget.h"
#include "recordingservice.h"
#include "serviceconfig.h"
#include "support/modalanswer.h"
#include "testlistmodel.h"
#include "testrows.h"
#include "testwidget.h"
#include "uidictionary.h"
#include "widgetfixture.h"

using Calls = std::vector<std::string>;
Q_DECLARE_METATYPE(Calls)

namespace {

// Clicks the middle of a part of a row the way the user does: on whatever
// child lies there, from which the event reaches the row.
void clickPart(QWidget* row, const char* name) {
    auto* part = row->findChild<QWidget*>(name);
    const QPoint p = part->rect().center();
    QWidget* target = part->childAt(p) != nullptr ? part->childAt(p) : part;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(part, p));
}

TestItem pictured(TestItem item) {
    item.imageDirectory = VISTREL_UI_SOURCE_DIR "/images";
    return item;
}

// The page as the main window builds it: configurations first, then the
// tests, then the service.
struct Home {
    RecordingService service;
    CursorSource<Configuration> configurations{{makeConfiguration(0, "Halden Vanta X9", "dGPU", true)}};
    CursorSource<TestItem> tests{
        {pictured(makeTestItem("gl_nightgrid", "group_high_level", true)),
         pictured(makeTestItem("gl_alu", "group_low_level")),
         pictured(makeTestItem("gl_fernwood_battery", "group_battery", false, true))}};
    ConfigurationListModel configurationModel;
    TestListModel testModel;
    QtUI::HomePage page;

    explicit Home(bool withService = true) {
        configurationModel.setService(&service);
        testModel.setService(&service);
        page.setConfigurationModel(&configurationModel);
        page.setTestModel(&testModel);
        // The cursors arrive once the service is ready, after the page has
        // joined the models.
        configurationModel.setCursor(configurations.open());
        testModel.setCursor(tests.open());
        if (withService) {
            page.setService(&service);
        }
        page.resize(1280, 600);
        page.show();
    }

    template <typename T = QWidget>
    T* part(const char* name) {
        return page.findChild<T*>(name);
    }
    QPushButton* button(const char* name) { return part<QPushButton>(name); }
    ItemScrollWidget* list() { return part<ItemScrollWidget>("testSelectScrollWidget"); }
    // Rows: the device, then group, test for each of the three groups.
    TestWidget* testRow(int position) { return qobject_cast<TestWidget*>(list()->widgetAt(position)); }
    // "control", "control selection", "selection description".
    QString arrangement() {
        QStringList shown;
        for (const char* name : {"controlPanel", "testSelectionPanel", "descriptionPanel"}) {
            if (part(name)->isVisible()) {
                shown << QString(name).remove("Panel").replace("testS", "s");
            }
        }
        return shown.join(' ');
    }
};

// Pixels of the button's picture that the caption drew between a circle of
// the given radius around the middle and the picture's own edge (93 % of
// the half width, short of its smoothed rim): `isText` tells a caption
// pixel from the pictures'. The captions are black on the white start
// circle and white on the blue select disc.
int captionPixelsOutside(QPushButton* button, double radius, bool (*isText)(QRgb)) {
    const QImage image = button->grab().toImage();
    const QPointF middle(image.width() / 2.0, image.height() / 2.0);
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double distance = std::hypot(x + 0.5 - middle.x(), y + 0.5 - middle.y());
            if (distance > radius && distance < image.width() * 0.465 && isText(image.pixel(x, y))) {
                ++outside;
            }
        }
    }
    return outside;
}

bool isDark(QRgb pixel) {
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

bool isWhite(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

}  // namespace

class HomePageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        useProgramResources();
        QCoreApplication::setApplicationVersion("4.0.13");
    }

    void startRunsAllTestsUntilTheSelectionIsOpen() {
        Home home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.page));
        QCOMPARE(home.arrangement(), QString("control"));
        // A test is checked, but the closed selection does not count.
        home.button("startButton")->click();
        QCOMPARE(home.service.calls, Calls{"runAllTests"});

        home.button("selectButton")->click();
        QCOMPARE(home.arrangement(), QString("control selection"));
        QCOMPARE(home.button("startButton")->text(), QString("Start"));
        QCOMPARE(home.button("selectButton")->text(), QString("Close"));
        home.button("startButton")->click();
        home.button("selectorStartButton")->click();
        QCOMPARE(home.service.calls, (Calls{"runAllTests", "runSelectedTests", "runSelectedTests"}));

        home.button("selectorCloseButton")->click();
        QCOMPARE(home.arrangement(), QString("control"));
        QCOMPARE(home.button("startButton")->text(), QString("Start all"));
        QCOMPARE(home.button("selectButton")->text(), QString("Test select"));
        home.service.calls.clear();
        home.button("startButton")->click();
        QCOMPARE(home.service.calls, Calls{"runAllTests"});
    }

    void startWithoutServiceDoesNothing() {
        Home home(false);
        home.button("startButton")->click();
        QVERIFY(home.service.calls.empty());
    }

    // The captions follow the open selection through a change of language,
    // so the large button never says "Start all" while it starts a selection.
    void languageChangeKeepsTheCaptionsOfTheOpenSelection() {
        Home home;
        home.button("selectButton")->click();
        QtUI::Dictionary* dictionary = QtUI::Dictionary::instance();
        dictionary->setLanguage("de");
        home.page.localize();
        const QStringList shown{home.button("startButton")->text(), home.button("selectButton")->text(),
                                home.part<QLabel>("selectorTitleLabel")->text()};
        const QStringList expected{dictionary->translate("Start"), dictionary->translate("Close"),
                                   dictionary->translate("SelectTests")};
        // The longer German caption still fits inside the small round button.
        QPushButton* select = home.button("selectButton");
        select->ensurePolished();
        const int captionWidth = QFontMetrics(select->font()).horizontalAdvance(select->text());
        dictionary->setLanguage("en_US");
        QCOMPARE(shown, expected);
        QVERIFY2(captionWidth <= select->width(), qPrintable(QString::number(captionWidth)));
        QVERIFY(shown.at(2) != QString("Test select"));

        home.button("selectButton")->click();
        home.page.localize();
        QCOMPARE(home.button("startButton")->text(), QString("Start all"));
        QCOMPARE(home.button("selectButton")->text(), QString("Test select"));
    }

    // Every language's captions stay inside the start button's ring and on
    // the select button's disc, in both arrangements of the page.
    void captionsStayInsideTheirCircles_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "de", "es-AR", "ja", "pt-BR", "ru", "zh", "zh-TW"}) {
            QTest::newRow(language) << language;
        }
    }
    void captionsStayInsideTheirCircles() {
        QFETCH(QString, language);
        QtUI::Dictionary::instance()->setLanguage(language);
        Home home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.page));
        QPushButton* start = home.button("startButton");
        QPushButton* select = home.button("selectButton");
        for (bool selecting : {false, true}) {
            if (selecting) {
                select->click();
            }
            const QString shown = start->text() + " / " + select->text();
            // The ring's inner edge is at 43 % of the start button's width;
            // the select disc reaches its edge, and its caption keeps some
            // blue around it.
            QCOMPARE(captionPixelsOutside(start, start->width() * 0.43, isDark), 0);
            QCOMPARE(captionPixelsOutside(select, select->width() * 0.44, isWhite), 0);
            // The captions are drawn at all, and not shrunk to nothing.
            QVERIFY2(captionPixelsOutside(start, 0, isDark) > 200, qPrintable(shown));
            QVERIFY2(captionPixelsOutside(select, 0, isWhite) > 100, qPrintable(shown));
            QVERIFY2(start->font().pixelSize() >= 16, qPrintable(shown));
        }
        QtUI::Dictionary::instance()->setLanguage("en_US");
    }

    void descriptionPanelOpensTogglesAndCloses() {
        Home home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.page));
        home.button("selectButton")->click();
        QTRY_VERIFY(home.list()->count() == 7);
        TestWidget* alu = home.testRow(4);
        QCOMPARE(alu->titleKey(), QString("gl_alu"));

        clickPart(alu, "descriptionPanel");
        QCOMPARE(home.arrangement(), QString("selection description"));
        auto* description = home.part<DescriptionWidget>("descriptionPanel");
        QCOMPARE(description->findChild<QLabel*>("descriptionTitleLabel")->text(), QString("ALU"));
        QCOMPARE(description->findChild<QLabel*>("descriptionLabel")->text(),
                 QtUI::Dictionary::instance()->translate("gl_alu_desc"));
        QVERIFY(description->findChild<QLabel*>("testPictureLabel")
                    ->styleSheet()
                    .contains(VISTREL_UI_SOURCE_DIR "/images/gl_alu_full.png"));

        // The same test again: the description goes, the start button comes back.
        clickPart(home.testRow(4), "descriptionPanel");
        QCOMPARE(home.arrangement(), QString("control selection"));
        clickPart(home.testRow(4), "descriptionPanel");
        QCOMPARE(home.arrangement(), QString("selection description"));

        // Another test while it is open only changes its contents.
        clickPart(home.testRow(2), "descriptionPanel");
        QCOMPARE(home.arrangement(), QString("selection description"));
        QCOMPARE(description->findChild<QLabel*>("descriptionTitleLabel")->text(),
                 QtUI::Dictionary::instance()->translate("gl_nightgrid"));

        description->findChild<QPushButton*>("descriptionCloseButton")->click();
        QCOMPARE(home.arrangement(), QString("control selection"));

        // Closing the selection takes an open description with it.
        clickPart(home.testRow(4), "descriptionPanel");
        QCOMPARE(home.arrangement(), QString("selection description"));
        home.button("selectorCloseButton")->click();
        QCOMPARE(home.arrangement(), QString("control"));
    }

    void checksReachTheServiceThroughTheModels() {
        Home home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.page));
        home.button("selectButton")->click();
        QTRY_VERIFY(home.list()->count() == 7);
        clickPart(home.testRow(4), "onscreenCheckLabel");
        auto* lowLevel = qobject_cast<GroupWidget*>(home.list()->widgetAt(3));
        QTest::mouseClick(lowLevel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 17));
        QCOMPARE(home.service.calls,
                 (Calls{"setTestSelection gl_alu 1", "setGroupSelection group_low_level 1"}));
    }

    void runAloneQuestion_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Calls>("calls");
        QTest::newRow("accepted") << "acceptButton" << Calls{"setTestSelection gl_fernwood_battery 1"};
        QTest::newRow("declined") << "rejectButton" << Calls{};
    }
    void runAloneQuestion() {
        QFETCH(QString, answer);
        QFETCH(Calls, calls);
        Home home;
        QVERIFY(QTest::qWaitForWindowExposed(&home.page));
        home.button("selectButton")->click();
        QTRY_VERIFY(home.list()->count() == 7);
        TestWidget* battery = home.testRow(6);
        QCOMPARE(battery->titleKey(), QString("gl_fernwood_battery"));

        QString title;
        QString body;
        answerNextModal(answer, [&](QWidget* modal) {
            title = modal->windowTitle();
            body = qobject_cast<QMessageBox*>(modal)->text();
        });
        clickPart(battery, "onscreenCheckLabel");
        QTRY_COMPARE(title, QString("Battery Test"));
        QVERIFY(body.startsWith("You are about to select a battery test."));
        QTRY_COMPARE(home.service.calls, calls);
        QVERIFY(!home.testRow(6)->isOnscreenChecked());
    }

    void versionLine_data() {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<QString>("corporate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("free edition") << true << "false"
                                      << "4.0.13";
        QTest::newRow("flag missing") << true << ""
                                      << "4.0.13";
        QTest::newRow("corporate edition") << true << "true"
                                           << "Corporate Version 4.0.13";
        QTest::newRow("no service yet") << false << "true"
                                        << "Version";
    }
    void versionLine() {
        QFETCH(bool, withService);
        QFETCH(QString, corporate);
        QFETCH(QString, shown);
        Home home(false);
        home.service.properties[ServiceProperty::Corporate] = corporate.toStdString();
        if (withService) {
            home.page.setService(&home.service);
        }
        QCOMPARE(home.part<QLabel>("versionLabel")->text(), shown);
        // The corporate line is a synchronised dictionary text.
        QCOMPARE(home.part<QLabel>("versionLabel")->textFormat(), Qt::PlainText);
    }

    void buttonStyleSheetFillsTheTemplate() {
        const QString start = QtUI::HomePage::buttonStyleSheet("start");
        QVERIFY(start.contains("QPushButton#startButton {"));
        QVERIFY(start.contains("color: #000;"));
        QVERIFY(start.contains("font-size: 28px;"));
        QVERIFY(start.contains("url(:/retina_start_pressed.png)"));
        const QString select = QtUI::HomePage::buttonStyleSheet("select");
        QVERIFY(select.contains("color: #fff;") && select.contains("font-size: 20px;"));
        QVERIFY(select.contains("QPushButton#selectButton:hover"));
        const QString other = QtUI::HomePage::buttonStyleSheet("other");
        QVERIFY(other.contains("<color>") && other.contains("<font-size>"));
        QVERIFY(!other.contains("<buttonName>"));
    }
};

QTEST_MAIN(HomePageTest)
#include "homepage_test.moc"
