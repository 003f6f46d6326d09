#include "httpfixture.h"

#include <Poco/DeflatingStream.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/String.h>
#include <Poco/URI.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sstream>

namespace replotest {

namespace {

// A held response never waits longer than this, so a test that forgets to
// resume still ends.
constexpr auto kHoldBound = std::chrono::seconds(30);

ServedFile notFoundPage() {
    ServedFile page;
    page.status = 404;
    page.contentType = "text/html";
    page.body = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n";
    return page;
}

}  // namespace

struct HttpFixture::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, ServedFile> files;
    std::vector<LoggedRequest> log;
    int heldCount = 0;
    bool resumed = false;

    ServedFile lookup(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = files.find(path);
        return it == files.end() ? notFoundPage() : it->second;
    }

    void record(LoggedRequest request) {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::move(request));
    }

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

    void handleRequest(Poco::Net::HTTPServerRequest& request,
                       Poco::Net::HTTPServerResponse& response) override {
        LoggedRequest logged;
        logged.method = request.getMethod();
        logged.uri = request.getURI();
        for (const auto& header : request) {
            logged.headers.emplace_back(header.first, header.second);
        }
        state_->record(logged);

        const ServedFile file = state_->lookup(Poco::URI(request.getURI()).getPath());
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
        response.setContentLength64(static_cast<Poco::Int64>(file.body.size()));
        const bool cut = file.cutAfter < file.body.size();
        if (cut) {
            response.setKeepAlive(false);
        }

        std::ostream& out = response.send();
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
    std::shared_ptr<HttpFixture::State> state_;
};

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

bool LoggedRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return Poco::icompare(h.first, name) == 0; });
}

std::string LoggedRequest::header(const std::string& name) const {
    for (const auto& h : headers) {
        if (Poco::icompare(h.first, name) == 0) {
            return h.second;
        }
    }
    return {};
}

HttpFixture::HttpFixture() : state_(std::make_shared<State>()) {
    Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
    port_ = socket.address().port();
    Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams;
    params->setMaxThreads(8);
    params->setMaxQueued(16);
    server_ = std::make_unique<Poco::Net::HTTPServer>(new HandlerFactory(state_), socket, params);
    server_->start();
}

HttpFixture::~HttpFixture() {
    resume();
    server_->stopAll(true);
}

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

bool HttpFixture::waitUntilHeld(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [this] { return state_->heldCount > 0; });
}

void HttpFixture::resume() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->resumed = true;
    state_->changed.notify_all();
}

std::uint16_t HttpFixture::closedPort() {
    Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
    const std::uint16_t port = socket.address().port();
    socket.close();
    return port;
}

std::string HttpFixture::gzip(const std::string& data) {
    std::ostringstream compressed;
    Poco::DeflatingOutputStream deflater(compressed, Poco::DeflatingStreamBuf::STREAM_GZIP);
    deflater.write(data.data(), static_cast<std::streamsize>(data.size()));
    deflater.close();
    return compressed.str();
}

}  // namespace replotest
