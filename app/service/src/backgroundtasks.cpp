#include "backgroundtasks.h"

#include <Poco/File.h>
#include <Poco/Timer.h>

#include <cstdint>
#include <map>
#include <stdexcept>

#include "apipresets.h"
#include "backgroundtaskcallback.h"
#include "backgroundtasksprivate.h"
#include "benchmarkexception.h"
#include "databaseexception.h"
#include "datafolderplace.h"
#include "datagateway.h"
#include "dictionary.h"
#include "errorkeys.h"
#include "format.h"
#include "log.h"
#include "networkgateway.h"
#include "properties.h"
#include "serviceconfig.h"
#include "syncfolders.h"
#include "systeminfogateway.h"

namespace {

void logPath(const char* format, const std::string& path) {
    qel::log::write(qel::log::eInfo, qel::format(format) % path);
}

// What the device report says of the application, and a device name made
// from the renderer when the machine gave none.
void setApplicationProperties(sysinf::Properties& properties, const ServiceConfig& config) {
    if (properties.getString("device/name", "").empty()) {
        properties.setString("device/name", "#" + properties.getString("api/gl/features/GL_RENDERER", "") +
                                                "#" + properties.getString("name", ""));
    }
    properties.setBool("is_corporate", config.corporate);
    properties.setString("appinfo/storename", config.storeName);
    properties.setString("appinfo/installername", config.storeName);
    properties.setString("appinfo/packagename", config.packageName);
    properties.setString("appinfo/benchmark_id", config.benchmarkId);
    properties.setString("appinfo/version", config.version);
    properties.setString("appinfo/platform", config.platform);
    properties.setString("appinfo/locale", config.locale);
}

// Reports the synchroniser's progress from the timer's thread; touches only
// the gateway, which locks, and the callback, which only queues.
class ProgressReport {
public:
    ProgressReport(NetworkGateway* network, BackgroundTaskCallback* callback)
        : network_(network), callback_(callback) {}

    void onTimer(Poco::Timer&) {
        float fraction = 0.0f;
        int64_t total = 0;
        int64_t done = 0;
        network_->getSyncProgress(&fraction, &total, &done);
        callback_->updateSyncProgress(fraction, total, done);
    }

private:
    NetworkGateway* network_;
    BackgroundTaskCallback* callback_;
};

// Stops the timer however the synchronisation ends, before its error is
// reported; stopping waits for a report under way.
class TimerGuard {
public:
    explicit TimerGuard(Poco::Timer& timer) : timer_(timer) {}
    ~TimerGuard() { timer_.stop(); }
    TimerGuard(const TimerGuard&) = delete;
    TimerGuard& operator=(const TimerGuard&) = delete;

private:
    Poco::Timer& timer_;
};

}  // namespace

BackgroundTasks::Private::Private(ServiceConfig* configuration, BackgroundTaskCallback* callback,
                                  DataGateway* data, NetworkGateway* network,
                                  tfw::RuntimeInfo* runtimeInformation, SystemInfoGateway* systemInformation,
                                  TestRunner* runner)
    : callback(callback),
      configuration(configuration),
      systemInformation(systemInformation),
      network(network),
      data(data),
      runner(runner),
      runtimeInformation(runtimeInformation),
      model(data, configuration) {}

void BackgroundTasks::Private::setDispatchers(CursorUpdateCallback* dispatcher) {
    tests.setDispatcher(dispatcher);
    configurations.setDispatcher(dispatcher);
    sessions.setDispatcher(dispatcher);
    results.setDispatcher(dispatcher);
    compareResults.setDispatcher(dispatcher);
    duels.setDispatcher(dispatcher);
    systemInfo.setDispatcher(dispatcher);
    attributes.setDispatcher(dispatcher);
}

void BackgroundTasks::Private::updateAllCursors() {
    tests.updateCursors();
    configurations.updateCursors();
    sessions.updateCursors();
    results.updateCursors();
    compareResults.updateCursors();
    duels.updateCursors();
    systemInfo.updateCursors();
    attributes.updateCursors();
}

void BackgroundTasks::Private::loadDictionary() {
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->loadFromResources();
    // After a synchronisation the name may be a file the server lists: the
    // built-in texts stand then, as they do for a file that is refused.
    const std::string folder = configuration->syncPath + "/localization";
    const Poco::File synchronized(folder);
    if (synchronized.exists() && synchronized.isDirectory()) {
        dictionary->loadFromDirectory(folder);
    } else {
        qel::log::write(qel::log::eWarn, qel::format("No localization folder: %s") % folder);
    }
    dictionary->setLanguage(configuration->locale);
    callback->updateDictionary(dictionary);
}

void BackgroundTasks::Private::attachCompareDatabase() {
    // Without a compare database the program still works: the compare and
    // duel lists are empty. A missing or refused file must not end it.
    try {
        data->attachCompareDatabase(configuration->syncPath + "/compare/top-results.sqlite");
    } catch (const DatabaseException& e) {
        qel::log::write(qel::log::eWarn, qel::format("Compare database not attached: %s") % e.what());
    }
}

void BackgroundTasks::Private::reportKeptDatabase() {
    const std::string& kept = data->keptUnreadableFile();
    if (!kept.empty()) {
        callback->reportError(BenchmarkException(ErrorKeys::DatabaseSetAside, kept));
    }
}

