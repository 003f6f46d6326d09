/*
 * Implements ResponseBodyBuf, a streambuf that hands out a response body straight from a 256 KiB
 * buffer filled by connection.receive. The constructor picks the framing from the header.
 * underflow caps each handout at left_, the bytes left of the length or of the current chunk, and
 * calls nextChunk to parse chunk-size lines through readLine. A connection that closes before the
 * framing's end throws through throwIncomplete. The get area points into raw_, and fillRaw is only
 * reached once those bytes are consumed, so its compaction never moves bytes still being read.
 */
#include "responsebody.h"

#include "httpconnection.h"

#include <Poco/Net/HTTPResponse.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace replo {
namespace detail {

namespace {

// Large reads keep the system calls per byte few on fast links.
constexpr std::size_t kRawBlock = 256 * 1024;
// Cap on one chunk-size or trailer line in readLine, so a line without an end cannot grow without
// bound.
constexpr std::size_t kMaxLine = 4096;

// Any other character gives -1, which ends the size digits; a chunk line such as "1a;ext"
// therefore reads as 26.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

ResponseBodyBuf::ResponseBodyBuf(HttpConnection& connection, const Poco::Net::HTTPResponse& response)
    : connection_(connection), raw_(new char[kRawBlock]) {
    if (response.getChunkedTransferEncoding()) {
        framing_ = Framing::eChunked;
    } else if (response.hasContentLength()) {
        framing_ = Framing::eLength;
        expected_ = response.getContentLength64();
        left_ = expected_;
    } else {
        framing_ = Framing::eUntilClose;
    }
    // An empty get area makes the first read call underflow.
    setg(raw_.get(), raw_.get(), raw_.get());
}

bool ResponseBodyBuf::fillRaw() {
    if (rawBegin_ == rawEnd_) {
        // Everything in the buffer was consumed, so filling restarts at its front; otherwise
        // unread bytes move to the front to leave room.
        rawBegin_ = rawEnd_ = 0;
    } else if (rawBegin_ > 0) {
        std::memmove(raw_.get(), raw_.get() + rawBegin_, rawEnd_ - rawBegin_);
        rawEnd_ -= rawBegin_;
        rawBegin_ = 0;
    }
    if (rawEnd_ == kRawBlock) {
        return true;
    }
    // A receive of zero bytes is taken as the connection having closed.
    const std::size_t n = connection_.receive(raw_.get() + rawEnd_, kRawBlock - rawEnd_);
    if (n == 0) {
        return false;
    }
    rawEnd_ += n;
    return true;
}

ResponseBodyBuf::int_type ResponseBodyBuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (ended_) {
        return traits_type::eof();
    }
    // ended_ makes every later call return eof without touching the connection, for example after
    // a Content-Length of 10 has been handed out in full.
    if ((framing_ == Framing::eLength && left_ == 0) ||
        (framing_ == Framing::eChunked && left_ == 0 && !nextChunk())) {
        ended_ = true;
        return traits_type::eof();
    }
    if (rawBegin_ == rawEnd_ && !fillRaw()) {
        // Only a body without length or chunk framing may end with the connection.
        if (framing_ != Framing::eUntilClose) {
            throwIncomplete();
        }
        ended_ = true;
        return traits_type::eof();
    }
    std::size_t n = rawEnd_ - rawBegin_;
    if (framing_ != Framing::eUntilClose) {
        // Example: 300 raw bytes with 120 left in the chunk hand out 120, and the other 180 (the
        // chunk's line end and what follows) stay for nextChunk.
        n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), left_));
        left_ -= static_cast<std::int64_t>(n);
    }
    char* p = raw_.get() + rawBegin_;
    rawBegin_ += n;
    received_ += static_cast<std::int64_t>(n);
    setg(p, p, p + n);
    return traits_type::to_int_type(*p);
}

bool ResponseBodyBuf::nextChunk() {
    // Each chunk's data is followed by a line end, which readLine returns as an empty line; any
    // text there is malformed.
    if (!firstChunk_ && !readLine().empty()) {
        throwMalformedChunks();
    }
    firstChunk_ = false;
    const std::string line = readLine();
    std::int64_t size = 0;
    std::size_t digits = 0;
    for (const char c : line) {
        const int d = hexDigit(c);
        if (d < 0) {
            break;
        }
        // More digits than an int64 holds is no honest chunk size.
        if (++digits > 15) {
            throwMalformedChunks();
        }
        size = size * 16 + d;
    }
    if (digits == 0) {
        throwMalformedChunks();
    }
    if (size == 0) {
        // Trailer fields up to the empty line end the body.
        while (!readLine().empty()) {
        }
        return false;
    }
    left_ = size;
    return true;
}

std::string ResponseBodyBuf::readLine() {
    std::string line;
    for (;;) {
        if (rawBegin_ == rawEnd_ && !fillRaw()) {
            throwIncomplete();
        }
        const char c = raw_[rawBegin_++];
        if (c == '\n') {
            // A bare LF ends a line as well as CRLF.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        if (line.size() >= kMaxLine) {
            throwMalformedChunks();
        }
        line += c;
    }
}

void ResponseBodyBuf::throwIncomplete() const {
    // Only length framing has a total to report alongside the received count.
    if (framing_ == Framing::eLength) {
        throw std::runtime_error("network error: connection closed after " + std::to_string(received_) +
                                 " of " + std::to_string(expected_) +
                                 " bytes of the body: " + connection_.address());
    }
    throw std::runtime_error("network error: connection closed inside a chunked body: " +
                             connection_.address());
}

void ResponseBodyBuf::throwMalformedChunks() const {
    throw std::runtime_error("network error: malformed chunked body: " + connection_.address());
}

}  // namespace detail
}  // namespace replo
