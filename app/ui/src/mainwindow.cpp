/*
 * Turns the service's reports into changes on screen, and holds the pages, list models and windows
 * those reports reach. The constructor builds five pages behind checkable menu buttons, wires the
 * models to them and centres the window. setService then hands the service to every page and fills
 * the models from its cursors. Reports move between three windows: the splash screen until
 * serviceReady, this window, and a benchmark page created in createContext and dropped again on
 * results, readiness or close. The closing flag is set by a fatal error, an outside destroy or a
 * confirmed close; it skips the close question and stops deferred report runs.
 */
#include "mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QMetaObject>
#include <QThread>

#include <cmath>

#include "benchmarkpage.h"
#include "benchmarkservice.h"
#include "comparepage.h"
#include "graphics.h"
#include "homepage.h"
#include "infopage.h"
#include "log.h"
#include "messagebox.h"
#include "optionspage.h"
#include "resultspage.h"
#include "serviceconfig.h"
#include "splashscreen.h"
#include "ui_mainwindow.h"
#include "uidictionary.h"

// The window follows the desktop widget's per-screen signals and geometry,
// which Qt 5 keeps while marking them deprecated.
QT_WARNING_DISABLE_DEPRECATED

namespace QtUI {

namespace {

// Service texts arrive as UTF-8 C strings.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString translate(const QString& key) {
    return Dictionary::instance()->translate(key);
}

// Halves upward, as the window's placement and the size text need.
int roundHalfUp(double value) {
    // floor(x + 0.5) takes every half upward: 2.5 gives 3 and -2.5 gives -2, where std::round
    // would give -3.
    return static_cast<int>(std::floor(value + 0.5));
}

QString menuButtonStyleSheet(const QString& button) {
    QString sheet = QStringLiteral(
        "QPushButton#<button>Button     {     border-image: url(:/retina_<button>_base.png) 0 0 0 0 "
        "stretch stretch;     }         QPushButton#<button>Button:checked     {     border-image: "
        "url(:/retina_<button>_active.png) 0 0 0 0 stretch stretch;     }");
    // Every "<button>" takes the name, so "home" yields the selector QPushButton#homeButton with
    // :/retina_home_base.png, and :/retina_home_active.png while checked.
    return sheet.replace(QLatin1String("<button>"), button);
}

}  // namespace

// Defined here, where BenchmarkPage is a complete type; the header only declares the class, and
// its unique_ptr needs a deleter that does not see it.
void MainWindow::BenchmarkPageDeleter::operator()(BenchmarkPage* page) const {
    delete page;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), form(new Ui::MainWindow), desktop(QApplication::desktop()) {
    form->setupUi(this);
    // An action's shortcut works only in a window it has been added to; added here, it works on
    // every page.
    addAction(form->quitAction);

    // On a high-density screen each menu button takes its retina images through a style sheet of
    // its own.
    if (devicePixelRatioF() > 1) {
        form->homeButton->setStyleSheet(menuButtonStyleSheet(QStringLiteral("home")));
        form->resultsButton->setStyleSheet(menuButtonStyleSheet(QStringLiteral("results")));
        form->compareButton->setStyleSheet(menuButtonStyleSheet(QStringLiteral("compare")));
        form->infoButton->setStyleSheet(menuButtonStyleSheet(QStringLiteral("info")));
        form->settingsButton->setStyleSheet(menuButtonStyleSheet(QStringLiteral("settings")));
    }

    // No parent: the splash screen is a top-level window of its own, shown while this one is
    // hidden, and so the destructor deletes it by hand.
    splash = new SplashScreen;
    splash->hide();
    // Esc on the splash screen asks to close the program, as on the window.
    splash->addAction(form->quitAction);

    homePage = new HomePage(this);
    resultsPage = new ResultsPage(this);
    comparePage = new ComparePage(this);
    infoPage = new InfoPage(this);
    optionsPage = new OptionsPage(this);
    pages = {{form->homeButton, homePage},
             {form->resultsButton, resultsPage},
             {form->compareButton, comparePage},
             {form->infoButton, infoPage},
             {form->settingsButton, optionsPage}};
    menuButtons = {form->homeButton, form->resultsButton, form->compareButton, form->infoButton,
                   form->settingsButton};
    // Every page starts hidden; menuButtonClicked shows one at a time.
    for (QAbstractButton* button : menuButtons) {
        pages[button]->hide();
        connect(button, &QAbstractButton::clicked, this, &MainWindow::menuButtonClicked);
    }
    currentButton = nullptr;
    // With no current button yet, this click runs menuButtonClicked, which checks home, puts the
    // home page into the content panel and shows it.
    form->homeButton->click();

    // A report run that finds a modal box open restarts this 50 ms single-shot timer, so the
    // attempt repeats until the box is gone.
    deferredReports.setSingleShot(true);
    deferredReports.setInterval(50);
    connect(&deferredReports, &QTimer::timeout, this, [this] {
        // Once closing is set no report runs, even if the timer fires once more.
        if (!closing) {
            processEvents();
        }
    });

    connect(&destroyWatch, &WindowDestroyWatch::destroyedFromOutside, this, &MainWindow::closeWithoutWindow);
    connect(desktop, &QDesktopWidget::resized, this, &MainWindow::onScreenResized);
    connect(desktop, &QDesktopWidget::workAreaResized, this, &MainWindow::onScreenResized);
    // Fits and centres the window on the primary screen at start; later changes pass the index of
    // the screen that changed.
    onScreenResized(desktop->primaryScreen());

    homePage->setConfigurationModel(&configurationModel);
    homePage->setTestModel(&testModel);
    resultsPage->setSessionModel(&sessionsModel);
    resultsPage->setResultModel(&resultsModel);
    resultsPage->setResultDetailsModel(&resultDetailsModel);
    comparePage->setResultModel(&compareBestResultsModel);
    comparePage->setCompareModel(&compareResultsModel);
    comparePage->setDuelModel(&duelModel);
    infoPage->setSystemInfoModel(&systemInfoModel);

    // Texts are set once the pages exist; setService and every languageChanged set them again.
    localize();
}

