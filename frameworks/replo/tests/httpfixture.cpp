/*
 * Runs a real HTTP server on a free loopback port so tests can script each response a client
 * receives. Tests register a ServedFile per path; every request is logged, then a fresh
 * FileHandler copies the matching entry and shapes its reply from the entry's knobs: byte ranges
 * (optionally shifted, gzipped or missing their Content-Range), corrupted bodies, chunked framing,
 * a cut connection, a pause, or raw bytes on the bare socket. The fixture and all handlers share
 * one State behind a mutex. Tests block on its condition variable through waitForRequests or
 * waitUntilHeld, then release paused replies with resume. StalledListener instead fills a listen
 * queue so that new connections are never answered.
 */
#include "httpfixture.h"

#include <Poco/DeflatingStream.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/String.h>
#include <Poco/URI.h>

#include <Poco/Exception.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

namespace replotest {

namespace {

// A held response never waits longer than this, so a test that forgets to
// resume still ends.
constexpr auto kHoldBound = std::chrono::seconds(30);

// Served for every path with no registered entry, so unknown paths get an ordinary 404 page
// instead of an error from the server.
ServedFile notFoundPage() {
    ServedFile page;
    page.status = 404;
    page.contentType = "text/html";
    page.body = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n";
    return page;
}

// "bytes=first-last" or "bytes=first-"; false for anything else.
bool parseRange(const std::string& value, std::size_t& first, std::size_t& last) {
    // A missing first number is rejected because the dash then sits right after the prefix, so
    // "bytes=-5" returns false. "bytes=5-" gives first 5 and last npos, which always passes the
    // final check; "bytes=9-3" fails that check.
    const std::string prefix = "bytes=";
    const std::string::size_type dash = value.find('-');
    if (value.compare(0, prefix.size(), prefix) != 0 || dash == std::string::npos || dash == prefix.size()) {
        return false;
    }
    try {
        first = std::stoull(value.substr(prefix.size(), dash - prefix.size()));
        const std::string end = value.substr(dash + 1);
        last = end.empty() ? std::string::npos : std::stoull(end);
    } catch (const std::exception&) {
        return false;
    }
    return last >= first;
}

// Turns file into the answer to a range request when it asks for one.
void applyRange(const Poco::Net::HTTPServerRequest& request, ServedFile& file, std::string& contentRange) {
    // Only a plain 200 entry honours Range, and ignoreRange makes it reply with the whole body as
    // if no Range was sent. Example: a 100-byte body with "bytes=90-" clamps last to 99, giving
    // length 10; a rangeShift of -5 moves first to 85, so the reply is bytes 85-94 with
    // Content-Range "bytes 85-94/100", describing the shifted bytes. A shift past the end clamps
    // first to at most 99 and shortens the body.
    std::size_t first = 0;
    std::size_t last = 0;
    if (file.status != 200 || file.ignoreRange || !parseRange(request.get("Range", ""), first, last)) {
        return;
    }
    const std::size_t size = file.body.size();
    if (first >= size) {
        file.status = 416;
        file.body.clear();
        contentRange = "bytes */" + std::to_string(size);
        return;
    }
    last = std::min(last, size - 1);
    const std::size_t length = last - first + 1;
    const long long shifted = static_cast<long long>(first) + file.rangeShift;
    first = static_cast<std::size_t>(std::max(0LL, std::min<long long>(shifted, size - 1)));
    last = std::min(size - 1, first + length - 1);
    file.status = 206;
    file.body = file.body.substr(first, last - first + 1);
    if (!file.omitContentRange) {
        contentRange =
            "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
    }
    // Compression comes after slicing, so Content-Range counts uncompressed bytes while the body
    // on the wire is gzip.
    if (file.gzipRanges) {
        file.body = HttpFixture::gzip(file.body);
        file.contentEncoding = "gzip";
    }
}

// Flips bytes in the middle of gzip data, past its header.
void corrupt(std::string& data) {
    // Starts halfway and flips up to 8 bytes, stopping 8 bytes short of the end. For 20 bytes,
    // only bytes 10 and 11 change; data of 9 bytes or fewer is left untouched.
    for (std::size_t i = data.size() / 2; i < data.size() / 2 + 8 && i + 8 < data.size(); ++i) {
        data[i] = static_cast<char>(data[i] ^ 0x5A);
    }
}

}  // namespace

// Shared through shared_ptr by the fixture and every handler, all fields guarded by the one mutex.
// changed is notified when the log grows, when a reply is held and on resume. Nothing shown resets
// resumed or heldCount, so after one resume every later hold returns at once.
struct HttpFixture::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, ServedFile> files;
    std::vector<LoggedRequest> log;
    int heldCount = 0;
    bool resumed = false;

