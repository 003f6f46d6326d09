#pragma once

#include <mutex>
#include <string>
#include <vector>

// The library is built with hidden visibility; what carries this mark is its
// interface.
#define TOVIRA_EXPORT __attribute__((visibility("default")))

namespace tovira {

// Status codes are bit sets; a call that succeeded has code 0.
enum StatusBits {
    eInvalidCredentials = 0x1,
    eOutdated = 0x2,
    eUserNameTaken = 0x4,
    eEmailTaken = 0x8,
    eInvalidEmail = 0x10,
    eServiceFailure = 0x20
};

// The result of every call.
class Status {
public:
    Status() = default;
    Status(int code, const std::string& text) : code(code), text(text) {}

    bool error() const { return code != 0; }
    std::string toString() const { return text; }

    int code = 0;
    std::string text;
};

struct Credentials {
    std::string userName;
    std::string password;
};

struct Proxy {
    std::string address;
    std::string userName;
    std::string password;
};

// The network services as seen by the program. This implementation talks to
// no network: its answers come from a JSON settings file, named by the
// environment variable TOVIRA_SETTINGS, else "tovira.json" in the data path
// given to initialize; a missing file means the defaults. When the variable
// TOVIRA_JOURNAL names a file, every call is appended to it as one JSON line
// (a password only ever as "<redacted>"). All calls are serialised by one
// mutex and none throws.
class TOVIRA_EXPORT Services {
public:
    static Services* instance();

    // Reads the settings and starts the call counters afresh.
    Status initialize(const std::string& dataPath, const std::string& cachePath, const Proxy& proxy);
    Status handshake(const std::string& platform, const std::string& benchmarkId, const std::string& version,
                     const std::string& deviceName, const std::string& locale, const std::string& storeName,
                     const std::string& installerName, const std::string& packageName, std::string& message,
                     std::string& messageTimestamp, std::vector<std::string>& syncHosts);
    Status getDeviceInfo(const std::string& propertiesJson, std::string& reply);
    Status login(const Credentials& credentials);
    Status logout();
    Status registerUser(const std::string& email, const Credentials& credentials);
    // The user name of the last successful login or registration that no
    // logout has ended; empty when none, and when that name was no UTF-8 or
    // longer than 256 characters, which are not remembered.
    std::string getStoredUserName() const;

    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    Services();
    ~Services();

    struct State;
    mutable std::mutex mutex_;
    State* state_;
};

}  // namespace tovira