// form is a plain pointer and splash has no parent, so both are deleted here; the pages, children
// of the window, go with it.
MainWindow::~MainWindow() {
    delete form;
    delete splash;
}

// Pages receive the service first, then the models take its cursors; results and best results each
// take their own getBestResultsPointer cursor.
void MainWindow::setService(BenchmarkService* newService) {
    splash->setService(newService);
    homePage->setService(newService);
    resultsPage->setService(newService);
    comparePage->setService(newService);
    infoPage->setService(newService);
    optionsPage->setService(newService);
    localize();

    testModel.setService(newService);
    testModel.setCursor(adoptCursor(newService->getTestsPointer()));
    configurationModel.setService(newService);
    configurationModel.setCursor(adoptCursor(newService->getConfigurationsPointer()));
    sessionsModel.setCursor(adoptCursor(newService->getSessionsPointer()));
    compareBestResultsModel.setCursor(adoptCursor(newService->getBestResultsPointer()));
    resultsModel.setCursor(adoptCursor(newService->getBestResultsPointer()));
    systemInfoModel.setCursor(adoptCursor(newService->getSystemInfoPointer()));

    service = newService;
    // UniqueConnection keeps a single connection when setService runs again, so a language change
    // localizes only once.
    connect(Dictionary::instance(), &Dictionary::languageChanged, this, &MainWindow::localize,
            Qt::UniqueConnection);
}

void MainWindow::showSplashScreen() {
    splash->show();
}

QWidget* MainWindow::currentPage() const {
    // Before the first menu click, find returns end and the result is nullptr.
    auto page = pages.find(currentButton);
    return page == pages.end() ? nullptr : page->second;
}

void MainWindow::menuButtonClicked() {
    // sender() is null when the slot is called directly rather than through a clicked signal, and
    // the call then does nothing.
    auto* sender = qobject_cast<QAbstractButton*>(QObject::sender());
    if (!sender) {
        return;
    }
    if (sender == currentButton) {
        // A checkable button unchecks itself on a second click.
        sender->setChecked(true);
        return;
    }
    for (QAbstractButton* button : menuButtons) {
        // Checks only the clicked button, so exactly one menu button stays checked.
        button->setChecked(button == sender);
    }
    QAbstractButton* previous = currentButton;
    currentButton = sender;
    // Only one page at a time sits in the content panel's layout: the previous one is hidden and
    // removed before the new one is added.
    if (previous) {
        QWidget* page = pages[previous];
        page->hide();
        form->contentPanel->layout()->removeWidget(page);
    }
    QWidget* page = pages[sender];
    form->contentPanel->layout()->addWidget(page);
    page->show();
}

