#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sysinf {
class Properties;
}

// The back end's only door to the outside: the network services and the
// synchronisation server. Called on the service worker thread, except
// getSyncProgress (the progress timer's thread) and cancelSync (any thread).
// The order of the virtual operations is fixed: never reorder them.
class NetworkGateway {
public:
    virtual ~NetworkGateway() = default;

    virtual std::string getStoredUserName() = 0;
    // Stops a running synchronisation soon; see CommunityNetworkGateway.
    virtual void cancelSync() = 0;
    // Writes nothing while there is no synchroniser: callers zero the three
    // variables first.
    virtual void getSyncProgress(float* fraction, int64_t* totalTransferBytes,
                                 int64_t* doneTransferBytes) = 0;
    virtual void handshake(sysinf::Properties& properties, const std::vector<std::string>& syncFlags,
                           std::string& message, std::string& messageTimestamp, int64_t* downloadBytes) = 0;
    virtual void synchronize() = 0;
    virtual void login(const std::string& userName, const std::string& password) = 0;
    virtual void logout() = 0;
    virtual void registerUser(const std::string& email, const std::string& userName,
                              const std::string& password) = 0;
};
