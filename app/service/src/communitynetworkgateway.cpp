/*
 * Connects the service to the network-services library and to the synchronisation library.
 * handshake gets the services singleton and handshakes to learn the message and the sync hosts. It
 * then sends the device report, merges the reply and tries the hosts in order, giving each checked
 * address a fresh synchroniser through replaceSynchroniser. The first host that connects is
 * checked for what must be downloaded, and synchronize later runs the download on it. cancelled_
 * and synchroniser_ are shared with cancelSync and getSyncProgress on other threads, so they
 * change only under lock_, which no network call holds.
 */
#include "communitynetworkgateway.h"

#include <Poco/Exception.h>
#include <Poco/URI.h>

#include <algorithm>

#include "benchmarkexception.h"
#include "controlcharacters.h"
#include "errorkeys.h"
#include "format.h"
#include "log.h"
#include "properties.h"
#include "replo.h"
#include "serviceconfig.h"
#include "tovira.h"

namespace {

// Thrown both when the server names no host and when every host's connect fails, so the user sees
// the same message in both cases.
const char* const kAllHostsFailed = "All sync hosts failed.";
// Far above any real index address, far below what would swamp a message.
const size_t kMaxSyncHostLength = 2048;
// How much of an unusable host the message shows.
const size_t kShownSyncHostLength = 200;

// What makes a sync host from the server no http://host[:port]/path address;
// empty when nothing does.
std::string syncHostProblem(const std::string& host) {
    // Checked before parsing, so a host of 2049 characters is refused without Poco reading it.
    if (host.size() > kMaxSyncHostLength) {
        return "it is longer than " + std::to_string(kMaxSyncHostLength) + " characters";
    }
    // The cast keeps bytes from 0x80 up from counting as control characters; only 0x00 to 0x1F and
    // 0x7F are refused.
    if (std::any_of(host.begin(), host.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return "it holds a line break or another control character";
    }
    Poco::URI uri;
    try {
        uri = Poco::URI(host);
    } catch (const Poco::SyntaxException& e) {
        // The only part of an http address that Poco checks while parsing.
        if (e.message().find("port") != std::string::npos) {
            return "the port is not a number from 1 to 65535";
        }
        return "it is no address: " + e.message();
    }
    // Parsing lower-cases the scheme.
    if (uri.getScheme() != "http") {
        return "the scheme is not http";
    }
    if (uri.getHost().empty()) {
        return "it names no host";
    }
    return std::string();
}

}  // namespace

CommunityNetworkGateway::CommunityNetworkGateway(ServiceConfig* configuration)
    : configuration_(configuration) {}

CommunityNetworkGateway::~CommunityNetworkGateway() = default;

std::string CommunityNetworkGateway::getStoredUserName() {
    Poco::Mutex::ScopedLock lock(lock_);
    return services_->getStoredUserName();
}

// Because both run under the lock, a synchroniser made before this call is cancelled here, and one
// made after it is cancelled by replaceSynchroniser.
void CommunityNetworkGateway::cancelSync() {
    Poco::Mutex::ScopedLock lock(lock_);
    cancelled_ = true;
    if (synchroniser_) {
        synchroniser_->cancel();
    }
}

void CommunityNetworkGateway::getSyncProgress(float* fraction, int64_t* totalTransferBytes,
                                              int64_t* doneTransferBytes) {
    // The lock keeps replaceSynchroniser from deleting the synchroniser while its progress is
    // read; with none, the three outputs keep whatever the caller put there.
    Poco::Mutex::ScopedLock lock(lock_);
    if (!synchroniser_) {
        return;
    }
    const replo::SyncProgress progress = synchroniser_->getProgress();
    *fraction = progress.fraction;
    *totalTransferBytes = progress.totalTransferBytes;
    *doneTransferBytes = progress.doneTransferBytes;
}

void CommunityNetworkGateway::handshake(sysinf::Properties& properties,
                                        const std::vector<std::string>& syncFlags, std::string& message,
                                        std::string& messageTimestamp, int64_t* downloadBytes) {
    // The device report is the store as the caller passed it.
    const std::string deviceName = properties.getString("device/name", "");
    const std::string locale = properties.getString("appinfo/locale", "");
    const std::string report = properties.toJson(true);

    tovira::Services* services = nullptr;
    {
        // services_ is assigned under the lock because getStoredUserName reads it under the same
        // lock; the local copy lets the network calls below run without it.
        Poco::Mutex::ScopedLock lock(lock_);
        services_ = tovira::Services::instance();
        services = services_;
    }
    const ServiceConfig& config = *configuration_;
    services->initialize(config.appDataPath, config.appDataPath, tovira::Proxy{"", "", ""});

    std::vector<std::string> hosts;
    const tovira::Status handshaken = services->handshake(
        config.platform, config.benchmarkId, config.version, deviceName, locale, config.storeName,
        config.storeName, config.packageName, message, messageTimestamp, hosts);
    if (handshaken.error()) {
        // Only eOutdated gets its own dialog; every other handshake failure is a fatal network
        // error.
        throw FatalBenchmarkException(
            handshaken.code == tovira::eOutdated ? ErrorKeys::OutdatedDialog : ErrorKeys::NetworkError,
            handshaken.toString());
    }

    std::string reply;
    const tovira::Status reported = services->getDeviceInfo(report, reply);
    if (reported.error()) {
        throw FatalBenchmarkException(ErrorKeys::NetworkError, reported.toString());
    }
    properties.mergeJson(reply);

    // With synchronisation off no synchroniser is made, so getSyncProgress keeps writing nothing
    // and the caller is told there is nothing to download.
    if (!config.syncEnabled) {
        *downloadBytes = 0;
        return;
    }
    if (hosts.empty()) {
        throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, kAllHostsFailed);
    }
    const std::string target = targetUri();
    replo::Replo* connected = nullptr;
    for (const std::string& host : hosts) {
        const std::string problem = syncHostProblem(host);
        // One malformed host ends the handshake at once, even when a later host would be usable;
        // the message shows at most 200 characters of it.
        if (!problem.empty()) {
            throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, "Unusable sync host \"" +
                                                                          qel::excerpt(host, kShownSyncHostLength) +
                                                                          "\": " + problem);
        }
        qel::log::write(qel::log::eInfo, qel::format("Synchronizing from: %s") % host);
        // Each attempt deletes the previous host's synchroniser, so after the loop synchroniser_
        // is the last one tried, which after a break is the one that connected.
        replo::Replo* synchroniser = replaceSynchroniser(host, target);
        if (synchroniser == nullptr) {
            throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, "Cannot create replo.");
        }
        for (const std::string& flag : syncFlags) {
            synchroniser->addProperty(flag);
        }
        const replo::SyncInfo info = synchroniser->connect();
        // The first host that connects is used and the remaining ones are never tried.
        if (info.code == replo::eSyncOk) {
            connected = synchroniser;
            break;
        }
        // A cancel stops the loop with a non-fatal exception; any other failure is only logged and
        // the next host is tried.
        if (info.code == replo::eSyncCancelled) {
            throw BenchmarkException(ErrorKeys::SyncErrorDialog, info.message);
        }
        qel::log::write(qel::log::eWarn, qel::format("Synchronization failed: %s") % info.message);
    }
    if (connected == nullptr) {
        throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, kAllHostsFailed);
    }
    // Runs without the lock, like connect, so a cancel and the progress timer can reach the
    // synchroniser meanwhile.
    const replo::SyncInfo checked = connected->check();
    if (checked.code == replo::eSyncCancelled) {
        throw BenchmarkException(ErrorKeys::SyncErrorDialog, checked.message);
    }
    // Only eSyncOk passes; downloadBytes is then what is not yet up to date, e.g. 500 total bytes
    // with 320 up to date give 180.
    if (checked.code != replo::eSyncOk) {
        throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, checked.message);
    }
    *downloadBytes = checked.totalTransferBytes - checked.upToDateTransferBytes;
}

