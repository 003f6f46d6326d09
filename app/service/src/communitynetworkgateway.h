#pragma once

#include <Poco/Mutex.h>

#include <memory>

#include "networkgateway.h"

struct ServiceConfig;

namespace replo {
class Replo;
}
namespace tovira {
class Services;
}

// The gateway over the network-services library and the synchronisation
// library. Failures leave it as BenchmarkException or FatalBenchmarkException
// with an error key.
//
// The lock guards the services handle, the replacement of the synchroniser
// and the three short operations; it is never held while the network
// services or the synchroniser's connect, check or sync run, so that the
// progress stays readable and a cancel gets through during a download.
class CommunityNetworkGateway : public NetworkGateway {
public:
    explicit CommunityNetworkGateway(ServiceConfig* configuration);
    ~CommunityNetworkGateway() override;
    CommunityNetworkGateway(const CommunityNetworkGateway&) = delete;
    CommunityNetworkGateway& operator=(const CommunityNetworkGateway&) = delete;

    // Requires a completed handshake.
    std::string getStoredUserName() override;
    // Asks the synchroniser, if any, and every later one to stop; returns at
    // once. The service calls it when it stops, so that closing waits
    // neither for a download nor for a host that does not answer during the
    // handshake, which then throws a non-fatal BenchmarkException.
    void cancelSync() override;
    void getSyncProgress(float* fraction, int64_t* totalTransferBytes, int64_t* doneTransferBytes) override;
    // Initialises the services, sends the device report and merges the reply
    // into properties (kept even when a later step fails), then, with
    // synchronisation enabled, connects to the first host that answers and
    // checks what must be downloaded.
    void handshake(sysinf::Properties& properties, const std::vector<std::string>& syncFlags,
                   std::string& message, std::string& messageTimestamp, int64_t* downloadBytes) override;
    // Blocks until the directory is mirrored. A failure is fatal; a
    // synchronisation stopped by cancelSync throws a non-fatal
    // BenchmarkException instead, which ends the task without attaching a
    // half-mirrored directory and without closing the program on its own.
    void synchronize() override;
    void login(const std::string& userName, const std::string& password) override;
    void logout() override;
    void registerUser(const std::string& email, const std::string& userName,
                      const std::string& password) override;

private:
    // The new synchroniser (null when the library refused the addresses),
    // which replaces and deletes the old one under the lock.
    replo::Replo* replaceSynchroniser(const std::string& host, const std::string& target);
    // "file://" + syncPath + "/" as a URI, so that blanks, "%", "#" and "?"
    // in the path stay part of the path.
    std::string targetUri() const;

    ServiceConfig* configuration_;
    tovira::Services* services_ = nullptr;
    std::unique_ptr<replo::Replo> synchroniser_;
    // Set by cancelSync for good.
    bool cancelled_ = false;
    Poco::Mutex lock_;
};
