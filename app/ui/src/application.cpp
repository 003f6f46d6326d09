/*
 * Gives the Qt application its identity, message handler, std::string meta-type and style, and
 * supplies the two helpers that main uses around the back end. destroyBenchmarkService is the
 * deleter that hands the service back through release. lockDataFolder is the instance lock whose
 * failure ends start-up. main calls setupApplication after constructing QApplication and before
 * anything else reads these settings.
 */
#include "application.h"

#include <QApplication>
#include <QFile>
#include <QMetaType>

#include <string>

#include "benchmarkservice.h"
#include "customstyle.h"
#include "format.h"
#include "log.h"
#include "messagebox.h"
#include "qtmessagehandler.h"

const char* const kOrganizationName = "Brasmel Ltd";
const char* const kOrganizationDomain = "brasmel.example";
const char* const kApplicationName = "Vistrel GL";
const char* const kApplicationVersion = "4.0.13";
const char* const kBenchmarkId = "vistrel_gl";
const char* const kPackageName = "example.brasmel.vistrelgl";

void setupApplication() {
    QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganizationName));
    QCoreApplication::setOrganizationDomain(QString::fromUtf8(kOrganizationDomain));
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kApplicationVersion));
    // Lets std::string values travel through queued signal connections; an unregistered argument
    // type cannot be queued.
    qRegisterMetaType<std::string>("std::string");
    qInstallMessageHandler(qtMessageHandler);
    QApplication::setStyle(new CustomStyle);
}

// main passes this as the shared_ptr deleter, so the service is handed back through its own
// release rather than deleted, and a null pointer is skipped.
void destroyBenchmarkService(BenchmarkService* service) {
    if (service) {
        service->release();
    }
}

// Returns the lock only when no other instance holds the folder. A busy lock is destroyed on
// return, after the warning is logged and the box is shown, and the caller gets null.
std::unique_ptr<InstanceLock> lockDataFolder(const QString& directory) {
    auto lock = std::make_unique<InstanceLock>(QFile::encodeName(directory).toStdString());
    if (!lock->isBusy()) {
        return lock;
    }
    qel::log::write(qel::log::eWarn,
                    qel::format("Vistrel GL is already running on %s") % directory.toUtf8().constData());
    showMessageBox(QStringLiteral("AlreadyRunningTitle"), QStringLiteral("AlreadyRunningMessage"),
                   QStringLiteral("OK"), nullptr, QMessageBox::NoIcon);
    return nullptr;
}
