// The main window against a recording service: the questions it asks, the
// pages it switches, the benchmark page it keeps for one session, and the
// thread on which the service's reports run.
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <deque>
#include <functional>

#include <thread>

#include "benchmarkpage.h"
#include "descriptor.h"
#include "mainwindow.h"
#include "serviceconfig.h"
#include "splashscreen.h"
#include "support/boxanswerer.h"
#include "support/pagetestsupport.h"
#include "uidictionary.h"
#include "widgetfixture.h"

using tfw::ApiDefinition;

namespace {

// A service that also notes the thread each processEvents ran on.
class ThreadRecordingService : public RecordingService {
public:
    std::vector<QThread*> processEventsThreads;
    void processEvents() override {
        processEventsThreads.push_back(QThread::currentThread());
        RecordingService::processEvents();
    }
};

// A service whose reports wait in a queue until the window drains it, as
// the real service's user-interface queue does.
class QueueingService : public RecordingService {
public:
    std::deque<std::function<void()>> reports;
    void processEvents() override {
        RecordingService::processEvents();
        while (!reports.empty()) {
            std::function<void()> report = std::move(reports.front());
            reports.pop_front();
            report();
        }
    }
};

// Looks the child up by object name across the whole window tree, so it returns null when no such
// button exists and the caller's next call on it crashes the case.
QAbstractButton* button(QtUI::MainWindow& window, const char* name) {
    return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A DirectX test: the page needs no GL driver to load it.
tfw::Graphics directXTest() {
    return graphicsOf({api(ApiDefinition::DX, 11, 0)});
}

// Counts message boxes as well as windows, so the fatal-error cases can check that nothing at all
// is left on screen, not just the main window.
bool anyTopLevelVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            return true;
        }
    }
    return false;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Without turning off quit-on-last-window-closed, a case that hides or closes every window
    // would end the application before the later cases run.
    void initTestCase() {
        useProgramResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // The size is whole mebibytes plus one, so any download shows at least 1 MB. For example, 5
    // MiB and a half is 5767168 bytes; 5767168 / 1048576 is 5 in whole units, plus one gives "6
    // MB". The last row is 3221225472 bytes, past the 32-bit range: 3072 plus one gives "3073 MB".
    void downloadSizeIsWholeMebibytesPlusOne_data() {
        QTest::addColumn<qlonglong>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0LL << "1 MB";
        QTest::newRow("one byte") << 1LL << "1 MB";
        QTest::newRow("one byte short of 1 MiB") << 1048575LL << "1 MB";
        QTest::newRow("1 MiB") << 1048576LL << "2 MB";
        QTest::newRow("2 MiB") << 2 * 1048576LL << "3 MB";
        QTest::newRow("5 MiB") << 5 * 1048576LL << "6 MB";
        QTest::newRow("5 MiB and a half") << 5 * 1048576LL + 524288 << "6 MB";
        QTest::newRow("beyond 2 GiB") << 3LL * 1024 * 1048576 << "3073 MB";
    }
    void downloadSizeIsWholeMebibytesPlusOne() {
        QFETCH(qlonglong, bytes);
        QFETCH(QString, text);
        QCOMPARE(QtUI::MainWindow::downloadSizeText(bytes), text);
    }

    // Each pass builds its own service and window, so the accepted pass leaves nothing behind for
    // the declined pass. The "%" check makes sure the size was put into the text's placeholder
    // rather than left in it.
    void downloadQuestionAcceptedSynchronisesDeclinedStops() {
        for (bool accept : {true, false}) {
            RecordingService service;
            QtUI::MainWindow window;
            window.setService(&service);
            BoxAnswerer answerer({accept});
            window.askSync(5 * 1048576LL);
            QCOMPARE(answerer.texts.size(), 1);
            QVERIFY2(answerer.texts[0].contains(QStringLiteral("6 MB")), qPrintable(answerer.texts[0]));
            QVERIFY(!answerer.texts[0].contains(QStringLiteral("%")));
            QCOMPARE(answerer.titles[0], QtUI::Dictionary::instance()->translate("SyncLotDialogTitle"));
            QCOMPARE(service.calls.back(), std::string(accept ? "acceptSynchronization" : "stop"));
        }
    }

    // At first start the server's welcome and the download question arrive
    // together: the question opens once the welcome is answered, the
    // window once both are, and each box is the active window.
    void firstStartBoxesOpenOneAtATime() {
        // The reports wait in the queue until the window drains it, so all three arrive in one
        // burst, as they do at a real first start.
        QueueingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.showSplashScreen();
        service.reports = {[&] { window.showMessage("Welcome to the new version"); },
                           [&] { window.askSync(5 * 1048576LL); },
                           [&] { window.serviceReady(); }};

        QStringList seen;
        QTimer answerer;
        // The timer answers a box only once it is modal, visible and the active window. For each
        // box it answers, it notes the first ten characters of the text, how many boxes are
        // showing, and whether the main window is visible.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || QApplication::activeWindow() != box) {
                return;
            }
            int open = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                open += qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible();
            }
            seen << box->text().left(10) + QStringLiteral(" open=%1 window=%2").arg(open).arg(window.isVisible());
            box->findChild<QPushButton*>("acceptButton")->click();
        });
        // With a 5 ms poll, the answers come from the event loop while the window's own boxes run
        // their nested loops, not from inside the calls under test.
        answerer.start(5);
        // The service wakes the window once per report it posts.
        for (size_t i = 0; i < service.reports.size(); ++i) {
            window.wakeUp();
        }
        QTRY_VERIFY(window.isVisible());
        // Two entries, each with open=1 and window=0, show three things: the boxes never stacked,
        // the second box came only after the first was answered, and the main window stayed hidden
        // until both were answered.
        QCOMPARE(seen, QStringList({"Welcome to open=1 window=0", "Vistrel GL open=1 window=0"}));
        QCOMPARE(service.calls.back(), std::string("acceptSynchronization"));
        QVERIFY(service.reports.empty());
    }

    // A declined download stops the service for good: the splash says so
    // and how to leave, with no busy bar promising more.
    void declinedDownloadSaysSoOnTheSplash() {
        // The init message is set first, so the check below proves that the declined message
        // replaces it.
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.showSplashScreen();
        window.showInitMessage("Connecting");
        BoxAnswerer answerer({false});
        window.askSync(1);
        SplashScreen* splash = window.splashScreen();
        QCOMPARE(splash->findChild<QLabel*>("messageLabel")->text(),
                 QtUI::Dictionary::instance()->translate("SyncDeclinedMessage"));
        QVERIFY(splash->findChild<QLabel*>("messageLabel")->text().contains("Esc"));
        QVERIFY(splash->findChild<QProgressBar*>("progressBar")->isHidden());
        QVERIFY(splash->isVisible());
        QCOMPARE(service.calls.back(), std::string("stop"));
    }

    // The window is not shown here, so isVisibleTo(&window) is used to test whether a page would
    // be visible if the window were shown.
    void startsOnTheHomePageAndSwitchesPages() {
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        QVERIFY(!window.isVisible());
        QAbstractButton* home = button(window, "homeButton");
        QVERIFY(home->isChecked());
        QWidget* homePage = window.currentPage();
        QVERIFY(homePage && homePage->isVisibleTo(&window));

        // The list ends on homeButton, so the loop returns to the page it started from and each
        // step switches to a page different from the one before it.
        const char* order[] = {"resultsButton", "compareButton", "infoButton", "settingsButton",
                               "homeButton"};
        QWidget* previous = homePage;
        for (const char* name : order) {
            QAbstractButton* clicked = button(window, name);
            clicked->click();
            QVERIFY2(clicked->isChecked(), name);
            // Exactly one button stays checked after each click, so the buttons behave as one
            // exclusive group.
            for (const char* other : order) {
                QCOMPARE(button(window, other)->isChecked(), clicked == button(window, other));
            }
            QVERIFY(window.currentPage() != previous);
            QVERIFY(window.currentPage()->isVisibleTo(&window));
            QVERIFY(!previous->isVisibleTo(&window));
            previous = window.currentPage();
        }

        // The checked button clicked again stays checked on the same page.
        home->click();
        QVERIFY(home->isChecked());
        QCOMPARE(window.currentPage(), homePage);
        QVERIFY(homePage->isVisibleTo(&window));
    }

    // No service is set, so the menu text comes from the dictionary alone. The second check fails
    // if the dictionary only hands the key back.
    void menuTextsFollowTheDictionary() {
        QtUI::MainWindow window;
        QCOMPARE(button(window, "resultsButton")->text(),
                 QtUI::Dictionary::instance()->translate("TabResults"));
        QVERIFY(button(window, "resultsButton")->text() != QLatin1String("TabResults"));
    }

    // Only the service calls whose names contain "Pointer" are kept, in the order they were made.
    // The comparison is on the whole ordered list, so any change in the order or in how many times
    // a getter is called fails this case. The best-results getter appears twice in that list.
    void cursorsAreFetchedOnceEach() {
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        std::vector<std::string> getters;
        for (const std::string& call : service.calls) {
            if (call.find("Pointer") != std::string::npos) {
                getters.push_back(call);
            }
        }
        const std::vector<std::string> expected = {"getTestsPointer",       "getConfigurationsPointer",
                                                   "getSessionsPointer",    "getBestResultsPointer",
                                                   "getBestResultsPointer", "getSystemInfoPointer"};
        QCOMPARE(getters, expected);
    }

    void nonFatalErrorShowsItsTextsAndLeavesEverythingRunning() {
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.showSplashScreen();
        // The setup calls are cleared, so the check for "stop" sees only what the error itself
        // did.
        service.calls.clear();
        BoxAnswerer answerer;
        window.showError("NetworkError", "no route to host", false);
        QCOMPARE(answerer.titles, QStringList{QtUI::Dictionary::instance()->translate("NetworkErrorTitle")});
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(window.splashScreen()->isVisible());
        QVERIFY(!contains(service.calls, "stop"));
    }

    void errorBodyTakesTheMessageOnlyWhereItHasAPlaceholder() {
        // A key the dictionary lacks comes back as its own text: no "%",
        // so the message has no place in it.
        QtUI::MainWindow window;
        BoxAnswerer answerer;
        window.showError("NoSuchKey", "the message", false);
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(!answerer.texts[0].contains(QStringLiteral("the message")));
        // The title is looked up under the key plus "Title". When the dictionary lacks that too,
        // the lookup hands it back unchanged.
        QCOMPARE(answerer.titles[0], QStringLiteral("NoSuchKeyTitle"));
    }

    // A fatal error shows a single box, with no close question after it. Then it hides the window
    // and stops the service.
    void fatalErrorClosesWithoutTheQuestion() {
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.serviceReady();
        QVERIFY(window.isVisible());
        BoxAnswerer answerer;
        window.showError("InternalError", "boom", true);
        QCOMPARE(answerer.titles.size(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(contains(service.calls, "stop"));
        QVERIFY(!anyTopLevelVisible());
    }

    // Task switchers and window lists name the running test's window as
    // they name the main window.
    void benchmarkPageCarriesTheProgramsName() {
        ContextRecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.setWindowTitle("Vistrel GL");
        window.serviceReady();
        // The page title is compared with the title set on the window just before, so the page has
        // to take it from the window when it is created.
        window.createContext("dx_test", "", directXTest(), tfw::Descriptor());
        QPointer<QtUI::BenchmarkPage> page = window.benchmarkPage();
        QVERIFY(page && page->isVisible());
        QCOMPARE(page->windowTitle(), QString("Vistrel GL"));
    }

    void fatalErrorDuringASessionClosesTheBenchmarkPageToo() {
        ContextRecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.serviceReady();
        window.createContext("dx_test", "", directXTest(), tfw::Descriptor());
        QPointer<QtUI::BenchmarkPage> page = window.benchmarkPage();
        QVERIFY(page && page->isVisible());
        // While a session runs, the main window stays hidden and only the benchmark page is shown.
        QVERIFY(!window.isVisible());

        BoxAnswerer answerer;
        window.showError("InternalError", "the engine failed", true);
        QCOMPARE(answerer.titles.size(), 1);
        QVERIFY(contains(service.calls, "stop"));
        // The QPointer goes null only when the page object is deleted; hiding it would not be
        // enough.
        QVERIFY(page.isNull());
        QVERIFY(!anyTopLevelVisible());
    }

    void closeQuestionDeclinedKeepsRunningAcceptedStops() {
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.showSplashScreen();
        // Esc on the splash screen is the window's quit action.
        QList<QAction*> actions = window.splashScreen()->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions[0]->shortcut(), QKeySequence(Qt::Key_Escape));
        {
            BoxAnswerer answerer({false});
            actions[0]->trigger();
            QCOMPARE(answerer.titles.size(), 1);
            QCOMPARE(answerer.titles[0], QtUI::Dictionary::instance()->translate("Close"));
        }
        QVERIFY(window.splashScreen()->isVisible());
        QVERIFY(!contains(service.calls, "stop"));
        {
            BoxAnswerer answerer({true});
            actions[0]->trigger();
            QCOMPARE(answerer.titles.size(), 1);
        }
        QVERIFY(contains(service.calls, "stop"));
        QVERIFY(!window.splashScreen()->isVisible());
    }

    void oneBenchmarkPagePerSession() {
        ContextRecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.serviceReady();

        window.createContext("dx_test", "", directXTest(), tfw::Descriptor());
        QtUI::BenchmarkPage* first = window.benchmarkPage();
        QVERIFY(first);
        // A second context in the same session reuses the page: the service still records both
        // contexts, but only one page exists.
        window.createContext("dx_test_off", "", directXTest(), tfw::Descriptor());
        QCOMPARE(window.benchmarkPage(), first);
        QCOMPARE(service.contexts.size(), size_t(2));
        QVERIFY(!window.isVisible());

        // Once the test has loaded, the window asks the service to run it, and that is the last
        // call recorded.
        window.testLoaded();
        QCOMPARE(service.calls.back(), std::string("runTest"));

        QPointer<QtUI::BenchmarkPage> ended = first;
        // Showing the results ends the session. The page is deleted, the main window comes back,
        // and the results tab is checked. A context created after that builds a new page.
        window.showResults();
        QVERIFY(ended.isNull());
        QVERIFY(!window.benchmarkPage());
        QVERIFY(window.isVisible());
        QVERIFY(button(window, "resultsButton")->isChecked());

        window.createContext("dx_test", "", directXTest(), tfw::Descriptor());
        QVERIFY(window.benchmarkPage());
        QVERIFY(window.benchmarkPage()->isVisible());
    }

    void serviceReadyDropsThePageAndLoadsTheSynchronisedTexts() {
        // The temporary directory stands in for the synchronised data. The strings file goes under
        // localization, where the window looks for it through the SyncPath property once the
        // service is ready.
        QTemporaryDir sync;
        QVERIFY(QDir(sync.path()).mkpath("localization"));
        QFile strings(sync.path() + "/localization/strings_en.xml");
        QVERIFY(strings.open(QIODevice::WriteOnly));
        strings.write("<resources><string name=\"TabHome\">Start here</string></resources>");
        strings.close();

        ContextRecordingService service;
        service.properties[ServiceProperty::SyncPath] = sync.path().toStdString();
        QtUI::MainWindow window;
        window.setService(&service);
        window.showSplashScreen();
        window.createContext("dx_test", "", directXTest(), tfw::Descriptor());
        QPointer<QtUI::BenchmarkPage> page = window.benchmarkPage();
        QVERIFY(page);

        window.serviceReady();
        QVERIFY(page.isNull());
        QVERIFY(!window.splashScreen()->isVisible());
        QVERIFY(window.isVisible());
        QCOMPARE(button(window, "homeButton")->text(), QStringLiteral("Start here"));

        // The embedded texts again for the cases after this one.
        QtUI::Dictionary::instance()->loadDirectory(QStringLiteral(":/localization"));
        QtUI::Dictionary::instance()->setLanguage(QStringLiteral("en_US"));
    }

    void wakeUpFromAnotherThreadRunsTheReportsOnTheGuiThread() {
        ThreadRecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        // wakeUp is called from a plain std::thread that is joined before any check runs, so it
        // can only post work to the GUI thread, not run it there.
        std::thread worker([&window] { window.wakeUp(); });
        worker.join();
        // Nothing runs inside wakeUp itself.
        QVERIFY(service.processEventsThreads.empty());
        // QTRY_COMPARE spins the event loop until the posted wake-up is handled, and the recorded
        // thread then shows it ran on the test's own thread.
        QTRY_COMPARE(service.processEventsThreads.size(), size_t(1));
        QCOMPARE(service.processEventsThreads[0], QThread::currentThread());
    }

    // Each error key is paired with the settings field it refers to. After the box, that field's
    // text is selected, so the user can retype it at once.
    void accountErrorsFocusTheirField_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::newRow("user name taken") << "UsernameTakenDialog"
                                         << "registerUserLineEdit";
        QTest::newRow("e-mail taken") << "EmailTakenDialog"
                                      << "registerEmailLineEdit";
        QTest::newRow("invalid e-mail") << "InvalidEmailDialog"
                                        << "registerEmailLineEdit";
        QTest::newRow("invalid credentials") << "InvalidCredentials"
                                             << "passLineEdit";
    }
    void accountErrorsFocusTheirField() {
        QFETCH(QString, key);
        QFETCH(QString, field);
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.serviceReady();
        button(window, "settingsButton")->click();
        auto* edit = window.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setText(QStringLiteral("typed"));
        BoxAnswerer answerer;
        window.showError(key.toUtf8().constData(), "refused", false);
        QCOMPARE(answerer.titles.size(), 1);
        QCOMPARE(edit->selectedText(), QStringLiteral("typed"));
    }

    void otherErrorsMoveNoFocus() {
        RecordingService service;
        QtUI::MainWindow window;
        window.setService(&service);
        window.serviceReady();
        button(window, "settingsButton")->click();
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("passLineEdit"));
        edit->setText(QStringLiteral("typed"));
        edit->deselect();
        BoxAnswerer answerer;
        // The key differs from "InvalidCredentials" only in letter case and moves no focus, so the
        // keys are matched case-sensitively.
        window.showError("invalidcredentials", "refused", false);
        QVERIFY(!edit->hasSelectedText());
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
