#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Poco {
namespace Net {
class HTTPServer;
}
}  // namespace Poco

namespace replotest {

// One resource of the test server and the way it is answered.
struct ServedFile {
    std::string body;
    std::string contentType = "application/octet-stream";
    int status = 200;
    // Empty: the standard phrase of the status.
    std::string reason;
    // Sent as "Content-Encoding" when not empty.
    std::string contentEncoding;
    // Announces the whole body but sends only this many bytes, then closes.
    std::size_t cutAfter = std::string::npos;
    // Sends this many bytes, then waits for HttpFixture::resume().
    std::size_t holdAfter = std::string::npos;
    // A "Range" request for a file served with status 200 gets a 206 with
    // the slice (cut and hold count in the slice), or a 416 past the end;
    // unless the range is ignored and the whole body comes with 200.
    bool ignoreRange = false;
    // The 206 slice goes out gzip-compressed, with "Content-Encoding: gzip".
    bool gzipRanges = false;
    // Sent with chunked transfer encoding instead of a Content-Length.
    bool chunked = false;
    // A 206 slice starts this many bytes away from the byte asked for, with
    // a Content-Range that says where it really starts.
    long long rangeShift = 0;
    // A 206 comes without its Content-Range.
    bool omitContentRange = false;
    // Gzip-encoded data (of gzipRanges or of a body sent as it is) have
    // bytes in their middle flipped.
    bool corruptGzip = false;
    // More header fields, sent as they are.
    std::vector<std::pair<std::string, std::string>> headers;
    // When not empty: sent instead of any reply, part by part with rawPause
    // between them; with rawRepeat the last part again and again until the
    // client goes. Counts as held once the first part is out; without
    // rawRepeat the connection then stays open until resume().
    std::vector<std::string> raw;
    std::chrono::milliseconds rawPause{0};
    bool rawRepeat = false;
};

struct LoggedRequest {
    std::string method;
    // The request target as it arrived, still percent-encoded.
    std::string uri;
    std::vector<std::pair<std::string, std::string>> headers;

    bool hasHeader(const std::string& name) const;
    // Empty when absent; names compare without regard to case.
    std::string header(const std::string& name) const;
};

// A port on 127.0.0.1 at which a connection never completes: its listener
// takes nobody from its full queue, so new connection requests go
// unanswered.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    std::uint16_t port() const { return port_; }

private:
    struct Sockets;
    std::unique_ptr<Sockets> sockets_;
    std::uint16_t port_ = 0;
};

// An HTTP server on 127.0.0.1 at a port of its own choosing, answering from
// an in-memory tree. Unknown paths get a 404 with an HTML page.
class HttpFixture {
public:
    HttpFixture();
    ~HttpFixture();
    HttpFixture(const HttpFixture&) = delete;
    HttpFixture& operator=(const HttpFixture&) = delete;

    // path is the decoded request path, without query.
    void serve(const std::string& path, ServedFile file);
    void serve(const std::string& path, const std::string& body, const std::string& contentType);
    void remove(const std::string& path);

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + pathAndQuery
    std::string url(const std::string& pathAndQuery) const;

    std::vector<LoggedRequest> requests() const;
    void clearRequests();
    // Waits until at least count requests were logged; false when they were
    // not within the bound.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20));

    // Waits until a held response has sent its first part; false when none
    // did within the bound.
    bool waitUntilHeld(std::chrono::milliseconds bound = std::chrono::seconds(20));
    // Lets every held response (present and future) send the rest.
    void resume();

    // A loopback port on which nothing listens.
    static std::uint16_t closedPort();
    static std::string gzip(const std::string& data);

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<Poco::Net::HTTPServer> server_;
    std::uint16_t port_ = 0;
};

}  // namespace replotest
