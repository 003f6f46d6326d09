#pragma once

#include <Poco/Net/StreamSocket.h>
#include <Poco/URI.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Poco {
namespace Net {
class HTTPRequest;
class HTTPResponse;
}  // namespace Net
}  // namespace Poco

namespace replo {
namespace detail {

// Thrown when a wait notices the cancel flag.
class TransferCancelled : public std::runtime_error {
public:
    TransferCancelled() : std::runtime_error("user cancelled") {}
};

// "HTTP " + the status code and its standard reason phrase (the server's
// own when the code has none), with the new address of a redirection.
std::string statusText(const Poco::Net::HTTPResponse& response);

// Checks the "Content-Range" of a 206 reply against the request for bytes
// first to last (last -1: to the end of a file of total bytes; total -1:
// size unknown) and throws a network error naming both when they differ.
void checkContentRange(const Poco::Net::HTTPResponse& response, std::int64_t first, std::int64_t last,
                       std::int64_t total, const std::string& address);

// One request and its reply on a connection of its own (no keep-alive).
// Every wait - for the connection, for the reply header, for body data - is
// cut into short slices that look at the cancel flag, so that a cancel from
// another thread ends it within a slice whatever the server does. The
// connection and the whole reply header share one deadline; a server that
// trickles its header, or interim "100 Continue" answers, cannot hold the
// caller past it. Failures name the address asked for.
class HttpConnection {
public:
    HttpConnection(const Poco::URI& server, const std::atomic<bool>& cancelled, std::chrono::seconds timeout);
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Connects, sends request (with Host and "Connection: close" set here)
    // and reads the final reply header into response.
    void exchange(Poco::Net::HTTPRequest& request, Poco::Net::HTTPResponse& response);

    // Waits until body data can be read; at most the time-out passes
    // without any.
    void waitForData();
    // Up to n bytes of the body: first those read along with the header.
    // 0 when the server closed the connection.
    std::size_t receive(char* data, std::size_t n);

    // "http://host:port/path" of the request, for messages.
    const std::string& address() const { return address_; }
    const std::atomic<bool>& cancelled() const { return cancelled_; }

private:
    using Clock = std::chrono::steady_clock;

    void connect(Clock::time_point deadline);
    void send(const std::string& data);
    // Reads until a whole header is buffered; returns its length.
    std::size_t readHeader(Clock::time_point deadline);
    // Until the socket is ready for events (poll's); false when the deadline
    // passed first; throws on a cancel.
    bool waitFor(short events, Clock::time_point deadline);
    [[noreturn]] void fail(const std::string& what) const;

    std::string host_;
    std::uint16_t port_;
    const std::atomic<bool>& cancelled_;
    std::chrono::seconds timeout_;
    Poco::Net::StreamSocket socket_;
    std::string address_;
    // Read past the header; handed out first by receive.
    std::string buffered_;
    std::size_t bufferedAt_ = 0;
};

}  // namespace detail
}  // namespace replo