BackgroundTasks::BackgroundTasks(ServiceConfig* configuration, BackgroundTaskCallback* callback,
                                 DataGateway* data, NetworkGateway* network,
                                 tfw::RuntimeInfo* runtimeInformation, SystemInfoGateway* systemInformation,
                                 TestRunner* runner)
    : d(new Private(configuration, callback, data, network, runtimeInformation, systemInformation, runner)) {}

BackgroundTasks::~BackgroundTasks() = default;

void BackgroundTasks::initialize() {
    const ServiceConfig& config = *d->configuration;
    logPath("App data path: %s", config.appDataPath);
    logPath("Synchronization path: %s", config.syncPath);
    logPath("Config path: %s", config.configPath);
    logPath("Data path: %s", config.dataPath);
    logPath("Plugin path: %s", config.pluginPath);
    logPath("Test image path: %s", config.testImagePath);
    logPath("Asset image path: %s", config.assetImagePath);

    // Before anything is made, opened or synchronised.
    refuseDataFolderInSyncFolder(config.appDataPath, config.syncPath);
    makeSyncFolders(config.syncPath);
    d->loadDictionary();

    d->callback->updateInitMessage("LoadingDeviceInfo");
    SystemInfoGateway& system = *d->systemInformation;
    system.collectDeviceInfo();
    const sysinf::SystemInfo info = system.getSystemInfo();
    sysinf::Properties properties = system.getProperties();
    const std::vector<Configuration> configurations = system.getConfigurations();
    d->deviceItems = system.getSystemInfoItems(config.assetImagePath);

    const std::string testListFile = chooseTestListFile(config, info);

    setApplicationProperties(properties, config);

    {
        DataLock lock(d->dataLock);
        d->data->open(config.appDataPath);
        d->reportKeptDatabase();
    }
    d->setDispatchers(d->callback);

    if (!config.corporate) {
        d->callback->updateInitMessage("ConnectingToServer");
    }
    const std::vector<std::string> syncFlags = generateSyncFlags(config, info);
    std::string message;
    std::string messageTimestamp;
    int64_t downloadBytes = 0;
    d->network->handshake(properties, syncFlags, message, messageTimestamp, &downloadBytes);

    const std::string userName = d->network->getStoredUserName();
    if (!userName.empty()) {
        d->callback->loggedIn(userName);
    }

    DataLock lock(d->dataLock);
    if (!messageTimestamp.empty() && !d->data->storeServerMessage(messageTimestamp, message)) {
        d->callback->showMessage(message);
    }

    system.updateFromProperties(properties);
    d->deviceItems = system.getSystemInfoItems(config.assetImagePath);

    d->model.loadTestList(d->data->loadResource(testListFile));
    d->model.applyStoredSelections(d->data->getTestSelections());
    for (const Configuration& configuration : configurations) {
        d->model.addConfiguration(configuration);
    }
    for (const auto& restriction : system.getRestrictionReasons(properties)) {
        try {
            d->model.addIncompatibilityReason(restriction.first, restriction.second);
        } catch (const std::runtime_error&) {
            // A test this list does not have.
        }
    }

    if (downloadBytes == 0) {
        d->attachCompareDatabase();
        d->updateAllCursors();
    }
    // As the service reads the count: nothing to ask the user about.
    d->ready = downloadBytes <= 0;
    d->callback->initializationFinished(downloadBytes);
}

void BackgroundTasks::checkDatabase() {
    DataLock lock(d->dataLock);
    if (d->data->getDatabase() == nullptr) {
        // Start-up failed before the database was open.
        return;
    }
    try {
        d->data->checkDatabase();
    } catch (const DatabaseException& e) {
        if (d->data->getDatabase() == nullptr) {
            // Kept aside, and no new one could be made: nothing can be stored.
            throw;
        }
        // Damaged, but this program only shares the folder and leaves it to
        // its owner; or the check itself could not run.
        d->callback->reportError(BenchmarkException(ErrorKeys::DatabaseError, e.what()));
        return;
    }
    if (d->data->keptUnreadableFile().empty()) {
        return;
    }
    d->reportKeptDatabase();
    // The lists showed the old file's rows. Before the synchronisation the
    // compare database is not attached yet and the lists wait for it.
    if (d->ready) {
        d->attachCompareDatabase();
        d->updateAllCursors();
    }
}

void BackgroundTasks::acceptSynchronization() {
    d->callback->updateInitMessage("Synchronization");
    {
        ProgressReport report(d->network, d->callback);
        Poco::Timer timer(0, 100);
        timer.start(Poco::TimerCallback<ProgressReport>(report, &ProgressReport::onTimer));
        TimerGuard guard(timer);
        d->network->synchronize();
    }
    d->loadDictionary();

    DataLock lock(d->dataLock);
    d->attachCompareDatabase();
    d->updateAllCursors();
    d->ready = true;
    d->callback->synchronizationFinished();
}

void BackgroundTasks::login(const std::string& user, const std::string& password) {
    d->network->login(user, password);
    d->callback->loggedIn(user);
}

void BackgroundTasks::logout() {
    d->network->logout();
    d->callback->loggedOut();
}

void BackgroundTasks::signUp(const std::string& email, const std::string& user, const std::string& password) {
    d->network->registerUser(email, user, password);
    d->callback->signedUp();
    d->callback->loggedIn(user);
}
