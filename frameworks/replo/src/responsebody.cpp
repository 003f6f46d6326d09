#include "responsebody.h"

#include <Poco/Exception.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/StreamSocket.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace replo {
namespace detail {

namespace {

// Large reads keep the system calls per byte few on fast links.
constexpr std::size_t kRawBlock = 256 * 1024;
constexpr std::size_t kMaxLine = 4096;
// How often a wait for data looks at the cancel flag.
const Poco::Timespan kPollSlice(0, 50 * 1000);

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

[[noreturn]] void throwMalformedChunks() {
    throw std::runtime_error("network error: malformed chunked body");
}

}  // namespace

void waitForReply(Poco::Net::StreamSocket& socket, const std::atomic<bool>& cancelled,
                  const Poco::Timespan& timeout) {
    Poco::Timespan waited;
    while (!socket.poll(kPollSlice, Poco::Net::Socket::SELECT_READ | Poco::Net::Socket::SELECT_ERROR)) {
        if (cancelled) {
            throw TransferCancelled();
        }
        waited += kPollSlice;
        if (waited >= timeout) {
            throw Poco::TimeoutException("no data from the server");
        }
    }
}

ResponseBodyBuf::ResponseBodyBuf(Poco::Net::HTTPClientSession& session,
                                 const Poco::Net::HTTPResponse& response, const std::atomic<bool>& cancelled,
                                 const Poco::Timespan& timeout)
    : socket_(session.socket()), cancelled_(cancelled), timeout_(timeout), raw_(kRawBlock) {
    // What the session read past the header belongs to the body.
    Poco::Buffer<char> buffered(0);
    session.drainBuffer(buffered);
    if (buffered.size() > raw_.size()) {
        raw_.resize(buffered.size());
    }
    if (buffered.size() > 0) {
        std::memcpy(raw_.data(), buffered.begin(), buffered.size());
    }
    rawEnd_ = buffered.size();

    if (response.getChunkedTransferEncoding()) {
        framing_ = Framing::eChunked;
    } else if (response.hasContentLength()) {
        framing_ = Framing::eLength;
        expected_ = response.getContentLength64();
        left_ = expected_;
    } else {
        framing_ = Framing::eUntilClose;
    }
    setg(raw_.data(), raw_.data(), raw_.data());
}

bool ResponseBodyBuf::fillRaw() {
    if (rawBegin_ == rawEnd_) {
        rawBegin_ = rawEnd_ = 0;
    } else if (rawBegin_ > 0) {
        std::memmove(raw_.data(), raw_.data() + rawBegin_, rawEnd_ - rawBegin_);
        rawEnd_ -= rawBegin_;
        rawBegin_ = 0;
    }
    if (rawEnd_ == raw_.size()) {
        return true;
    }
    waitForReply(socket_, cancelled_, timeout_);
    const int n = socket_.receiveBytes(raw_.data() + rawEnd_, static_cast<int>(raw_.size() - rawEnd_));
    if (n <= 0) {
        return false;
    }
    rawEnd_ += static_cast<std::size_t>(n);
    return true;
}

ResponseBodyBuf::int_type ResponseBodyBuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (ended_) {
        return traits_type::eof();
    }
    if ((framing_ == Framing::eLength && left_ == 0) ||
        (framing_ == Framing::eChunked && left_ == 0 && !nextChunk())) {
        ended_ = true;
        return traits_type::eof();
    }
    if (rawBegin_ == rawEnd_ && !fillRaw()) {
        if (framing_ != Framing::eUntilClose) {
            throwIncomplete();
        }
        ended_ = true;
        return traits_type::eof();
    }
    std::size_t n = rawEnd_ - rawBegin_;
    if (framing_ != Framing::eUntilClose) {
        n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), left_));
        left_ -= static_cast<std::int64_t>(n);
    }
    char* p = raw_.data() + rawBegin_;
    rawBegin_ += n;
    received_ += static_cast<std::int64_t>(n);
    setg(p, p, p + n);
    return traits_type::to_int_type(*p);
}

bool ResponseBodyBuf::nextChunk() {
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
    if (framing_ == Framing::eLength) {
        throw std::runtime_error("network error: connection closed after " + std::to_string(received_) +
                                 " of " + std::to_string(expected_) + " bytes of the body");
    }
    throw std::runtime_error("network error: connection closed inside a chunked body");
}

}  // namespace detail
}  // namespace replo
