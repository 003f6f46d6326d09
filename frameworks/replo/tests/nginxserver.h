#pragma once

#include "testtree.h"
#include "tiedprocess.h"

#include <cstdint>
#include <memory>
#include <string>

namespace replotest {

// The system's nginx serving a directory on 127.0.0.1 at a free port, with
// its configuration, pid, logs and temporary files in a directory of its
// own. Started by the constructor (which throws when it cannot start it) and
// stopped by the destructor, or by the kernel when the test process dies.
class NginxServer {
public:
    static constexpr const char* kProgram = "/usr/sbin/nginx";

    explicit NginxServer(const std::string& root);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    static bool available();
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path) const;

private:
    bool start(const std::string& root);

    TempDir work_;
    std::unique_ptr<TiedProcess> process_;
    std::uint16_t port_ = 0;
};

}  // namespace replotest
