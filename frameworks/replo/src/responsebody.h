#pragma once

#include <Poco/Buffer.h>
#include <Poco/Timespan.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace Poco {
namespace Net {
class HTTPClientSession;
class HTTPResponse;
class StreamSocket;
}  // namespace Net
}  // namespace Poco

namespace replo {
namespace detail {

// Thrown when the cancel flag is noticed while waiting for the server.
class TransferCancelled : public std::runtime_error {
public:
    TransferCancelled() : std::runtime_error("user cancelled") {}
};

// Waits until the server starts to answer, polling the cancel flag so that a
// stalled server does not hold a cancelled run; throws TransferCancelled, or
// Poco::TimeoutException after timeout.
void waitForReply(Poco::Net::StreamSocket& socket, const std::atomic<bool>& cancelled,
                  const Poco::Timespan& timeout);

// The body of a response whose header the session has received, read
// straight from the session's socket in large blocks. The body ends where its
// framing says (Content-Length or the last chunk); a connection that closes
// before that end throws, so a body cut short never passes for a short file.
// Only a body without either framing ends with the connection.
class ResponseBodyBuf : public std::streambuf {
public:
    ResponseBodyBuf(Poco::Net::HTTPClientSession& session, const Poco::Net::HTTPResponse& response,
                    const std::atomic<bool>& cancelled, const Poco::Timespan& timeout);

protected:
    int_type underflow() override;

private:
    enum class Framing { eLength, eChunked, eUntilClose };

    // Makes raw bytes available; false when the connection has closed.
    bool fillRaw();
    // Reads the next chunk's size line (after the previous chunk's line
    // end); false after the last chunk.
    bool nextChunk();
    std::string readLine();
    [[noreturn]] void throwIncomplete() const;

    Poco::Net::StreamSocket& socket_;
    const std::atomic<bool>& cancelled_;
    Poco::Timespan timeout_;
    Framing framing_;
    // Bytes of the body, or of the current chunk, not yet handed out.
    std::int64_t left_ = 0;
    std::int64_t received_ = 0;
    std::int64_t expected_ = -1;
    bool firstChunk_ = true;
    bool ended_ = false;
    std::vector<char> raw_;
    std::size_t rawBegin_ = 0;
    std::size_t rawEnd_ = 0;
};

}  // namespace detail
}  // namespace replo