// Runs the synchroniser that handshake left in synchroniser_; handshake must have connected and
// checked it first.
void CommunityNetworkGateway::synchronize() {
    // Read without the lock: only the worker thread replaces the synchroniser,
    // and this runs on it.
    replo::Replo* synchroniser = synchroniser_.get();
    if (synchroniser == nullptr) {
        throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, "No replo instance.");
    }
    const replo::SyncResult result = synchroniser->sync();
    if (result.code == replo::eSyncCancelled) {
        throw BenchmarkException(ErrorKeys::SyncErrorDialog, result.message);
    }
    if (result.code != replo::eSyncOk) {
        throw FatalBenchmarkException(ErrorKeys::SyncErrorDialog, result.message);
    }
}

void CommunityNetworkGateway::login(const std::string& userName, const std::string& password) {
    const tovira::Status status = services_->login(tovira::Credentials{userName, password});
    if (status.error()) {
        // The code is a bit set: the eInvalidCredentials bit gives InvalidCredentials whatever
        // else is set, anything else is a network error; neither is fatal.
        throw BenchmarkException((status.code & tovira::eInvalidCredentials) != 0
                                     ? ErrorKeys::InvalidCredentials
                                     : ErrorKeys::NetworkError,
                                 status.toString());
    }
}

void CommunityNetworkGateway::logout() {
    const tovira::Status status = services_->logout();
    if (status.error()) {
        throw BenchmarkException(ErrorKeys::NetworkError, status.toString());
    }
}

