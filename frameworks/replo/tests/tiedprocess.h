#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace replotest {

// A child process that ends with the test process, however that ends: a
// crash, an abort or a kill by the test driver never leaves it running. The
// kernel sends it SIGTERM when the thread that started it exits, so start it
// from a thread that lives as long as the child is needed (the test's main
// thread). stop() and the destructor end it with SIGTERM, then SIGKILL.
class TiedProcess {
public:
    // Runs argv[0] with argv; its standard output goes to stdoutFd when that
    // is not negative. Throws std::runtime_error when it cannot start.
    explicit TiedProcess(const std::vector<std::string>& argv, int stdoutFd = -1);
    ~TiedProcess();
    TiedProcess(const TiedProcess&) = delete;
    TiedProcess& operator=(const TiedProcess&) = delete;

    pid_t pid() const { return pid_; }
    // False once the child has ended (and is reaped).
    bool running();
    // True once something accepts connections on 127.0.0.1:port; false when
    // the child ends first or after 5 s.
    bool waitUntilListening(int port);
    void stop();

private:
    pid_t pid_ = -1;
};

}  // namespace replotest
