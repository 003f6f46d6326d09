#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include "application.h"
#include "benchmarkservice.h"
#include "serviceconfig.h"
#include "standardlocation.h"

namespace {

const QString kBasePathOption = QStringLiteral("basepath");

void addOptions(QCommandLineParser& parser) {
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("b"), kBasePathOption}, QString(), QStringLiteral("Base path")));
    // Accepted for compatibility with older launchers; nothing reads it.
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("w"), QStringLiteral("window")}));
}

void set(BenchmarkService* service, unsigned key, const QString& value) {
    service->setProperty(key, value.toUtf8().constData());
}

QString location(StandardLocation which, const QString& suffix) {
    return QString::fromStdString(writableLocation(which)) + suffix;
}

}  // namespace

QString basePathFromArguments(const QStringList& arguments, const QString& programDir) {
    QCommandLineParser parser;
    addOptions(parser);
    // Whatever the parser makes of the rest, the program starts normally.
    parser.parse(arguments);
    if (parser.isSet(kBasePathOption)) {
        return QDir::cleanPath(parser.value(kBasePathOption));
    }
    QString base = programDir;
    if (base.endsWith(QLatin1String("/bin"))) {
        base += QLatin1String("/..");
    }
    if (base.endsWith(QLatin1String("MacOS"))) {
        base += QLatin1String("/../Resources");
    }
    return base;
}

void parseCommandLine(int argc, char** argv, BenchmarkService* service) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromUtf8(argv[i]);
    }
    const QString base = basePathFromArguments(arguments, QCoreApplication::applicationDirPath());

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
    service->setProperty(ServiceProperty::AssetImagePath, ":");
    set(service, ServiceProperty::TestImagePath, base + QStringLiteral("/images"));
}
