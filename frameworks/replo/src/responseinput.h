#pragma once

#include <Poco/Net/HTTPResponse.h>

#include <istream>

#include "gzipinput.h"
#include "responsebody.h"

namespace replo {
namespace detail {

// The payload of a response: the body as the server framed it, inflated when
// the server sent it gzip-encoded. Both streams fail loudly, so a broken body
// is an error rather than a short read.
class ResponseInput {
public:
    ResponseInput(HttpConnection& connection, const Poco::Net::HTTPResponse& response)
        : bodyBuf_(connection, response), body_(&bodyBuf_), inflater_(&inflaterBuf_) {
        body_.exceptions(std::ios::badbit);
        inflater_.exceptions(std::ios::badbit);
        if (response.get("Content-Encoding", "") == "gzip") {
            inflaterBuf_.reset(body_, -1);
            input_ = &inflater_;
        }
    }
    ResponseInput(const ResponseInput&) = delete;
    ResponseInput& operator=(const ResponseInput&) = delete;

    std::istream& stream() { return *input_; }

private:
    ResponseBodyBuf bodyBuf_;
    std::istream body_;
    GzipInputBuf inflaterBuf_;
    std::istream inflater_;
    std::istream* input_ = &body_;
};

}  // namespace detail
}  // namespace replo
