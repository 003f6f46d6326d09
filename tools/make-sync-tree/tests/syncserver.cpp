/*
 * Test helpers that run a program to its end and start the sync-server script as a tied child.
 * SyncServer's constructor calls start up to five times. Each start launches the script with its
 * output on a close-on-exec pipe, reads until the script closes it, takes the last non-empty line
 * as the address, and waits for that port to listen. If every attempt fails, the process is
 * released and the address stays empty.
 */
#include "syncserver.h"

#include <Poco/File.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int kStartAttempts = 5;

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& args, std::string& out) {
    Poco::Pipe outPipe;
    Poco::ProcessHandle handle = Poco::Process::launch(program, args, nullptr, &outPipe, nullptr);
    Poco::PipeInputStream stream(outPipe);
    out.clear();
    Poco::StreamCopier::copyToString(stream, out);
    return handle.wait();
}

SyncServer::SyncServer(const std::string& script, const std::string& dir) {
    // Another process may take the port before nginx binds it; nginx then
    // ends at once and the script picks another.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (start(script, dir)) {
            return;
        }
    }
    process_.reset();
    address_.clear();
}

SyncServer::~SyncServer() = default;

bool SyncServer::start(const std::string& script, const std::string& dir) {
    int fds[2];
    // Close-on-exec keeps the pipe ends from leaking into processes started later through exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    try {
        process_.reset(new replotest::TiedProcess({"/bin/bash", script, "serve", dir}, fds[1]));
    } catch (const std::exception&) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    ::close(fds[1]);
    // The script closes its output when it hands over to nginx.
    output_.clear();
    char buffer[512];
    ssize_t got = 0;
    // Reads until the script closes its end, and a read cut short by a signal is retried while
    // appending nothing.
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        output_.append(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    }
    ::close(fds[0]);

    std::istringstream lines(output_);
    std::string line;
    address_.clear();
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            address_ = line;
        }
    }
    const std::string prefix = "http://127.0.0.1:";
    if (address_.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const int port = std::atoi(address_.c_str() + prefix.size());
    return process_->waitUntilListening(port);
}

std::string SyncServer::url(const std::string& path) const {
    const std::string::size_type end = address_.find('/', 7);
    return address_.substr(0, end) + path;
}

bool nginxInstalled() {
    return Poco::File("/usr/sbin/nginx").exists();
}