// Keeps the window at least 100 pixels smaller than the screen, then centres it; on a screen 1920
// wide a window 1815 wide goes to x = roundHalfUp(52.5) = 53.
void MainWindow::onScreenResized(int screen) {
    const QRect geometry = desktop->screenGeometry(screen);
    // A width within 99 pixels of the screen's shrinks to 100 less: on 1920, 1850 becomes 1820,
    // while 1800 stays; the height follows the same rule.
    if (width() >= geometry.width() - 99) {
        resize(geometry.width() - 100, height());
    }
    if (height() >= geometry.height() - 99) {
        resize(width(), geometry.height() - 100);
    }
    // The screen's own origin is deliberately not added.
    move(roundHalfUp((geometry.width() - width()) * 0.5), roundHalfUp((geometry.height() - height()) * 0.5));
}

void MainWindow::localize() {
    // Each page localizes its own texts; the menu button labels come from the Tab keys here.
    homePage->localize();
    resultsPage->localize();
    comparePage->localize();
    optionsPage->localize();
    form->homeButton->setText(translate(QStringLiteral("TabHome")));
    form->resultsButton->setText(translate(QStringLiteral("TabResults")));
    form->compareButton->setText(translate(QStringLiteral("TabCompare")));
    form->infoButton->setText(translate(QStringLiteral("TabInfo")));
    form->settingsButton->setText(translate(QStringLiteral("TabSettings")));
}

void MainWindow::processEvents() {
    // A report that opens a box waits in the box's own event loop; reports
    // queued behind it run once it is answered, so boxes open one at a
    // time and nothing (another box, the main window) opens over it.
    if (QApplication::activeModalWidget() != nullptr) {
        deferredReports.start();
        return;
    }
    // Before setService there is nothing to run.
    if (service) {
        service->processEvents();
    }
}

void MainWindow::dictionaryChanged() {}

// The four account errors move focus to the field concerned on the options page before the box
// opens, so the focus is there once the box is answered.
void MainWindow::showError(const char* errorKey, const char* message, bool fatal) {
    const QString key = text(errorKey);
    if (key == QLatin1String("UsernameTakenDialog")) {
        optionsPage->onUsernameTaken();
    } else if (key == QLatin1String("EmailTakenDialog")) {
        optionsPage->onEmailTaken();
    } else if (key == QLatin1String("InvalidEmailDialog")) {
        optionsPage->onInvalidEmail();
    } else if (key == QLatin1String("InvalidCredentials")) {
        optionsPage->onInvalidCredentials();
    }
    // The error key names both texts of its box.
    const QString title = translate(key + QStringLiteral("Title"));
    // For the key UsernameTakenDialog the box reads UsernameTakenDialogTitle and
    // UsernameTakenDialogBody, the service's message filling the body's argument.
    const QString body = translateWithArgs(key + QStringLiteral("Body"), {text(message)});
    showMessageBox(title, body, QStringLiteral("OK"), this, QMessageBox::NoIcon);
    // A fatal error closes the program once the box is answered; closing, set first, makes
    // closeEvent skip its question.
    if (fatal) {
        closing = true;
        close();
    }
}

// The message is the service's own text, shown untranslated under the synchronisation title.
void MainWindow::showMessage(const char* messageText) {
    showMessageBox(translate(QStringLiteral("SyncLotDialogTitle")), text(messageText),
                   translate(QStringLiteral("OK")), this, QMessageBox::NoIcon);
}

void MainWindow::showInitMessage(const char* messageKey) {
    splash->setMessage(text(messageKey), QString());
    splash->setProgress(-1);
}

QString MainWindow::downloadSizeText(long long bytes) {
    // The MiB count plus one, floored: 3.4 MiB gives floor(4.4) = 4, exactly 3 MiB gives 4, and 0
    // bytes gives 1 MB.
    const long long mebibytes = roundHalfUp(static_cast<double>(bytes) / 1048576.0 + 0.5);
    return QString::number(mebibytes) + QStringLiteral(" MB");
}

void MainWindow::askSync(long long bytes) {
    QString body = translate(QStringLiteral("SyncLotDialogBody"));
    // A translation may hold a printf-style %s or a Qt %1; the first becomes the second, so either
    // form receives the size.
    body.replace(QLatin1String("%s"), QLatin1String("%1"));
    body.replace(QLatin1String("%1"), downloadSizeText(bytes));
    const bool accepted =
        showMessageBox(translate(QStringLiteral("SyncLotDialogTitle")), body, QStringLiteral("OK"),
                       QStringLiteral("Cancel"), this, QMessageBox::NoIcon);
    // The box is answered first; without a service the answer goes nowhere.
    if (!service) {
        return;
    }
    if (accepted) {
        service->acceptSynchronization();
    } else {
        service->stop();
        // Nothing more will come: say so, and take Esc at once.
        splash->showStopped(QStringLiteral("SyncDeclinedMessage"));
        splash->raise();
        splash->activateWindow();
    }
}

