// What a large index costs libreplo before any file moves: connect (fetch
// and read the index) and check (compare it with the target) for 200,000
// entries of a typical mirror, and connect alone for the largest index the
// library takes (minimal entries up to the 64 MiB cap).
//
// The index is served from a child process on 127.0.0.1, so that the peak
// resident size reported (peak_MB, the process's high-water mark) is the
// library's and the generator's memory stays out of it. Two more measure how
// long connect takes to end after a cancel while a server holds it up. The high-water mark
// only grows: run one benchmark per process for a clean figure, e.g.
//   replo_index_bench --benchmark_filter=ConnectCheck200k
//   replo_index_bench --benchmark_filter=^Connect200k
//   replo_index_bench --benchmark_filter=ConnectAtTheCap

#include <benchmark/benchmark.h>

#include "replo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// 200,000 entries in 1,000 directories, listed directory by directory, each with an md5 and a size; one
// in ten compressed, one in twenty tagged with a property.
std::string typicalIndex(int entries) {
    std::mt19937_64 rng(7);
    static const char kHex[] = "0123456789abcdef";
    std::string index = "{\"version\":3,\"stream\":\"stream.bin\",\"files\":{\"required\":[";
    for (int i = 0; i < entries; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "data/d%03d/file%06d.bin", i / 200, i);
        std::string md5(32, '0');
        for (char& c : md5) {
            c = kHex[rng() & 15];
        }
        const std::uint64_t size = rng() % 1000000;
        index += i == 0 ? "{" : ",{";
        index +=
            "\"path\":\"" + std::string(path) + "\",\"md5\":\"" + md5 + "\",\"size\":" + std::to_string(size);
        if (i % 10 == 0) {
            index += ",\"zsize\":" + std::to_string(size / 2 + 1);
        }
        if (i % 20 == 0) {
            index += ",\"properties\":\"es31\"";
        }
        index += "}";
    }
    return index + "]}}";
}

// As many entries of a path and a size as fit below 64 MiB.
std::string indexAtTheCap() {
    const std::size_t cap = 64u * 1024u * 1024u - 64u;
    std::string index = "{\"version\":3,\"files\":{\"required\":[";
    char entry[64];
    for (unsigned i = 0;; ++i) {
        const int n =
            std::snprintf(entry, sizeof entry, "%s{\"path\":\"%x\",\"size\":1}", i == 0 ? "" : ",", i);
        if (index.size() + static_cast<std::size_t>(n) + 3 > cap) {
            break;
        }
        index.append(entry, static_cast<std::size_t>(n));
    }
    return index + "]}}";
}

// Answers every request on a loopback port with one document, from a child
// process; stopped by the destructor.
class IndexServer {
public:
    // stall: the reply stops in the middle of its header and the
    // connection stays open until the client goes.
    template <typename Make>
    explicit IndexServer(Make make, bool stall = false) : stall_(stall) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        // The child says when its document is ready, so that making it is
        // not timed as a part of the first connect.
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const std::string body = make();
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) {
                ::_exit(1);
            }
            ::close(ready[1]);
            serve(body);
        }
        ::close(ready[1]);
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1) {
            throw std::runtime_error("the index server did not start");
        }
        ::close(ready[0]);
        ::close(listener_);
    }
    ~IndexServer() {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/index.json"; }

private:
    [[noreturn]] void serve(const std::string& body) {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            const std::string reply = stall_ ? head.substr(0, 20) : head + body;
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            while (stall_ && ::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            ::close(client);
        }
    }

    bool stall_ = false;
    int listener_ = -1;
    pid_t child_ = -1;
    std::uint16_t port_ = 0;
};

double peakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A target directory that does not exist yet: every entry is needed.
std::string missingTarget() {
    const char* tmp = std::getenv("TMPDIR");
    return "file://" + std::string(tmp != nullptr ? tmp : "/tmp") + "/replo-index-bench-" +
           std::to_string(::getpid()) + "/";
}

void connectAndCheck(benchmark::State& state, const IndexServer& server, bool check) {
    const std::string target = missingTarget();
    for (auto _ : state) {
        std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(server.url(), target));
        const replo::SyncInfo info = sync->connect();
        if (info.code != 0) {
            state.SkipWithError(("connect: " + info.message).c_str());
            return;
        }
        if (check) {
            benchmark::DoNotOptimize(sync->check());
        }
        state.counters["entries"] = info.fileCount;
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void ConnectCheck200k(benchmark::State& state) {
    const IndexServer server([] { return typicalIndex(200000); });
    connectAndCheck(state, server, true);
}
BENCHMARK(ConnectCheck200k)->Unit(benchmark::kMillisecond)->Iterations(5);

void Connect200k(benchmark::State& state) {
    const IndexServer server([] { return typicalIndex(200000); });
    connectAndCheck(state, server, false);
}
BENCHMARK(Connect200k)->Unit(benchmark::kMillisecond)->Iterations(5);

void ConnectAtTheCap(benchmark::State& state) {
    const IndexServer server(indexAtTheCap);
    connectAndCheck(state, server, true);
}
BENCHMARK(ConnectAtTheCap)->Unit(benchmark::kMillisecond)->Iterations(2);

// How long connect takes to end after a cancel from another thread, while
// the server holds it up.
void cancelLatency(benchmark::State& state, const std::string& url) {
    const std::string target = missingTarget();
    for (auto _ : state) {
        std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(url, target));
        std::chrono::steady_clock::time_point ended;
        std::thread worker([&] {
            sync->connect();
            ended = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto cancelled = std::chrono::steady_clock::now();
        sync->cancel();
        worker.join();
        state.SetIterationTime(std::chrono::duration<double>(ended - cancelled).count());
    }
}

void CancelInAStalledHeader(benchmark::State& state) {
    const IndexServer server([] { return std::string("{}"); }, true);
    cancelLatency(state, server.url());
}
BENCHMARK(CancelInAStalledHeader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A listener whose queue is full: connection requests go unanswered.
void CancelInAStalledConnection(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener, 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> queued;
    for (int i = 0; i < 4; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), length);
        queued.push_back(client);
    }
    cancelLatency(state, "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/index.json");
    for (const int client : queued) {
        ::close(client);
    }
    ::close(listener);
}
BENCHMARK(CancelInAStalledConnection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
