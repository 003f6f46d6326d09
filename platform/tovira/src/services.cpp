/*
 * Serves the tovira calls without a network: each public method takes the instance mutex, journals
 * its name and arguments, and asks answer for the status the settings file scripts for that call.
 * State holds the Settings, the UserStore and whether initialize has run; initialize loads the
 * settings and points the user store at the data path, and calls that go through answer fail until
 * it has. login and registerUser store the user name on success, logout removes it, and
 * getStoredUserName reads it back. guarded turns exceptions from any step into eServiceFailure.
 */
#include <exception>
#include <functional>

#include "journal.h"
#include "settings.h"
#include "tovira.h"
#include "userstore.h"

namespace tovira {

// Kept behind a pointer so the header names neither Settings nor UserStore; the instance owns it
// and deletes it in its destructor.
struct Services::State {
    Settings settings;
    UserStore users;
    bool initialized = false;
};

namespace {

// One journal line: the call's name and its arguments in order.
void journal(const char* call, std::initializer_list<std::string> args) {
    qel::JsonValue entry;
    entry["call"] = call;
    qel::JsonValue& list = entry["args"];
    list.setArray();
    // Each argument becomes a JSON string; callers pass kRedacted in place of every password, so
    // none reaches the journal file.
    for (const std::string& arg : args) {
        list.push_back(arg.c_str());
    }
    writeJournal(entry);
}

// No exception may leave the library: each becomes a failed status.
Status guarded(const std::function<Status()>& call) {
    try {
        // The call runs under the lock its caller took, so a throw is caught here with the lock
        // still held, and the lock is released when the caller returns.
        return call();
    } catch (const std::exception& e) {
        return Status(eServiceFailure, std::string("tovira: ") + e.what());
    } catch (...) {
        return Status(eServiceFailure, "tovira: unknown failure");
    }
}

// The status the settings give for the next call of this name.
Status answer(Settings& settings, bool initialized, const std::string& call) {
    // Checks go in this order: not initialized, then a settings problem, then the scripted code,
    // so a broken settings file fails every call before any code of a list is used up.
    if (!initialized) {
        return Status(eServiceFailure, "tovira: " + call + " before initialize");
    }
    if (!settings.problem().empty()) {
        return Status(eServiceFailure, "tovira: " + settings.problem());
    }
    const int code = settings.nextCode(call);
    if (code == 0) {
        return Status();
    }
    // An empty or absent text gets a generated one: code 24 for register reads "register failed
    // with code 24".
    std::string text = settings.text(call, "text");
    if (text.empty()) {
        text = call + " failed with code " + std::to_string(code);
    }
    return Status(code, text);
}

}  // namespace

Services::Services() : state_(new State) {}

Services::~Services() {
    delete state_;
}

Services* Services::instance() {
    // Function-local static: constructed once on the first call, even from several threads, and
    // destroyed at exit.
    static Services services;
    return &services;
}

Status Services::initialize(const std::string& dataPath, const std::string& cachePath, const Proxy& proxy) {
    std::lock_guard<std::mutex> lock(mutex_);
    return guarded([&] {
        journal("initialize", {dataPath, cachePath, proxy.address, proxy.userName, kRedacted});
        // Loading resets the settings' call counters, so scripted code lists start again from
        // their first entry.
        state_->settings.load(dataPath);
        state_->users.setDirectory(dataPath);
        state_->initialized = true;
        const std::string& problem = state_->settings.problem();
        // initialized is set even when the settings are unusable, so later calls report the
        // settings problem rather than "before initialize".
        return problem.empty() ? Status() : Status(eServiceFailure, "tovira: " + problem);
    });
}

Status Services::handshake(const std::string& platform, const std::string& benchmarkId,
                           const std::string& version, const std::string& deviceName,
                           const std::string& locale, const std::string& storeName,
                           const std::string& installerName, const std::string& packageName,
                           std::string& message, std::string& messageTimestamp,
                           std::vector<std::string>& syncHosts) {
    std::lock_guard<std::mutex> lock(mutex_);
    return guarded([&] {
        journal("handshake",
                {platform, benchmarkId, version, deviceName, locale, storeName, installerName, packageName});
        // Outputs are cleared first, so any failure leaves them empty rather than holding the
        // caller's earlier values.
        message.clear();
        messageTimestamp.clear();
        syncHosts.clear();
        const Status status = answer(state_->settings, state_->initialized, "handshake");
        if (status.error()) {
            return status;
        }
        // A reply whose host list holds something else than addresses is no
        // reply the program could use.
        std::string problem;
        // Hosts are checked before any output is filled, so a bad entry leaves message and
        // timestamp empty too.
        std::vector<std::string> hosts = state_->settings.syncHosts(problem);
        if (!problem.empty()) {
            return Status(eServiceFailure, problem);
        }
        message = state_->settings.text("handshake", "message");
        messageTimestamp = state_->settings.text("handshake", "message_timestamp");
        syncHosts = std::move(hosts);
        return status;
    });
}

Status Services::getDeviceInfo(const std::string& propertiesJson, std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    return guarded([&] {
        journal("getDeviceInfo", {propertiesJson});
        reply.clear();
        // The settings key is device_info, not the method's name.
        const Status status = answer(state_->settings, state_->initialized, "device_info");
        if (!status.error()) {
            reply = state_->settings.reply();
        }
        return status;
    });
}

Status Services::login(const Credentials& credentials) {
    std::lock_guard<std::mutex> lock(mutex_);
    return guarded([&] {
        journal("login", {credentials.userName, kRedacted});
        Status status = answer(state_->settings, state_->initialized, "login");
        // Empty credentials are checked only after a scripted success, so a scripted failure code
        // wins over eInvalidCredentials.
        if (!status.error() && (credentials.userName.empty() || credentials.password.empty())) {
            status = Status(eInvalidCredentials, "user name and password are required");
        }
        if (!status.error()) {
            // The result of write is not used: a name that cannot be kept still logs in, but then
            // no name is remembered.
            state_->users.write(credentials.userName);
        }
        return status;
    });
}

Status Services::logout() {
    std::lock_guard<std::mutex> lock(mutex_);
    return guarded([&] {
        journal("logout", {});
        const Status status = answer(state_->settings, state_->initialized, "logout");
        if (!status.error()) {
            // Only a successful logout forgets the name.
            state_->users.remove();
        }
        return status;
    });
}

Status Services::registerUser(const std::string& email, const Credentials& credentials) {
    std::lock_guard<std::mutex> lock(mutex_);
    return guarded([&] {
        journal("registerUser", {email, credentials.userName, kRedacted});
        Status status = answer(state_->settings, state_->initialized, "register");
        // Checks stop at the first failure: scripted code, then an "@" in the e-mail, then empty
        // credentials.
        if (!status.error() && email.find('@') == std::string::npos) {
            status = Status(eInvalidEmail, "the e-mail address has no \"@\"");
        }
        if (!status.error() && (credentials.userName.empty() || credentials.password.empty())) {
            status = Status(eInvalidCredentials, "user name and password are required");
        }
        if (!status.error()) {
            state_->users.write(credentials.userName);
        }
        return status;
    });
}

// Returns a name rather than a Status, so it is not wrapped in guarded; the catch keeps exceptions
// inside the library all the same.
std::string Services::getStoredUserName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        journal("getStoredUserName", {});
        // Works before initialize too: with no directory set, the store reads as empty.
        return state_->users.read();
    } catch (...) {
        return std::string();
    }
}

}  // namespace tovira
