#include <QApplication>
#include <QDir>

#include <clocale>
#include <exception>
#include <memory>

#include "application.h"
#include "applicationlogger.h"
#include "benchmarkexception.h"
#include "benchmarkservice.h"
#include "commandline.h"
#include "datafolderplace.h"
#include "displayloss.h"
#include "exceptiontext.h"
#include "format.h"
#include "linuxruntimeinfo.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "programproperties.h"
#include "serviceconfig.h"
#include "standarddescriptors.h"
#include "standardlocation.h"
#include "uidictionary.h"
#include "uiresources.h"

namespace {

// Owns what main builds, so that an exception on the way destroys it in the
// same order as a normal end: the service (stopping the back end), the
// runtime information, the main window, the application.
struct Program {
    // Released last, once nothing of the program touches the folder.
    std::unique_ptr<InstanceLock> dataFolderLock;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QtUI::MainWindow> mainWindow;
    std::unique_ptr<tfw::LinuxRuntimeInfo> runtimeInfo;
    std::shared_ptr<BenchmarkService> service;

    ~Program() {
        service.reset();
        runtimeInfo.reset();
        mainWindow.reset();
        stopWatchingDisplayLoss();
        application.reset();
    }
};

int run(int argc, char** argv, ApplicationLogger* logger) {
    Program program;
    program.application.reset(new QApplication(argc, argv));
    watchDisplayLoss();
    setupApplication();
    const std::string dataFolder = writableLocation(StandardLocation::Data);
    const std::string syncFolder = synchronizedFolder(writableLocation(StandardLocation::Cache));
    setlocale(LC_NUMERIC, "C");

    QtUI::Dictionary* dictionary = QtUI::Dictionary::instance();
    dictionary->loadDirectory(QStringLiteral(":/localization"));
    dictionary->loadDirectory(QString::fromStdString(syncFolder) + QStringLiteral("/localization"));
    qel::log::write(qel::log::eInfo, "Dictionary loaded");

    // The service refuses it too, but the folder, its lock and the log file
    // would already be made in the synchronised folder by then.
    try {
        refuseDataFolderInSyncFolder(dataFolder, syncFolder);
    } catch (const BenchmarkException& refusal) {
        qel::log::write(qel::log::eError, qel::format("%s") % refusal.what());
        const QString key = QString::fromStdString(refusal.key);
        const QString title = dictionary->translate(key + QStringLiteral("Title"));
        const QString body =
            QtUI::translateWithArgs(key + QStringLiteral("Body"), {QString::fromUtf8(refusal.what())});
        showMessageBox(title, body, QStringLiteral("OK"), nullptr, QMessageBox::NoIcon);
        return 2;
    }
    QDir().mkpath(QString::fromStdString(dataFolder));

    // Before anything writes there: the log file, the results database.
    program.dataFolderLock = lockDataFolder(QString::fromStdString(dataFolder));
    if (!program.dataFolderLock) {
        return 2;
    }

    program.mainWindow.reset(new QtUI::MainWindow);
    program.runtimeInfo.reset(new tfw::LinuxRuntimeInfo);
    program.service.reset(createBenchmarkService(program.mainWindow.get(), program.runtimeInfo.get()),
                          destroyBenchmarkService);
    BenchmarkService* service = program.service.get();
    if (!parseCommandLine(argc, argv, service)) {
        return 2;
    }

    logger->openLogFile(QString::fromUtf8(service->getProperty(ServiceProperty::AppDataPath)) +
                        QStringLiteral("/vistrel_gl.log"));
    qel::log::write(qel::log::eInfo, "Application started");

    service->start();
    program.mainWindow->setService(service);
    program.mainWindow->setWindowTitle(QString::fromUtf8(kApplicationName));
    program.mainWindow->showSplashScreen();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    // Never destroyed: lines logged while the program shuts down still
    // reach both sinks.
    auto* logger = new ApplicationLogger;
    qel::log::setLogger(&logger->logger);
    registerUiResources();
    try {
        return run(argc, argv, logger);
    } catch (const std::exception& error) {
        qel::log::write(qel::log::eError, qel::format("%s") % exceptionText(error));
        return 1;
    }
}
