/*
 * Starts the system nginx as a foreground process with no master process, serving a root directory
 * on a loopback port. A generated configuration keeps its pid, error log and temporary paths in
 * the server's own work directory. Startup is tried up to three times, each time on a fresh port.
 */
#include "nginxserver.h"

#include "httpfixture.h"
#include "mirrortree.h"

#include <unistd.h>

#include <stdexcept>

namespace replotest {

namespace {

constexpr int kStartAttempts = 3;

// The work path is used for every file nginx writes, and access logging is off.
std::string configuration(const std::string& work, const std::string& root, std::uint16_t port) {
    return "daemon off;\n"
           "master_process off;\n"
           "worker_processes 1;\n"
           "pid " +
           work +
           "/nginx.pid;\n"
           "error_log " +
           work +
           "/error.log warn;\n"
           "events { worker_connections 64; }\n"
           "http {\n"
           "    access_log off;\n"
           "    client_body_temp_path " +
           work +
           "/client_body;\n"
           "    proxy_temp_path " +
           work +
           "/proxy;\n"
           "    fastcgi_temp_path " +
           work +
           "/fastcgi;\n"
           "    uwsgi_temp_path " +
           work +
           "/uwsgi;\n"
           "    scgi_temp_path " +
           work +
           "/scgi;\n"
           "    default_type application/octet-stream;\n"
           "    sendfile on;\n"
           "    server {\n"
           "        listen 127.0.0.1:" +
           std::to_string(port) +
           ";\n"
           "        root " +
           root +
           ";\n"
           "    }\n"
           "}\n";
}

}  // namespace

// This only checks that the program file exists and is executable.
bool NginxServer::available() {
    return ::access(kProgram, X_OK) == 0;
}

NginxServer::NginxServer(const std::string& root) {
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (start(root)) {
            return;
        }
    }
    // After the last failed attempt, the error log goes into the exception text; an unreadable log
    // leaves that part empty.
    std::string log;
    try {
        log = readFile(work_ / "error.log");
    } catch (const std::exception&) {
    }
    throw std::runtime_error("nginx did not start: " + log);
}

NginxServer::~NginxServer() = default;

std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool NginxServer::start(const std::string& root) {
    // Another process may take the port between here and nginx's bind; the
    // constructor then tries again.
    port_ = HttpFixture::closedPort();
    const std::string conf = work_ / "nginx.conf";
    writeFile(conf, configuration(work_.path(), root, port_));
    // -p sets the prefix to the work directory, -c names the configuration, and -e points even the
    // earliest errors at the work directory's log.
    process_.reset(new TiedProcess({kProgram, "-p", work_.path() + "/", "-c", conf, "-e", work_ / "error.log"}));
    if (process_->waitUntilListening(port_)) {
        return true;
    }
    // The failed process object is dropped before the constructor's next attempt.
    process_.reset();
    return false;
}

}  // namespace replotest
