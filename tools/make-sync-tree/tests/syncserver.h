#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tiedprocess.h"

// Runs a program to its end; returns its exit code and its standard output.
int runProgram(const std::string& program, const std::vector<std::string>& args, std::string& out);

// scripts/sync-server.sh serving one folder for the lifetime of the object,
// its nginx a child of the test process that dies with it however the test
// ends. address() is empty when the server did not start.
class SyncServer {
public:
    SyncServer(const std::string& script, const std::string& dir);
    ~SyncServer();
    SyncServer(const SyncServer&) = delete;
    SyncServer& operator=(const SyncServer&) = delete;

    // The index address the script printed last: "http://127.0.0.1:<port>/index.json".
    const std::string& address() const { return address_; }
    // The same server and port with another path, such as "/bad/index.json".
    std::string url(const std::string& path) const;
    // What the script printed when it started.
    const std::string& output() const { return output_; }

private:
    bool start(const std::string& script, const std::string& dir);

    std::unique_ptr<replotest::TiedProcess> process_;
    std::string address_;
    std::string output_;
};

bool nginxInstalled();
