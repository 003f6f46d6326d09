/*
 * A streambuf that inflates gzip data pulled on demand from an istream. reset binds the input and
 * a byte limit. underflow fills the output block by feeding input blocks from fillInput into zlib.
 * finish drains whatever is left so the gzip trailer is checked. fillInput never asks the input
 * for more than the remaining limit, so bytes past it stay unread in the input.
 */
#include "gzipinput.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace replo {
namespace detail {

namespace {

constexpr std::size_t kInputBlock = 64 * 1024;
constexpr std::size_t kOutputBlock = 256 * 1024;
// Window bits for zlib that accept the gzip wrapper only.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

}  // namespace

GzipInputBuf::GzipInputBuf() {
    std::memset(&zs_, 0, sizeof zs_);
    if (inflateInit2(&zs_, kGzipWindowBits) != Z_OK) {
        throw std::runtime_error("cannot start the gzip inflater");
    }
}

GzipInputBuf::~GzipInputBuf() {
    inflateEnd(&zs_);
}

void GzipInputBuf::reset(std::istream& input, std::int64_t limit) {
    // Taken only when there is something to inflate.
    in_.resize(kInputBlock);
    out_.resize(kOutputBlock);
    // Drops any state left from a previous stream. The empty get area set below makes the first
    // read call underflow.
    inflateReset(&zs_);
    zs_.next_in = nullptr;
    zs_.avail_in = 0;
    input_ = &input;
    limited_ = limit >= 0;
    remaining_ = limited_ ? limit : 0;
    inputEnded_ = false;
    streamEnded_ = false;
    setg(out_.data(), out_.data(), out_.data());
}

void GzipInputBuf::finish() {
    // Each pass skips the block just inflated by moving gptr to its end, so underflow inflates the
    // next one. It stops at eof after the last member ended and throws if the data were cut short.
    while (underflow() != traits_type::eof()) {
        setg(eback(), egptr(), egptr());
    }
}

bool GzipInputBuf::fillInput() {
    if (inputEnded_ || (limited_ && remaining_ == 0)) {
        return false;
    }
    std::streamsize want = static_cast<std::streamsize>(in_.size());
    if (limited_) {
        want = static_cast<std::streamsize>(std::min<std::int64_t>(want, remaining_));
    }
    input_->read(in_.data(), want);
    const std::streamsize got = input_->gcount();
    // A short read means the input ran out. Later calls then return false without reading again.
    if (got < want) {
        inputEnded_ = true;
    }
    if (limited_) {
        remaining_ -= got;
    }
    zs_.next_in = reinterpret_cast<Bytef*>(in_.data());
    zs_.avail_in = static_cast<uInt>(got);
    return got > 0;
}

GzipInputBuf::int_type GzipInputBuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (input_ == nullptr) {
        return traits_type::eof();
    }
    for (;;) {
        if (zs_.avail_in == 0 && !fillInput()) {
            if (streamEnded_) {
                return traits_type::eof();
            }
            throw GzipDataError("gzip data end before the end of their stream");
        }
        // Reached only when input remains or arrives after a member's Z_STREAM_END. Those bytes
        // start a new member, inflated with fresh state.
        if (streamEnded_) {
            // Another gzip member follows the one that ended.
            inflateReset(&zs_);
            streamEnded_ = false;
        }
        zs_.next_out = reinterpret_cast<Bytef*>(out_.data());
        zs_.avail_out = static_cast<uInt>(out_.size());
        const int rc = inflate(&zs_, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (rc != Z_OK) {
            throw GzipDataError(std::string("gzip data error: ") + (zs_.msg ? zs_.msg : zError(rc)));
        }
        // inflate can return Z_OK with no output, for instance after consuming only header bytes.
        // The loop then feeds more input instead of reporting an end.
        const std::size_t n = out_.size() - zs_.avail_out;
        if (n > 0) {
            setg(out_.data(), out_.data(), out_.data() + n);
            return traits_type::to_int_type(*gptr());
        }
    }
}

}  // namespace detail
}  // namespace replo
