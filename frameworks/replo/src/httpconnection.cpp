/*
 * Performs one HTTP request on a socket of its own, with every wait cut into short poll slices
 * that check a shared cancel flag. exchange connects, writes the request head and reads raw bytes
 * into buffered_ until a whole header is present. It parses that header with Poco and skips 1xx
 * answers. Body bytes that came in along with the header stay in buffered_ for receive. The free
 * functions format a status for messages and check a 206 reply's Content-Range against the
 * request. Failures throw runtime_error ending in the request address.
 */
#include "httpconnection.h"

#include "messagetext.h"

#include <Poco/Exception.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/SocketAddress.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

namespace replo {
namespace detail {

namespace {

// How often a wait looks at the cancel flag: well inside the 100 ms in which
// a cancel should take effect.
constexpr auto kSlice = std::chrono::milliseconds(20);
// No honest reply header comes near this.
constexpr std::size_t kMaxHeader = 64 * 1024;
constexpr std::size_t kReadBlock = 16 * 1024;

// Offset just past the blank line that ends a header starting at from;
// npos while it is incomplete.
std::size_t headerEnd(const std::string& data, std::size_t from) {
    // Each newline is tested for being followed by a bare LF or by CRLF, so both "\n\n" and
    // "\r\n\r\n" end a header. In "a\r\n\r\n" the first '\n' is at 2 and is followed by "\r\n",
    // giving 5.
    for (std::size_t i = data.find('\n', from); i != std::string::npos; i = data.find('\n', i + 1)) {
        if (i + 1 < data.size() && data[i + 1] == '\n') {
            return i + 2;
        }
        if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') {
            return i + 3;
        }
    }
    return std::string::npos;
}

// "bytes first-last/total" with total a number or "*" (-1).
bool parseContentRange(const std::string& value, std::int64_t& first, std::int64_t& last,
                       std::int64_t& total) {
    long long a = 0;
    long long b = 0;
    char tail[32] = {0};
    int used = 0;
    // %n records how many characters matched but is not counted in the 3, so trailing text after
    // the total is refused through the length compare. %31s keeps the total within tail.
    if (std::sscanf(value.c_str(), "bytes %lld-%lld/%31s%n", &a, &b, tail, &used) != 3 ||
        static_cast<std::size_t>(used) != value.size() || a < 0 || b < a) {
        return false;
    }
    first = a;
    last = b;
    if (std::strcmp(tail, "*") == 0) {
        total = -1;
        return true;
    }
    char* end = nullptr;
    const long long t = std::strtoll(tail, &end, 10);
    total = t;
    // The total must be a whole number past the last byte: "bytes 0-9/10" passes, "bytes 0-9/9"
    // does not.
    return *end == '\0' && t > b;
}

}  // namespace

std::string statusText(const Poco::Net::HTTPResponse& response) {
    const auto status = response.getStatus();
    std::string reason = Poco::Net::HTTPResponse::getReasonForStatus(status);
    if (reason == "???") {
        reason = printable(response.getReason());
    }
    std::string text = "HTTP " + std::to_string(static_cast<int>(status)) + " " + reason;
    if (status >= 300 && status < 400 && response.has("Location")) {
        text += " (to " + printable(response.get("Location")) + ")";
    }
    return text;
}

void checkContentRange(const Poco::Net::HTTPResponse& response, std::int64_t first, std::int64_t last,
                       std::int64_t total, const std::string& address) {
    const std::string value = response.get("Content-Range", "");
    std::int64_t gotFirst = 0;
    std::int64_t gotLast = 0;
    std::int64_t gotTotal = 0;
    bool fits = parseContentRange(value, gotFirst, gotLast, gotTotal);
    if (fits) {
        const std::int64_t wantLast = last >= 0 ? last : total - 1;
        fits = gotFirst == first && (wantLast < 0 || gotLast == wantLast) &&
               (gotTotal < 0 || total < 0 || gotTotal == total) && (gotTotal < 0 || gotTotal > gotLast);
        // Asked to the end of a file of unknown size: the reply must say
        // where that end is.
        fits = fits && (wantLast >= 0 || gotTotal == gotLast + 1);
    }
    // The message restates the Range asked for, open-ended as "bytes=first-" when last is -1.
    if (!fits) {
        const std::string asked =
            "bytes=" + std::to_string(first) + "-" + (last >= 0 ? std::to_string(last) : std::string());
        throw std::runtime_error("network error: HTTP 206 with Content-Range \"" + printable(value) +
                                 "\" for a request of " + asked + ": " + address);
    }
}

HttpConnection::HttpConnection(const Poco::URI& server, const std::atomic<bool>& cancelled,
                               std::chrono::seconds timeout)
    : host_(server.getHost()), port_(server.getPort()), cancelled_(cancelled), timeout_(timeout) {}

void HttpConnection::exchange(Poco::Net::HTTPRequest& request, Poco::Net::HTTPResponse& response) {
    // An IPv6 literal contains ':' and is bracketed in the address used for messages.
    const std::string host = host_.find(':') == std::string::npos ? host_ : "[" + host_ + "]";
    address_ = "http://" + host + ":" + std::to_string(port_) + request.getURI();
    // One deadline covers connecting and the whole reply header, interim answers included.
    const Clock::time_point deadline = Clock::now() + timeout_;
    connect(deadline);

    request.setHost(host_, port_);
    request.setKeepAlive(false);
    std::ostringstream head;
    request.write(head);
    send(head.str());

    for (;;) {
        const std::size_t end = readHeader(deadline);
        // bufferedAt_ moves past this header before it is parsed. After a skipped interim answer,
        // the next header search starts where this one ended.
        const std::string text = buffered_.substr(bufferedAt_, end - bufferedAt_);
        bufferedAt_ = end;
        Poco::Net::HTTPResponse parsed;
        std::istringstream in(text);
        try {
            parsed.read(in);
        } catch (const Poco::Exception& e) {
            fail("malformed reply header (" + e.displayText() + ")");
        }
        // Interim answers ("100 Continue") precede the real one.
        if (parsed.getStatus() >= 100 && parsed.getStatus() < 200) {
            continue;
        }
        // Only the final header is read into the caller's response; interim answers went into the
        // local parsed alone.
        std::istringstream again(text);
        response.read(again);
        // Drops the consumed headers. What remains are body bytes received with the header, handed
        // out first by receive.
        buffered_.erase(0, bufferedAt_);
        bufferedAt_ = 0;
        return;
    }
}

void HttpConnection::connect(Clock::time_point deadline) {
    try {
        const Poco::Net::SocketAddress address(host_, port_);
        // The non-blocking connect lets the wait below be sliced and cancelled. Success or failure
        // is learned from SO_ERROR once the socket turns writable.
        socket_.connectNB(address);
    } catch (const Poco::Exception& e) {
        fail(e.displayText());
    }
    if (!waitFor(POLLOUT, deadline)) {
        fail("timeout: no connection within " + std::to_string(timeout_.count()) + " s");
    }
    int error = 0;
    socket_.getOption(SOL_SOCKET, SO_ERROR, error);
    if (error != 0) {
        fail(std::system_category().message(error));
    }
    // Back to blocking for send and receive. Every read is still preceded by a sliced poll.
    socket_.setBlocking(true);
}

void HttpConnection::send(const std::string& data) {
    // A request this small fits the empty send buffer of a new connection,
    // so the blocking send returns at once.
    std::size_t sent = 0;
    while (sent < data.size()) {
        try {
            sent += static_cast<std::size_t>(
                socket_.sendBytes(data.data() + sent, static_cast<int>(data.size() - sent)));
        } catch (const Poco::Exception& e) {
            fail(e.displayText());
        }
    }
}

std::size_t HttpConnection::readHeader(Clock::time_point deadline) {
    for (;;) {
        const std::size_t end = headerEnd(buffered_, bufferedAt_);
        if (end != std::string::npos) {
            return end;
        }
        // Checked only while no header end is found, so up to one more read block beyond 64 KiB
        // can be buffered before the refusal.
        if (buffered_.size() - bufferedAt_ > kMaxHeader) {
            fail("malformed reply header (longer than " + std::to_string(kMaxHeader) + " bytes)");
        }
        // Checked here too: a server that keeps sending never lets a wait
        // run into its slice.
        if (cancelled_) {
            throw TransferCancelled();
        }
        if (!waitFor(POLLIN, deadline)) {
            fail("timeout: no complete reply header within " + std::to_string(timeout_.count()) + " s");
        }
        char block[kReadBlock];
        int n = 0;
        try {
            n = socket_.receiveBytes(block, sizeof block);
        } catch (const Poco::Exception& e) {
            fail(e.displayText());
        }
        // A result of 0 means the peer closed. Whether any bytes of this header had arrived tells
        // an absent reply from one cut off.
        if (n <= 0) {
            fail(buffered_.size() == bufferedAt_
                     ? "no reply: the server closed the connection"
                     : "malformed reply header (the connection closed inside it)");
        }
        buffered_.append(block, static_cast<std::size_t>(n));
    }
}

void HttpConnection::waitForData() {
    if (!waitFor(POLLIN, Clock::now() + timeout_)) {
        fail("timeout: no data for " + std::to_string(timeout_.count()) + " s");
    }
}

std::size_t HttpConnection::receive(char* data, std::size_t n) {
    // Bytes left over from the header read are handed out first, without touching the socket.
    if (bufferedAt_ < buffered_.size()) {
        const std::size_t take = std::min(n, buffered_.size() - bufferedAt_);
        std::memcpy(data, buffered_.data() + bufferedAt_, take);
        bufferedAt_ += take;
        return take;
    }
    // Each call gets a full fresh time-out. The blocking read below runs only once poll reports
    // data.
    waitForData();
    int got = 0;
    try {
        got = socket_.receiveBytes(data, static_cast<int>(std::min<std::size_t>(n, INT32_MAX)));
    } catch (const Poco::Exception& e) {
        fail("network error: " + e.displayText());
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool HttpConnection::waitFor(short events, Clock::time_point deadline) {
    pollfd watched{};
    watched.fd = socket_.impl()->sockfd();
    watched.events = events;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        // Each poll lasts at most 20 ms, less near the deadline. It is rounded up to whole
        // milliseconds, so a remaining 0.3 ms still waits 1 ms instead of polling with 0 in a
        // tight loop.
        const auto slice = std::min<Clock::duration>(kSlice, deadline - now);
        const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
        const int ready = ::poll(&watched, 1, ms);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            fail(std::system_category().message(errno));
        }
        // Checked after every slice that ended without readiness, EINTR included, so a cancel
        // takes effect within about one slice.
        if (cancelled_) {
            throw TransferCancelled();
        }
    }
}

void HttpConnection::fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + address_);
}

}  // namespace detail
}  // namespace replo