    // Returns a copy, so a handler can rewrite its body for a range without touching the
    // registered entry, and works on it outside the lock.
    ServedFile lookup(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = files.find(path);
        return it == files.end() ? notFoundPage() : it->second;
    }

    void record(LoggedRequest request) {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::move(request));
        changed.notify_all();
    }

    void markHeld() {
        std::lock_guard<std::mutex> lock(mutex);
        ++heldCount;
        changed.notify_all();
    }

    // Counting and waiting under the same lock means a waiter in waitUntilHeld sees the count
    // before this thread blocks; kHoldBound caps the wait if resume never comes.
    void holdUntilResumed() {
        std::unique_lock<std::mutex> lock(mutex);
        ++heldCount;
        changed.notify_all();
        changed.wait_for(lock, kHoldBound, [this] { return resumed; });
    }
};

namespace {

class FileHandler : public Poco::Net::HTTPRequestHandler {
public:
    explicit FileHandler(std::shared_ptr<HttpFixture::State> state) : state_(std::move(state)) {}

    // The request is logged before lookup, so requests for unknown paths also count toward
    // waitForRequests.
    void handleRequest(Poco::Net::HTTPServerRequest& request,
                       Poco::Net::HTTPServerResponse& response) override {
        LoggedRequest logged;
        logged.method = request.getMethod();
        logged.uri = request.getURI();
        for (const auto& header : request) {
            logged.headers.emplace_back(header.first, header.second);
        }
        state_->record(logged);

        // Only the path of the URI is matched, so "/f?x=1" is served the entry for "/f".
        ServedFile file = state_->lookup(Poco::URI(request.getURI()).getPath());
        // A raw entry overrides everything else, including ranges, corruption and chunking.
        if (!file.raw.empty()) {
            sendRaw(request, file);
            return;
        }
        std::string contentRange;
        applyRange(request, file, contentRange);
        if (file.corruptGzip) {
            corrupt(file.body);
        }
        if (file.chunked) {
            sendChunked(request, file, contentRange);
            return;
        }
        const auto status = static_cast<Poco::Net::HTTPResponse::HTTPStatus>(file.status);
        if (file.reason.empty()) {
            response.setStatusAndReason(status);
        } else {
            response.setStatusAndReason(status, file.reason);
        }
        response.setContentType(file.contentType);
        if (!file.contentEncoding.empty()) {
            response.set("Content-Encoding", file.contentEncoding);
        }
        if (!contentRange.empty()) {
            response.set("Content-Range", contentRange);
        }
        for (const auto& header : file.headers) {
            response.set(header.first, header.second);
        }
        response.setContentLength64(static_cast<Poco::Int64>(file.body.size()));
        // Content-Length still announces the full body, but only cutAfter bytes are written, so
        // the client sees a short body; keep-alive is turned off so the connection is not reused
        // after it.
        const bool cut = file.cutAfter < file.body.size();
        if (cut) {
            response.setKeepAlive(false);
        }

        std::ostream& out = response.send();
        // Example: a 1000-byte body with holdAfter 400 writes 400 bytes, flushes so the client
        // receives them, blocks in the hold, then writes the other 600.
        const std::size_t first = std::min({file.body.size(), file.cutAfter, file.holdAfter});
        out.write(file.body.data(), static_cast<std::streamsize>(first));
        out.flush();
        if (cut) {
            return;
        }
        if (file.holdAfter < file.body.size()) {
            state_->holdUntilResumed();
        }
        out.write(file.body.data() + first, static_cast<std::streamsize>(file.body.size() - first));
        out.flush();
    }

private:
    // The socket is detached so Poco writes nothing of its own, and the pieces go out exactly as
    // given, rawPause apart. The hold is marked after the first piece, so waitUntilHeld returns
    // once the client can have seen it. Without rawRepeat the connection stays open until resume;
    // with it, the last piece is resent every rawPause until kHoldBound after the start. A send
    // failure ends the reply and the socket is closed either way.
    void sendRaw(Poco::Net::HTTPServerRequest& request, const ServedFile& file) {
        Poco::Net::StreamSocket socket =
            static_cast<Poco::Net::HTTPServerRequestImpl&>(request).detachSocket();
        const auto until = std::chrono::steady_clock::now() + kHoldBound;
        try {
            for (std::size_t i = 0; i < file.raw.size(); ++i) {
                if (i > 0) {
                    std::this_thread::sleep_for(file.rawPause);
                }
                sendAll(socket, file.raw[i]);
                if (i == 0) {
                    state_->markHeld();
                }
            }
            if (!file.rawRepeat) {
                state_->holdUntilResumed();
            }
            while (file.rawRepeat && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(file.rawPause);
                socket.sendBytes(file.raw.back().data(), static_cast<int>(file.raw.back().size()));
            }
        } catch (const Poco::Exception&) {
            // The client went away: the end of this reply.
        }
        socket.close();
    }

