// The test window on the X server's one screen, as the main window opens it
// for each test of a session: the screen's size whatever its loading screen
// shows, and the test given the screen's size in physical pixels. Run on
// a small screen and on a large one at a large scale, where the names and
// texts are widest against the screen.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "benchmarkpage.h"
#include "descriptor.h"
#include "mainwindow.h"
#include "support/pagetestsupport.h"
#include "widgetfixture.h"

using tfw::ApiDefinition;

namespace {

// An on-screen test over the whole screen; a DirectX one, so that the page
// needs no GL driver: its surface is the one a GL widget would get.
tfw::Graphics fullScreenTest() {
    return graphicsOf({api(ApiDefinition::DX, 11, 0)}, true);
}

QString sizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

class ScreenSizeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        useProgramResources();
        loadEnglishTexts();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Each row is a test and the one before it in a session: the window
    // keeps the minimum size the previous loading screen asked for until
    // the next one is laid out.
    void testWindowIsTheScreensSize_data() {
        QTest::addColumn<QStringList>("session");
        QTest::newRow("Driver Overhead 2 Offscreen, then Texturing 2")
            << QStringList{"gl_driver2_off", "gl_fill2"};
        QTest::newRow("Nightgrid 3.1.1 1440p Offscreen, then Nightgrid 3.1")
            << QStringList{"gl_nightgrid311_wqhd_off", "gl_nightgrid31"};
        QTest::newRow("Tessellation Offscreen, then ALU 2") << QStringList{"gl_tess_off", "gl_alu2"};
        QTest::newRow("Texturing 2 Offscreen, then Ridgeline") << QStringList{"gl_fill2_off", "gl_4"};
        QTest::newRow("Nightgrid 3.1 Offscreen, then Nightgrid")
            << QStringList{"gl_nightgrid31_off", "gl_nightgrid"};
        QTest::newRow("the longest name, then a short one")
            << QStringList{"gl_fernwood_qmatch_highp", "gl_alu"};
        QTest::newRow("a name unknown to the dictionary")
            << QStringList{"gl_a_test_whose_name_no_dictionary_holds_and_is_shown_as_it_is_off", "gl_fill"};
    }
    void testWindowIsTheScreensSize() {
        QFETCH(QStringList, session);
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize logical = screen->geometry().size();
        const QSize physical = logical * screen->devicePixelRatio();

        ContextRecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.serviceReady();
        for (const QString& testId : session) {
            service.calls.clear();
            window.createContext(testId.toUtf8().constData(), "", fullScreenTest(), tfw::Descriptor());
            QtUI::BenchmarkPage* page = window.benchmarkPage();
            QVERIFY(page != nullptr);
            const std::string surface =
                "loadTest " + std::to_string(physical.width()) + " " + std::to_string(physical.height());
            const std::string got = service.calls.empty() ? std::string() : service.calls.back();
            QVERIFY2(service.calls == std::vector<std::string>{surface},
                     qPrintable(testId + ": " + QString::fromStdString(got)));

            // Once laid out and shown as the X server has it.
            QVERIFY(QTest::qWaitForWindowExposed(page));
            QTest::qWait(100);
            QVERIFY2(page->size() == logical, qPrintable(testId + ": " + sizeText(page->size())));
            const QSize shown = page->windowHandle()->geometry().size();
            QVERIFY2(shown.width() <= logical.width() && shown.height() <= logical.height(),
                     qPrintable(testId + ": " + sizeText(shown)));
            const auto* name = page->findChild<QLabel*>("testNameLabel");
            QCOMPARE(name->text(), QtUI::Dictionary::instance()->translate(testId));
        }
    }
};

QTEST_MAIN(ScreenSizeTest)
#include "screensize_test.moc"
