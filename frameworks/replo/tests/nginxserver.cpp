#include "nginxserver.h"

#include "httpfixture.h"
#include "mirrortree.h"

#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace replotest {

namespace {

constexpr int kStartAttempts = 3;
// Start and stop are waited for in steps of kStep, at most kSteps of them.
constexpr auto kStep = std::chrono::milliseconds(20);
constexpr int kSteps = 250;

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

bool accepts(std::uint16_t port) {
    try {
        Poco::Net::StreamSocket socket;
        socket.connect(Poco::Net::SocketAddress("127.0.0.1", port));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool NginxServer::available() {
    return ::access(kProgram, X_OK) == 0;
}

NginxServer::NginxServer(const std::string& root) {
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (start(root)) {
            return;
        }
    }
    std::string log;
    try {
        log = readFile(work_ / "error.log");
    } catch (const std::exception&) {
    }
    throw std::runtime_error("nginx did not start: " + log);
}

NginxServer::~NginxServer() {
    stop();
}

std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool NginxServer::start(const std::string& root) {
    // Another process may take the port between here and nginx's bind; the
    // constructor then tries again.
    port_ = HttpFixture::closedPort();
    const std::string conf = work_ / "nginx.conf";
    writeFile(conf, configuration(work_.path(), root, port_));
    const std::string prefix = work_.path() + "/";
    const std::string errorLog = work_ / "error.log";
    std::vector<std::string> args = {kProgram, "-p", prefix, "-c", conf, "-e", errorLog};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, kProgram, nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return false;
    }
    for (int i = 0; i < kSteps; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (accepts(port_)) {
            return true;
        }
        std::this_thread::sleep_for(kStep);
    }
    stop();
    return false;
}

void NginxServer::stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < kSteps; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(kStep);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace replotest