void CommunityNetworkGateway::registerUser(const std::string& email, const std::string& userName,
                                           const std::string& password) {
    const tovira::Status status = services_->registerUser(email, tovira::Credentials{userName, password});
    if (!status.error()) {
        return;
    }
    // The first bit that is set decides, in this order.
    static const struct {
        int bit;
        const char* key;
    } keys[] = {{tovira::eUserNameTaken, ErrorKeys::UsernameTakenDialog},
                {tovira::eEmailTaken, ErrorKeys::EmailTakenDialog},
                {tovira::eInvalidEmail, ErrorKeys::InvalidEmailDialog},
                {tovira::eInvalidCredentials, ErrorKeys::InvalidCredentials}};
    // Example: a code with both eEmailTaken and eInvalidEmail set gives EmailTakenDialog, since
    // that entry comes first.
    for (const auto& entry : keys) {
        if ((status.code & entry.bit) != 0) {
            throw BenchmarkException(entry.key, status.toString());
        }
    }
    throw BenchmarkException(ErrorKeys::NetworkError, status.toString());
}

replo::Replo* CommunityNetworkGateway::replaceSynchroniser(const std::string& host,
                                                           const std::string& target) {
    Poco::Mutex::ScopedLock lock(lock_);
    // createSync runs before reset deletes the old synchroniser; holding the lock through both
    // keeps cancelSync and getSyncProgress from touching a deleted one. A null result leaves
    // synchroniser_ empty.
    synchroniser_.reset(replo::ReploFactory::createSync(host, target));
    // A cancel that came before this host was tried holds for it too.
    if (cancelled_ && synchroniser_) {
        synchroniser_->cancel();
    }
    return synchroniser_.get();
}

std::string CommunityNetworkGateway::targetUri() const {
    // setPath decodes escapes, so a "%41" in the path must reach it escaped.
    std::string path;
    Poco::URI::encode(configuration_->syncPath + "/", "?#", path);
    Poco::URI uri;
    // Example: a syncPath of "/data/a%41" is encoded to "/data/a%2541/", which setPath decodes
    // back to "/data/a%41/".
    uri.setScheme("file");
    uri.setPath(path);
    return uri.toString();
}
