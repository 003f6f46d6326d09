#pragma once

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

namespace Poco {
namespace Net {
class HTTPResponse;
}  // namespace Net
}  // namespace Poco

namespace replo {
namespace detail {

class HttpConnection;

// The body of a response whose header the connection has received, read in
// large blocks. The body ends where its framing says (Content-Length or the
// last chunk); a connection that closes before that end throws, so a body cut
// short never passes for a short file. Only a body without either framing
// ends with the connection.
class ResponseBodyBuf : public std::streambuf {
public:
    ResponseBodyBuf(HttpConnection& connection, const Poco::Net::HTTPResponse& response);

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

    [[noreturn]] void throwMalformedChunks() const;

    HttpConnection& connection_;
    Framing framing_;
    // Bytes of the body, or of the current chunk, not yet handed out.
    std::int64_t left_ = 0;
    std::int64_t received_ = 0;
    std::int64_t expected_ = -1;
    bool firstChunk_ = true;
    bool ended_ = false;
    // Not zeroed: a reply of a few bytes should not pay for clearing it.
    std::unique_ptr<char[]> raw_;
    std::size_t rawBegin_ = 0;
    std::size_t rawEnd_ = 0;
};

}  // namespace detail
}  // namespace replo
