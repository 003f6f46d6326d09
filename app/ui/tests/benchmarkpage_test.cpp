// The benchmark page is the only way a running test can be stopped or
// skipped, and it decides which context format a test gets; these cases run
// without a GL driver (tests whose first API is not desktop GL, the format
// table itself, the loading screen).
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "benchmarkpage.h"
#include "glformat.h"
#include "glwidget.h"
#include "loadingscreen.h"
#include "support/pagetestsupport.h"
#include "wakelock.h"

// Lets QTest data columns and QFETCH carry tfw::Graphics values.
Q_DECLARE_METATYPE(tfw::Graphics)

using tfw::ApiDefinition;

namespace {

// A 1280 x 720 page that has loaded one DX test, shown and active.
struct ShownPage : PageOnService {
    // With DX as the first API the page creates no GL context, so this fixture needs no GL driver.
    explicit ShownPage(bool fullscreen = false) : PageOnService(QSize(1280, 720)) {
        load("dx_test", graphicsOf({api(ApiDefinition::DX, 11, 0)}, fullscreen), nullptr);
        // Activation lets key events reach the page in the keyboard test.
        page.activateWindow();
    }
};

}  // namespace

class BenchmarkPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadEnglishTexts(); }

    // The rows trace one rule. ES entries are ignored, and the last desktop GL entry sets the
    // version. Versions of 3.3 and above get a core profile at that version. Anything lower, an
    // ES-only list or an empty list falls back to 2.1 compatibility. A minor of -1 reads as 0, so
    // GL 4 gives 4.0 core.
    void formatFollowsTheLastDesktopGlEntry_data() {
        QTest::addColumn<tfw::Graphics>("graphics");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("profile");
        const int core = QGLFormat::CoreProfile;
        const int compatibility = QGLFormat::CompatibilityProfile;
        QTest::newRow("GL 4.3 then ES 3.1")
            << graphicsOf({api(ApiDefinition::GL, 4, 3), api(ApiDefinition::ES, 3, 1)}) << 4 << 3 << core;
        QTest::newRow("ES first, GL last")
            << graphicsOf({api(ApiDefinition::ES, 3, 2), api(ApiDefinition::GL, 4, 5)}) << 4 << 5 << core;
        QTest::newRow("two GL entries, the last wins")
            << graphicsOf({api(ApiDefinition::GL, 4, 5), api(ApiDefinition::GL, 3, 3)}) << 3 << 3 << core;
        QTest::newRow("GL 3.3") << graphicsOf({api(ApiDefinition::GL, 3, 3)}) << 3 << 3 << core;
        QTest::newRow("GL 3.2") << graphicsOf({api(ApiDefinition::GL, 3, 2)}) << 2 << 1 << compatibility;
        QTest::newRow("GL 3.1") << graphicsOf({api(ApiDefinition::GL, 3, 1)}) << 2 << 1 << compatibility;
        QTest::newRow("GL 2.0") << graphicsOf({api(ApiDefinition::GL, 2, 0)}) << 2 << 1 << compatibility;
        QTest::newRow("ES only") << graphicsOf({api(ApiDefinition::ES, 3, 1)}) << 2 << 1 << compatibility;
        QTest::newRow("empty list") << graphicsOf({}) << 2 << 1 << compatibility;
        QTest::newRow("GL 4 without minor") << graphicsOf({api(ApiDefinition::GL, 4, -1)}) << 4 << 0 << core;
    }
    // The profile is compared as an int because the data column holds the enum's int value.
    void formatFollowsTheLastDesktopGlEntry() {
        QFETCH(tfw::Graphics, graphics);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, profile);
        const QGLFormat format = glFormat(graphics);
        QCOMPARE(format.majorVersion(), major);
        QCOMPARE(format.minorVersion(), minor);
        QCOMPARE(static_cast<int>(format.profile()), profile);
    }

    // Every config size given reaches the matching buffer setting of the format.
    void formatTakesTheFramebufferRequirement() {
        tfw::Graphics graphics = graphicsOf({api(ApiDefinition::GL, 4, 3)});
        graphics.config.red_size = 8;
        graphics.config.green_size = 8;
        graphics.config.blue_size = 8;
        graphics.config.depth_size = 24;
        graphics.config.alpha_size = 8;
        graphics.config.samples = 4;
        QGLFormat format = glFormat(graphics);
        QCOMPARE(format.redBufferSize(), 8);
        QCOMPARE(format.greenBufferSize(), 8);
        QCOMPARE(format.blueBufferSize(), 8);
        QVERIFY(format.depth());
        QCOMPARE(format.depthBufferSize(), 24);
        QVERIFY(format.alpha());
        QCOMPARE(format.alphaBufferSize(), 8);
        QCOMPARE(format.samples(), 4);

        // -1 means not required: no depth or alpha buffer, and samples left at the default a fresh
        // QGLFormat has.
        graphics.config.depth_size = -1;
        graphics.config.alpha_size = -1;
        graphics.config.samples = -1;
        format = glFormat(graphics);
        QVERIFY(!format.depth());
        QVERIFY(!format.alpha());
        QCOMPARE(format.samples(), QGLFormat().samples());
    }

    // An empty reason means the context is good enough: a valid one at or above the asked version,
    // with a core profile if core was asked. Asking 4.0 core and getting 3.0 compatibility names
    // both; an invalid context names only the request.
    void shortfallNamesWhatWasAskedAndWhatCame_data() {
        QTest::addColumn<int>("requestedMajor");
        QTest::addColumn<int>("requestedMinor");
        QTest::addColumn<bool>("requestedCore");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("gotMajor");
        QTest::addColumn<int>("gotMinor");
        QTest::addColumn<bool>("gotCore");
        QTest::addColumn<QString>("reason");
        QTest::newRow("higher core version") << 3 << 3 << true << true << 4 << 5 << true << QString();
        QTest::newRow("compatibility asked, newer came")
            << 2 << 1 << false << true << 4 << 5 << false << QString();
        QTest::newRow("fell back to an older version")
            << 4 << 0 << true << true << 3 << 0 << false
            << "Could not create an OpenGL 4.0 core context (got 3.0 compatibility)";
        QTest::newRow("same version, no core")
            << 3 << 3 << true << true << 3 << 3 << false
            << "Could not create an OpenGL 3.3 core context (got 3.3 compatibility)";
        QTest::newRow("no context at all") << 2 << 1 << false << false << 2 << 0 << false
                                           << "Could not create an OpenGL 2.1 compatibility context";
    }
    void shortfallNamesWhatWasAskedAndWhatCame() {
        QFETCH(int, requestedMajor);
        QFETCH(int, requestedMinor);
        QFETCH(bool, requestedCore);
        QFETCH(bool, valid);
        QFETCH(int, gotMajor);
        QFETCH(int, gotMinor);
        QFETCH(bool, gotCore);
        QFETCH(QString, reason);
        // Builds a format from the row's numbers, with the profile chosen by the core flag.
        const auto format = [](int major, int minor, bool core) {
            QGLFormat f;
            f.setVersion(major, minor);
            f.setProfile(core ? QGLFormat::CoreProfile : QGLFormat::CompatibilityProfile);
            return f;
        };
        QCOMPARE(contextShortfall(format(requestedMajor, requestedMinor, requestedCore), valid,
                                  format(gotMajor, gotMinor, gotCore)),
                 reason);
    }

    // Neither DX nor METAL is desktop GL, so each row must leave the page without a GL widget.
    void nonGlTestsGetNoWidgetAndANullContext_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("DX") << static_cast<int>(ApiDefinition::DX);
        QTest::newRow("METAL") << static_cast<int>(ApiDefinition::METAL);
    }
    void nonGlTestsGetNoWidgetAndANullContext() {
        QFETCH(int, type);
        PageOnService shown;
        auto& [service, page] = shown;
        // A desktop GL entry after the first one does not count.
        shown.load(
            "x_test",
            graphicsOf({api(static_cast<ApiDefinition::Type>(type), 11, 0), api(ApiDefinition::GL, 4, 3)}),
            nullptr);

        // One load hands the service one context, and for these APIs it is null.
        QCOMPARE(service.contexts.size(), size_t(1));
        QCOMPARE(service.contexts[0], nullptr);
        QVERIFY(page.findChildren<GLWidget*>().isEmpty());
        auto* stack = page.findChild<QStackedWidget*>("stackedWidget");
        // Until a render widget exists, the stack shows the loading screen.
        QCOMPARE(stack->currentWidget(), page.findChild<LoadingScreen*>("loadingScreen"));

        // Nothing to show: the loading screen stays in front.
        page.showRenderWidget();
        QCOMPARE(stack->currentWidget(), page.findChild<LoadingScreen*>("loadingScreen"));
    }

    // On a scale of 1.25 the expected call is loadTest 1600 900, on 1.5 loadTest 1920 1080, and on
    // 2 loadTest 2560 1440, while size() still reports the logical 1280 x 720.
    void loadTestGetsThePhysicalPixelSize() {
        // The build runs this once more at each of QT_SCALE_FACTOR 1.25, 1.5
        // and 2; the toolkit gives a window each side times the factor,
        // rounded.
        const qreal expectedRatio = qEnvironmentVariableIsSet("VISTREL_EXPECTED_RATIO")
                                        ? qEnvironmentVariable("VISTREL_EXPECTED_RATIO").toDouble()
                                        : 1.0;
        ShownPage shown;
        QCOMPARE(shown.page.devicePixelRatioF(), expectedRatio);
        QCOMPARE(shown.page.size(), QSize(1280, 720));
        const std::string expected = "loadTest " + std::to_string(qRound(1280 * expectedRatio)) + " " +
                                     std::to_string(qRound(720 * expectedRatio));
        QCOMPARE(shown.service.calls, std::vector<std::string>{expected});
    }

    void escSpaceAndCloseReachTheService() {
        ShownPage shown;
        // Key clicks reach the page only once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&shown.page));
        // Clearing the setup calls leaves only key and close calls: Escape stops the tests and
        // Space skips one.
        shown.service.calls.clear();

        QTest::keyClick(&shown.page, Qt::Key_Escape);
        QTest::keyClick(&shown.page, Qt::Key_Space);
        // close() returns false because the page turns the close into another stop request and
        // stays open.
        QVERIFY(!shown.page.close());
        QCOMPARE(shown.service.calls, (std::vector<std::string>{"stopTests", "skipTest", "stopTests"}));
        QVERIFY(shown.page.isVisible());
    }

    // The fullscreen flag given to graphicsOf both makes the page full screen and blanks the
    // pointer; a windowed test keeps the arrow.
    void pointerHidesOnlyForFullScreenTests() {
        ShownPage windowed(false);
        QCOMPARE(windowed.page.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!windowed.page.isFullScreen());
        ShownPage fullscreen(true);
        QCOMPARE(fullscreen.page.cursor().shape(), Qt::BlankCursor);
        QVERIFY(fullscreen.page.isFullScreen());
    }

    // The main window hides a page before it deletes it.
    void wakeLockIsHeldWhileThePageShows() {
        // The lock follows every show and hide, not only the first pair.
        ShownPage shown;
        QVERIFY(WakeLock::instance().held);
        shown.page.hide();
        QVERIFY(!WakeLock::instance().held);
        shown.page.show();
        QVERIFY(WakeLock::instance().held);
        shown.page.hide();
        QVERIFY(!WakeLock::instance().held);
    }

    // The name and description come from the id. A lower-case _off postfix is stripped, and the
    // rest names the test with Offscreen added and an Offscreen version description. An unknown id
    // keeps its raw id as its name, while the description still uses the stripped base.
    void loadingScreenNamesTheTest_data() {
        QTest::addColumn<QString>("testId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("offscreen") << "gl_alu_off"
                                   << "ALU Offscreen"
                                   << "Offscreen version of ALU";
        QTest::newRow("onscreen") << "gl_alu"
                                  << "ALU"
                                  << "Onscreen";
        QTest::newRow("postfix is case-sensitive") << "gl_alu_OFF"
                                                   << "gl_alu_OFF"
                                                   << "Onscreen";
        QTest::newRow("unknown test") << "no_such_test_off"
                                      << "no_such_test_off"
                                      << "Offscreen version of no_such_test";
    }
    void loadingScreenNamesTheTest() {
        QFETCH(QString, testId);
        QFETCH(QString, name);
        QFETCH(QString, description);
        LoadingScreen screen;
        // The picture path does not exist; the texts are checked regardless.
        screen.setTest(testId, QStringLiteral("/nonexistent.png"));
        QCOMPARE(screen.findChild<QLabel*>("testNameLabel")->text(), name);
        QCOMPARE(screen.findChild<QLabel*>("descriptionLabel")->text(), description);
        QCOMPARE(screen.findChild<QLabel*>("loadingTextLabel")->text(),
                 QStringLiteral("Vistrel GL is loading the test…"));
    }

    // The picture covers the screen at its own proportions, whatever the
    // window's: a square stays a square, cut at the edges if need be.
    void loadingPictureKeepsItsProportions_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the picture's own shape") << QSize(1280, 720);
        QTest::newRow("square") << QSize(600, 600);
        QTest::newRow("wide") << QSize(1000, 420);
        QTest::newRow("a 1000 x 600 window") << QSize(1000, 600);
    }
    // The 160 x 90 picture has the 16:9 shape of the first row's window. Its red 40 x 40 square
    // spans 60 to 100 across and 25 to 65 down, so it sits at the centre.
    void loadingPictureKeepsItsProportions() {
        QFETCH(QSize, size);
        // The temporary directory and the picture in it are removed when root goes out of scope.
        QTemporaryDir root;
        const QString path = root.filePath("gl_fernwood_loading.png");
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QPainter(&picture).fillRect(QRect(60, 25, 40, 40), Qt::red);
        QVERIFY(picture.save(path));

        LoadingScreen screen;
        screen.resize(size);
        screen.setTest(QStringLiteral("gl_fernwood"), path);
        // Only the picture: the text panel lies over its lower part.
        screen.findChild<QWidget*>("infoPanel")->hide();
        auto* content = screen.findChild<QWidget*>("contentWidget");
        const QImage shown = content->grab().toImage();
        // grab() renders in device pixels, so the image is the window size times the ratio.
        QCOMPARE(shown.size(), size * content->devicePixelRatioF());

        QRect square;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor colour = shown.pixelColor(x, y);
                // Strong red with little green picks the square and its blended edge pixels, and
                // not the green background.
                if (colour.red() > 200 && colour.green() < 50) {
                    // Uniting 1 x 1 rectangles grows the bounding box of every red pixel found.
                    square |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!square.isEmpty());
        // Two pixels of slack allow for scaled edges; a 600 x 600 window, for example, scales the
        // square to about 267 pixels a side.
        QVERIFY2(qAbs(square.width() - square.height()) <= 2,
                 qPrintable(QString("%1 x %2").arg(square.width()).arg(square.height())));
        // Covered to the corners: no bars beside or above the picture.
        for (const QPoint corner : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1)}) {
            QCOMPARE(shown.pixelColor(corner), QColor(Qt::green));
        }
    }

    // The picture path comes from the installation directory, so it may hold
    // anything a directory name can.
    void loadingPictureFillsTheScreenWhateverItsPath_data() {
        // Each row puts a directory name with a different kind of special character between the
        // temporary root and the picture.
        QTest::addColumn<QString>("directory");
        QTest::newRow("plain") << "images";
        QTest::newRow("spaces and parentheses") << "My Tests (x86)";
        QTest::newRow("quotes and semicolon") << "a \"b\" 'c'; d";
        QTest::newRow("closing brace and url end") << "e) } f";
        QTest::newRow("backslash") << "g\\h";
        QTest::newRow("backslash before hex digits") << "i\\ab\\12";
    }
    void loadingPictureFillsTheScreenWhateverItsPath() {
        QFETCH(QString, directory);
        QTemporaryDir root;
        // mkpath creates every level. On Linux a backslash is an ordinary character in a name, so
        // g\h is one directory.
        QVERIFY(QDir(root.path()).mkpath(directory));
        const QString path = root.filePath(directory + "/gl_alu_loading.png");
        QImage picture(32, 32, QImage::Format_RGB32);
        // A distinct colour lets the corner check tell the picture from any background, and saving
        // RGB32 as PNG keeps that colour exact.
        picture.fill(QColor(0x12, 0xc4, 0x7a));
        QVERIFY(picture.save(path));

        LoadingScreen screen;
        screen.resize(320, 240);
        screen.setTest(QStringLiteral("gl_alu"), path);
        auto* content = screen.findChild<QWidget*>("contentWidget");
        const QImage shown = content->grab().toImage();
        // A corner away from the text panel, where only the picture is.
        QCOMPARE(QColor(shown.pixel(2, 2)), QColor(0x12, 0xc4, 0x7a));
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(BenchmarkPageTest)
#include "benchmarkpage_test.moc"
