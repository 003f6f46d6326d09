#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

// Byte source. `read` returns the number of bytes read; with `count` given it
// also stores that number there and a short read is the caller's to judge,
// without it an implementation treats a short read as a failure.
class IStream {
public:
    virtual size_t read(void* buffer, size_t size, size_t* count = nullptr) = 0;
    virtual ~IStream() {}
};

class OStream {
public:
    virtual int flush() = 0;
    virtual size_t write(const void* data, size_t size) = 0;
    virtual ~OStream() {}
};

// `origin` is the C library's: 0 (SEEK_SET), 1 (SEEK_CUR) or 2 (SEEK_END).
class SeekStreamBase {
public:
    virtual int seek32(int offset, int origin) = 0;
    virtual int seek64(int64_t offset, int origin) = 0;
    virtual int tell32() = 0;
    virtual int64_t tell64() = 0;
    virtual ~SeekStreamBase() {}
};

class ISeekStream : public IStream, public virtual SeekStreamBase {};

class OSeekStream : public OStream, public virtual SeekStreamBase {};

}  // namespace qel
