#include "syncserver.h"

#include <Poco/File.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

#include <sstream>

int runProgram(const std::string& program, const std::vector<std::string>& args, std::string& out) {
    Poco::Pipe outPipe;
    Poco::ProcessHandle handle = Poco::Process::launch(program, args, nullptr, &outPipe, nullptr);
    Poco::PipeInputStream stream(outPipe);
    out.clear();
    Poco::StreamCopier::copyToString(stream, out);
    return handle.wait();
}

SyncServer::SyncServer(const std::string& script, const std::string& dir) : script_(script), dir_(dir) {
    if (runProgram(script_, {"start", dir_}, output_) != 0) {
        return;
    }
    std::istringstream lines(output_);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            address_ = line;
        }
    }
}

SyncServer::~SyncServer() {
    std::string out;
    runProgram(script_, {"stop", dir_}, out);
}

std::string SyncServer::url(const std::string& path) const {
    const std::string::size_type end = address_.find('/', 7);
    return address_.substr(0, end) + path;
}

bool nginxInstalled() {
    return Poco::File("/usr/sbin/nginx").exists();
}