    // Written by hand on the detached socket: Poco's own chunked stream
    // always ends with the last chunk, even when the body is to be cut.
    void sendChunked(Poco::Net::HTTPServerRequest& request, const ServedFile& file,
                     const std::string& contentRange) {
        // Connection: close is always sent, since this socket is closed after the reply. On a cut,
        // the socket closes without the terminating zero chunk, so the client sees a chunked body
        // that never ends properly.
        Poco::Net::StreamSocket socket =
            static_cast<Poco::Net::HTTPServerRequestImpl&>(request).detachSocket();
        const auto status = static_cast<Poco::Net::HTTPResponse::HTTPStatus>(file.status);
        std::string head =
            "HTTP/1.1 " + std::to_string(file.status) + " " +
            (file.reason.empty() ? Poco::Net::HTTPResponse::getReasonForStatus(status) : file.reason) +
            "\r\nContent-Type: " + file.contentType +
            "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n";
        if (!file.contentEncoding.empty()) {
            head += "Content-Encoding: " + file.contentEncoding + "\r\n";
        }
        if (!contentRange.empty()) {
            head += "Content-Range: " + contentRange + "\r\n";
        }
        sendAll(socket, head + "\r\n");
        const std::size_t first = std::min({file.body.size(), file.cutAfter, file.holdAfter});
        sendAll(socket, chunks(file.body.substr(0, first)));
        if (file.cutAfter < file.body.size()) {
            socket.close();
            return;
        }
        if (file.holdAfter < file.body.size()) {
            state_->holdUntilResumed();
        }
        sendAll(socket, chunks(file.body.substr(first)) + "0\r\n\r\n");
        socket.close();
    }

    // data as chunks of at most 1000 bytes, with a chunk extension now and
    // then as servers may send them.
    static std::string chunks(const std::string& data) {
        std::string wire;
        for (std::size_t at = 0; at < data.size(); at += 1000) {
            const std::size_t n = std::min<std::size_t>(1000, data.size() - at);
            std::ostringstream size;
            size << std::hex << n;
            wire += size.str() + (at % 3000 == 0 ? ";note=1" : "") + "\r\n" + data.substr(at, n) + "\r\n";
        }
        return wire;
    }

    // Loops because sendBytes may send less than asked; a result of zero or less stops silently,
    // leaving the rest unsent.
    static void sendAll(Poco::Net::StreamSocket& socket, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const int n = socket.sendBytes(data.data() + sent, static_cast<int>(data.size() - sent));
            if (n <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    std::shared_ptr<HttpFixture::State> state_;
};

// Each request gets a new handler, and the Poco server deletes it after use; only the shared State
// outlives it.
class HandlerFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit HandlerFactory(std::shared_ptr<HttpFixture::State> state) : state_(std::move(state)) {}

    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
        return new FileHandler(state_);
    }

private:
    std::shared_ptr<HttpFixture::State> state_;
};

}  // namespace

