#pragma once

#include <zlib.h>

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace replo {
namespace detail {

// Gzip data that cannot be decoded: whatever was inflated from them is
// suspect too.
class GzipDataError : public std::runtime_error {
public:
    explicit GzipDataError(const std::string& what) : std::runtime_error(what) {}
};

// Inflates gzip data read from another stream. Given a limit it takes exactly
// that many bytes of its input and never reads ahead of them, so the data that
// follow stay in the input for whoever reads next; several gzip members in a
// row inflate one after another. Bad or truncated gzip data throw
// GzipDataError.
class GzipInputBuf : public std::streambuf {
public:
    GzipInputBuf();
    ~GzipInputBuf() override;
    GzipInputBuf(const GzipInputBuf&) = delete;
    GzipInputBuf& operator=(const GzipInputBuf&) = delete;

    // Starts over on input; a negative limit reads the input to its end.
    void reset(std::istream& input, std::int64_t limit);
    // Inflates and drops whatever is left of the input, so that the whole
    // limit is consumed and its gzip trailer checked.
    void finish();

protected:
    int_type underflow() override;

private:
    bool fillInput();

    z_stream zs_;
    std::istream* input_ = nullptr;
    std::int64_t remaining_ = 0;
    bool limited_ = false;
    bool inputEnded_ = false;
    bool streamEnded_ = false;
    std::vector<char> in_;
    std::vector<char> out_;
};

}  // namespace detail
}  // namespace replo
