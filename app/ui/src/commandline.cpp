/*
 * Turns the command line and the platform's standard locations into the service's start-up
 * properties. basePathFromArguments parses only the base path option and otherwise derives the
 * base from the program's folder. parseCommandLine converts argv, resolves the base path and the
 * play-time cap, and then either reports the failure in an error box or sets the properties. A
 * failure returns before any setProperty call, so a failed start leaves the service untouched.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cstdint>

#include "application.h"
#include "benchmarkservice.h"
#include "format.h"
#include "log.h"
#include "messagebox.h"
#include "optionreader.h"
#include "playtimecap.h"
#include "serviceconfig.h"
#include "standardlocation.h"
#include "uidictionary.h"

namespace {

const QString kBasePathOption = QStringLiteral("basepath");

void addOptions(QCommandLineParser& parser) {
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("b"), kBasePathOption}, QString(), QStringLiteral("Base path")));
    // Accepted for compatibility with older launchers; nothing reads it.
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("w"), QStringLiteral("window")}));
}

// The UTF-8 buffer is a temporary that lives only until setProperty returns.
void set(BenchmarkService* service, unsigned key, const QString& value) {
    service->setProperty(key, value.toUtf8().constData());
}

// The suffix is appended as text; for example, the Cache location plus "/synchronized" gives the
// sync folder.
QString location(StandardLocation which, const QString& suffix) {
    return QString::fromStdString(writableLocation(which)) + suffix;
}

// The base path option as the user wrote it, "-b" or "--basepath".
std::string basePathName(const QCommandLineParser& parser) {
    std::string name = "--" + kBasePathOption.toStdString();
    // optionNames lists options in the order they were found, duplicates included, so the last
    // spelling wins: for "-b x --basepath y" the name becomes "--basepath".
    for (const QString& found : parser.optionNames()) {
        if (found == QLatin1String("b")) {
            name = "-b";
        } else if (found == kBasePathOption) {
            name = "--" + kBasePathOption.toStdString();
        }
    }
    return name;
}

// Tells the user why the program cannot start, in its fatal error box.
void tellStartUpError(const std::string& problem) {
    // The problem goes to the log sinks as well as to the box, so it is kept after the box is
    // dismissed.
    qel::log::write(qel::log::eError, qel::format("%s") % problem.c_str());
    showMessageBox(
        QStringLiteral("InternalErrorTitle"),
        QtUI::translateWithArgs(QStringLiteral("InternalErrorBody"), {QString::fromStdString(problem)}),
        QStringLiteral("OK"), nullptr, QMessageBox::NoIcon);
}

}  // namespace

bool basePathFromArguments(const QStringList& arguments, const QString& programDir, QString& base,
                           std::string& problem) {
    QCommandLineParser parser;
    addOptions(parser);
    // Whatever the parser makes of the rest, the program starts normally.
    parser.parse(arguments);
    if (parser.isSet(kBasePathOption)) {
        std::string folder;
        // encodeName gives the file-system bytes of the path, so readFolder sees the name as the
        // file system does; decodeName below turns the result back into a QString.
        const std::string value = QFile::encodeName(parser.value(kBasePathOption)).toStdString();
        if (!qel::readFolder(basePathName(parser), value, folder, problem)) {
            return false;
        }
        base = QFile::decodeName(QByteArray::fromStdString(folder));
        return true;
    }
    base = programDir;
    // The two checks are independent and the path is not cleaned: "/opt/app/bin" becomes
    // "/opt/app/bin/..", and ".../Contents/MacOS" becomes ".../Contents/MacOS/../Resources".
    if (base.endsWith(QLatin1String("/bin"))) {
        base += QLatin1String("/..");
    }
    if (base.endsWith(QLatin1String("MacOS"))) {
        base += QLatin1String("/../Resources");
    }
    return true;
}

bool parseCommandLine(int argc, char** argv, BenchmarkService* service) {
    QStringList arguments;
    // argv[0] is kept, since the parser takes the first argument as the program's name and not as
    // an option.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromUtf8(argv[i]);
    }
    QString base;
    std::string problem;
    int64_t playTimeCap = 0;
    // The engine plug-in would fail every test on a cap it cannot read.
    if (!basePathFromArguments(arguments, QCoreApplication::applicationDirPath(), base, problem) ||
        !tfw::readPlayTimeCap(playTimeCap, problem)) {
        tellStartUpError(problem);
        return false;
    }

    // Nothing below can fail, so the properties are either all set or none are.
    service->setProperty(ServiceProperty::BenchmarkId, kBenchmarkId);
    service->setProperty(ServiceProperty::Version, kApplicationVersion);
    service->setProperty(ServiceProperty::PackageName, kPackageName);
    set(service, ServiceProperty::Locale, QLocale::system().name());
    service->setProperty(ServiceProperty::Platform, "linux");
    service->setProperty(ServiceProperty::StoreName, "linux distribution");

    set(service, ServiceProperty::AppDataPath, location(StandardLocation::Data, QString()));
    set(service, ServiceProperty::SyncPath,
        location(StandardLocation::Cache, QStringLiteral("/synchronized")));
    set(service, ServiceProperty::DataPath,
        location(StandardLocation::Cache, QStringLiteral("/synchronized/data")));
    service->setProperty(ServiceProperty::Windowed, "false");
    set(service, ServiceProperty::ConfigPath, base + QStringLiteral("/config"));
    set(service, ServiceProperty::PluginPath, base + QStringLiteral("/plugins"));
    // ":" is Qt's resource prefix, so asset images come from the compiled-in resources, like the
    // ":/..." URLs in the style sheets.
    service->setProperty(ServiceProperty::AssetImagePath, ":");
    set(service, ServiceProperty::TestImagePath, base + QStringLiteral("/images"));
    return true;
}