// Header names are compared without regard to case, as HTTP requires.
bool LoggedRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return Poco::icompare(h.first, name) == 0; });
}

// Returns the first match, or an empty string when absent; use hasHeader to tell an absent header
// from an empty one.
std::string LoggedRequest::header(const std::string& name) const {
    for (const auto& h : headers) {
        if (Poco::icompare(h.first, name) == 0) {
            return h.second;
        }
    }
    return {};
}

// Binding port 0 lets the system pick a free port, read before the socket is handed to the server.
// The server runs up to 8 handler threads and queues up to 16 connections.
HttpFixture::HttpFixture() : state_(std::make_shared<State>()) {
    Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
    port_ = socket.address().port();
    Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams;
    params->setMaxThreads(8);
    params->setMaxQueued(16);
    server_ = std::make_unique<Poco::Net::HTTPServer>(new HandlerFactory(state_), socket, params);
    server_->start();
}

// Resuming first wakes handlers blocked in a hold, so stopping does not wait for them to reach
// kHoldBound.
HttpFixture::~HttpFixture() {
    resume();
    server_->stopAll(true);
}

// Replaces any entry for the same path; requests already being served keep the copy they took.
void HttpFixture::serve(const std::string& path, ServedFile file) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->files[path] = std::move(file);
}

void HttpFixture::serve(const std::string& path, const std::string& body, const std::string& contentType) {
    ServedFile file;
    file.body = body;
    file.contentType = contentType;
    serve(path, std::move(file));
}

void HttpFixture::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->files.erase(path);
}

std::string HttpFixture::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

std::vector<LoggedRequest> HttpFixture::requests() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->log;
}

void HttpFixture::clearRequests() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->log.clear();
}

// Counts every request logged since construction or the last clearRequests; false means the bound
// ran out first.
bool HttpFixture::waitForRequests(std::size_t count, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] { return state_->log.size() >= count; });
}

// heldCount only grows, so this also returns true for a hold from earlier in the test, even one
// already resumed.
bool HttpFixture::waitUntilHeld(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [this] { return state_->heldCount > 0; });
}

void HttpFixture::resume() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->resumed = true;
    state_->changed.notify_all();
}

struct StalledListener::Sockets {
    Poco::Net::ServerSocket listener;
    std::vector<Poco::Net::StreamSocket> queued;
};

// Up to 16 nonblocking clients connect in turn, each given 200 ms. The first one that fails to
// connect proves the queue is full and ends construction. Every socket is kept, including that
// last one, so the queue stays full for the listener's lifetime. If all 16 connect, construction
// throws.
StalledListener::StalledListener() : sockets_(std::make_unique<Sockets>()) {
    // A backlog of 0 queues one connection; those after it go unanswered
    // until the queue has room, which it never gets.
    sockets_->listener.bind(Poco::Net::SocketAddress("127.0.0.1", 0));
    sockets_->listener.listen(0);
    port_ = sockets_->listener.address().port();
    const Poco::Net::SocketAddress address("127.0.0.1", port_);
    for (int i = 0; i < 16; ++i) {
        Poco::Net::StreamSocket socket;
        socket.connectNB(address);
        const bool connected = socket.poll(Poco::Timespan(0, 200 * 1000), Poco::Net::Socket::SELECT_WRITE);
        sockets_->queued.push_back(socket);
        if (!connected) {
            return;
        }
    }
    throw std::runtime_error("cannot fill the queue of a listening socket");
}

StalledListener::~StalledListener() = default;

// The port was free when chosen and nothing listens on it once the socket is closed, so
// connections to it are expected to be refused.
std::uint16_t HttpFixture::closedPort() {
    Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
    const std::uint16_t port = socket.address().port();
    socket.close();
    return port;
}

// close writes the end of the gzip stream into compressed; reading the string before it would give
// truncated data.
std::string HttpFixture::gzip(const std::string& data) {
    std::ostringstream compressed;
    Poco::DeflatingOutputStream deflater(compressed, Poco::DeflatingStreamBuf::STREAM_GZIP);
    deflater.write(data.data(), static_cast<std::streamsize>(data.size()));
    deflater.close();
    return compressed.str();
}

}  // namespace replotest
