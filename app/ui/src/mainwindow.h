#pragma once

#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>

#include "benchmarkservicecallback.h"
#include "configurationlistmodel.h"
#include "cursorlistmodel.h"
#include "testlistmodel.h"
#include "windowdestroywatch.h"

class BenchmarkService;
class QAbstractButton;
class QDesktopWidget;
class SplashScreen;

namespace Ui {
class MainWindow;
}

namespace QtUI {

class BenchmarkPage;
class ComparePage;
class HomePage;
class InfoPage;
class OptionsPage;
class ResultsPage;

// The program's window and the user interface's side of the service: every
// service report arrives here and becomes a page change, a dialog, a splash
// screen message or a test run. Five pages behind a row of menu buttons;
// the window stays hidden behind the splash screen until the service is
// ready, and behind the benchmark page while tests run. GUI thread only,
// except wakeUp.
class MainWindow : public QMainWindow, public BenchmarkServiceCallback {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Not owned; must outlive the window's use of it.
    void setService(BenchmarkService* service);
    void showSplashScreen();

    void dictionaryChanged() override;
    void showError(const char* errorKey, const char* message, bool fatal) override;
    void showMessage(const char* text) override;
    void showInitMessage(const char* messageKey) override;
    void askSync(long long bytes) override;
    void showSyncProgress(double progress, long long totalBytes, long long downloadedBytes) override;
    void serviceReady() override;
    void loggedIn(const char* userName) override;
    void loggedOut() override;
    void signedUp() override;
    void createContext(const char* testId, const char* loadingImagePath, const tfw::Graphics& graphics,
                       const tfw::Descriptor& descriptor) override;
    void testLoaded() override;
    void showResults() override;
    // Any thread: remembers it as the thread that will run the test and
    // queues processEvents on the GUI thread.
    void wakeUp() override;

    // The download size as the question shows it: whole MiB plus one.
    static QString downloadSizeText(long long bytes);

    SplashScreen* splashScreen() const { return splash; }
    BenchmarkPage* benchmarkPage() const { return benchmark.get(); }
    QWidget* currentPage() const;

public slots:
    void menuButtonClicked();
    void onScreenResized(int screen);
    void localize();
    void processEvents();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void dropBenchmarkPage();
    // The window was destroyed from outside: the program ends as after a
    // confirmed close.
    void closeWithoutWindow();

    Ui::MainWindow* form;
    BenchmarkService* service = nullptr;
    // Written by wakeUp on the service's threads, read on the GUI thread.
    std::atomic<QThread*> renderThread{nullptr};
    bool closing = false;
    QList<QAbstractButton*> menuButtons;
    std::map<QAbstractButton*, QWidget*> pages;
    QAbstractButton* currentButton = nullptr;
    QDesktopWidget* desktop;
    SplashScreen* splash;
    HomePage* homePage = nullptr;
    ResultsPage* resultsPage = nullptr;
    ComparePage* comparePage = nullptr;
    InfoPage* infoPage = nullptr;
    OptionsPage* optionsPage = nullptr;
    struct BenchmarkPageDeleter {
        void operator()(BenchmarkPage* page) const;
    };
    std::unique_ptr<BenchmarkPage, BenchmarkPageDeleter> benchmark;
    // Runs the service's reports that waited for an open box to close.
    QTimer deferredReports;
    WindowDestroyWatch destroyWatch{this};

    CursorListModel compareResultsModel;
    CursorListModel compareBestResultsModel;
    CursorListModel duelModel;
    CursorListModel resultsModel;
    CursorListModel sessionsModel;
    CursorListModel systemInfoModel;
    CursorListModel resultDetailsModel;
    TestListModel testModel;
    ConfigurationListModel configurationModel;
};

}  // namespace QtUI
