// The splash screen is all the user sees until the service is ready, and
// during a long first synchronisation it is the only sign of progress. Runs
// on an X server of its own with a 1366 x 768 screen.
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <cmath>

#include "splashscreen.h"
#include "support/pagetestsupport.h"

namespace {

// Reads the splash screen's parts by object name. The screen is a member, so each test builds a
// new one.
struct Splash {
    QString message() const { return screen.findChild<QLabel*>("messageLabel")->text(); }
    QString detail() const { return screen.findChild<QLabel*>("detailLabel")->text(); }
    QProgressBar* bar() const { return screen.findChild<QProgressBar*>("progressBar"); }

    SplashScreen screen;
};

}  // namespace

class SplashScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadEnglishTexts(); }

    void startsWithTheLoadingLine() {
        Splash splash;
        // The window title is the program name and version, a dash, then the current message.
        QCOMPARE(splash.screen.windowTitle(), QStringLiteral("Vistrel GL 4.0.13 - Loading…"));
        QCOMPARE(splash.message(), QStringLiteral("Loading…"));
        QCOMPARE(splash.detail(), QString());
        QCOMPARE(splash.bar()->value(), 0);
        // The bar counts thousandths, so a fraction f shows as f × 1000.
        QCOMPARE(splash.bar()->maximum(), 1000);
        QVERIFY(splash.screen.windowFlags() & Qt::FramelessWindowHint);
    }

    void messagesThatAreNoKeysShowAsTheyAre() {
        Splash splash;
        // A text that is not a dictionary key shows unchanged, in the label and in the title.
        splash.screen.setMessage(QStringLiteral("Probing the GPU"), QString());
        QCOMPARE(splash.message(), QStringLiteral("Probing the GPU"));
        QCOMPARE(splash.screen.windowTitle(), QStringLiteral("Vistrel GL 4.0.13 - Probing the GPU"));

        // A server's message is text, whatever markup it holds.
        const QString markup = QStringLiteral("<b style='color:red'>Down</b> <a href='https://x.example'>x</a>");
        splash.screen.setMessage(markup, markup);
        QCOMPARE(splash.message(), markup);
        // Both labels are plain text, so any markup shows as its characters.
        for (const char* name : {"messageLabel", "detailLabel"}) {
            QCOMPARE(splash.screen.findChild<QLabel*>(name)->textFormat(), Qt::PlainText);
        }
    }

    void progressSwitchesBetweenBusyAndThousandths() {
        Splash splash;
        QProgressBar* bar = splash.bar();
        splash.screen.setProgress(0.5);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 500);
        splash.screen.setProgress(-1);
        // A maximum of 0 makes the bar busy, with no value shown.
        QCOMPARE(bar->maximum(), 0);
        splash.screen.setProgress(0.25);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 250);
        splash.screen.setProgress(-1);
        // Leaving the busy state brings back the 1000 maximum before the value is set, so 0 reads
        // as 0 of 1000.
        splash.screen.setProgress(0);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 0);
        // Halves go up.
        splash.screen.setProgress(0.0005);
        // 0.0005 × 1000 is 0.5, which rounds up to 1.
        QCOMPARE(bar->value(), 1);
        // Not a number changes nothing.
        splash.screen.setProgress(std::nan(""));
        QCOMPARE(bar->maximum(), 1000);
        // NaN leaves both the maximum and the value as they were.
        QCOMPARE(bar->value(), 1);
    }

    void syncProgressShowsPercentAndMegabytes_data() {
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<qlonglong>("downloaded");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("value");
        // Megabytes are whole mebibytes plus one. 12 MiB reads 13 and 27 MiB reads 28, and
        // anything under one mebibyte, zero included, reads 1.
        const qlonglong mebibyte = 1048576;
        QTest::newRow("12 of 27 MiB at 0.45")
            << 27 * mebibyte << 12 * mebibyte << 0.45 << "Synchronizing files 45% (13 / 28 MB)" << 450;
        QTest::newRow("nothing to move, done")
            << 0LL << 0LL << 1.0 << "Synchronizing files 100% (1 / 1 MB)" << 1000;
        QTest::newRow("a byte short of a mebibyte")
            << mebibyte - 1 << 0LL << 0.0 << "Synchronizing files 0% (1 / 1 MB)" << 0;
        // 0.125 gives 12.5%, shown as 13%, while the bar value is 125.
        QTest::newRow("half a percent goes up")
            << 3 * mebibyte << mebibyte << 0.125 << "Synchronizing files 13% (2 / 4 MB)" << 125;
    }
    void syncProgressShowsPercentAndMegabytes() {
        QFETCH(qlonglong, total);
        QFETCH(qlonglong, downloaded);
        QFETCH(double, fraction);
        QFETCH(QString, line);
        QFETCH(int, value);
        Splash splash;
        // The bar starts busy, so each row also checks that sync progress sets the 1000 maximum
        // again.
        splash.screen.setProgress(-1);
        splash.screen.updateSyncProgress(total, downloaded, fraction);
        QCOMPARE(splash.message(), line);
        QCOMPARE(splash.screen.windowTitle(), QStringLiteral("Vistrel GL 4.0.13 - ") + line);
        QCOMPARE(splash.bar()->maximum(), 1000);
        QCOMPARE(splash.bar()->value(), value);
    }

    void centredPositions_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("position");
        // The position is the screen origin plus half the spare space: (1366 − 960) / 2 = 203 and
        // (768 − 540) / 2 = 114.
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QPoint(480, 270);
        QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 768) << QPoint(203, 114);
        // The screen's x offset is added: 1920 + 203 = 2123.
        QTest::newRow("second screen on the right") << QRect(1920, 0, 1366, 768) << QPoint(2123, 114);
        // A screen smaller than the window gives a negative offset, (800 − 960) / 2 = −80, which
        // is kept as it is.
        QTest::newRow("smaller than the window") << QRect(0, 0, 800, 600) << QPoint(-80, 30);
    }
    void centredPositions() {
        QFETCH(QRect, screen);
        QFETCH(QPoint, position);
        QCOMPARE(SplashScreen::centredOn(screen, QSize(960, 540)), position);
    }

    void opensCentredOnTheScreen() {
        // The test needs the 1366 × 768 screen, so the expected point is the one traced in
        // centredPositions.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
        Splash splash;
        splash.screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash.screen));
        QCOMPARE(splash.screen.size(), QSize(960, 540));
        // The native window and the widget's mapped origin both land at 203, 114, so no frame
        // offset is added.
        QCOMPARE(splash.screen.windowHandle()->position(), QPoint(203, 114));
        QCOMPARE(splash.screen.mapToGlobal(QPoint(0, 0)), QPoint(203, 114));
    }
};

QTEST_MAIN(SplashScreenTest)
#include "splashscreen_test.moc"
