// Where the main window opens on the screen it finds: shrunk to leave 100
// pixels when the screen is small, never below its minimum size, and centred
// from the screen's size alone. Run on screens of several sizes.
#include <QApplication>
#include <QDesktopWidget>
#include <QtTest>

#include "mainwindow.h"
#include "widgetfixture.h"

QT_WARNING_DISABLE_DEPRECATED

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void fitsAndCentresOnThePrimaryScreen() {
        struct Row {
            QSize screen;
            QRect window;
        };
        const Row table[] = {
            {{1920, 1080}, {320, 156, 1280, 768}},
            {{1280, 800}, {50, 50, 1180, 700}},
            {{1366, 768}, {50, 50, 1266, 668}},
            // Bounded by the minimum size, and so partly off the screen.
            {{800, 600}, {-100, 0, 1000, 600}},
        };
        const QSize screen =
            QApplication::desktop()->screenGeometry(QApplication::desktop()->primaryScreen()).size();
        const Row* row = std::find_if(std::begin(table), std::end(table),
                                      [&](const Row& candidate) { return candidate.screen == screen; });
        if (row == std::end(table)) {
            QSKIP(qPrintable(QStringLiteral("no expectation for a %1x%2 screen")
                                 .arg(screen.width())
                                 .arg(screen.height())));
        }
        QtUI::MainWindow window;
        QCOMPARE(QRect(window.pos(), window.size()), row->window);

        // A resize report fits the window again from where it stands.
        window.resize(screen.width() + 50, screen.height() + 50);
        window.onScreenResized(QApplication::desktop()->primaryScreen());
        QCOMPARE(window.size(),
                 QSize(std::max(1000, screen.width() - 100), std::max(600, screen.height() - 100)));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "windowplacement_test.moc"