void MainWindow::showSyncProgress(double progress, long long totalBytes, long long downloadedBytes) {
    splash->updateSyncProgress(totalBytes, downloadedBytes, progress);
}

void MainWindow::serviceReady() {
    if (service) {
        // The synchronised dictionary lies in the localization folder under the service's sync
        // path.
        Dictionary::instance()->loadDirectory(text(service->getProperty(ServiceProperty::SyncPath)) +
                                              QStringLiteral("/localization"));
    }
    // Any benchmark page still open is dropped before this window is shown again.
    dropBenchmarkPage();
    splash->hide();
    show();
}

void MainWindow::loggedIn(const char* userName) {
    optionsPage->setLoggedIn(userName);
}

void MainWindow::loggedOut() {
    optionsPage->setLoggedOut();
}

void MainWindow::signedUp() {
    optionsPage->onSignedUp();
}

void MainWindow::createContext(const char* testId, const char* loadingImagePath,
                               const tfw::Graphics& graphics, const tfw::Descriptor&) {
    // The main window stays hidden while the test loads and runs; showResults or serviceReady show
    // it again.
    hide();
    // Created only when no page remains from an earlier call; otherwise the existing page is
    // reused.
    if (!benchmark) {
        benchmark.reset(new BenchmarkPage);
    }
    // A window of its own while the test runs: task switchers name it as
    // they name this one.
    benchmark->setWindowTitle(windowTitle());
    benchmark->setService(service);
    if (graphics.fullscreen) {
        // A fullscreen test covers the screen that holds this window.
        benchmark->setGeometry(desktop->screenGeometry(this));
    }
    // Asked before the run, so the next update of the results page selects the session this test
    // creates.
    resultsPage->selectNewestSessionOnUpdate();
    // renderThread is the thread that last called wakeUp, or nullptr if none has.
    benchmark->startLoading(testId, loadingImagePath, graphics, renderThread);
}

void MainWindow::testLoaded() {
    if (benchmark) {
        // The page shows its render widget before the service is told to run the test.
        benchmark->showRenderWidget();
    }
    if (service) {
        service->runTest();
    }
}

void MainWindow::showResults() {
    dropBenchmarkPage();
    // The click switches pages through menuButtonClicked; if results is already current, the
    // button is only checked again.
    form->resultsButton->click();
    show();
}

void MainWindow::wakeUp() {
    // The atomic store makes the thread visible to the GUI thread; the queued call makes
    // processEvents run in this window's event loop, whatever thread calls.
    renderThread = QThread::currentThread();
    // invokeMethod finds processEvents by name, so it has to stay a slot.
    QMetaObject::invokeMethod(this, "processEvents", Qt::QueuedConnection);
}

void MainWindow::dropBenchmarkPage() {
    if (benchmark) {
        // Hidden before it is deleted.
        benchmark->hide();
        benchmark.reset();
    }
}

void MainWindow::closeWithoutWindow() {
    qel::log::write(qel::log::eWarn, "The main window was destroyed from outside");
    // Set before close(), so closeEvent neither asks nor lets deferred reports run.
    closing = true;
    // destroy(false, false) releases the widget's hold on the native window without destroying it,
    // since that window is already gone, and leaves subwindows alone.
    destroy(false, false);
    close();
    // Whatever else is still shown (a box, the splash screen), nothing is
    // left to come back to.
    QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Unless closing is already set the user confirms; answering No ignores the event and the
    // window stays.
    if (!closing && !showMessageBox(QStringLiteral("Close"), QStringLiteral("ConfirmDialogBody"),
                                    QStringLiteral("Yes"), QStringLiteral("No"), this, QMessageBox::NoIcon)) {
        event->ignore();
        return;
    }
    // Set before the service stops, so a deferred report run that fires later does nothing.
    closing = true;
    if (service) {
        service->stop();
    }
    // The benchmark page refuses every close while a session runs; once the
    // service has stopped nothing renders into it, and left open it would
    // keep the event loop running after a fatal error.
    dropBenchmarkPage();
    splash->close();
    event->accept();
}

}  // namespace QtUI
