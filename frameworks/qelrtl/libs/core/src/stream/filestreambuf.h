#pragma once

#include <cstdio>

#include "error.h"
#include "stream/streams.h"

namespace qel {

// A seekable byte stream over a C stdio FILE*. Opening and closing report
// through a qel::Error (or throw with qel::throwOnError); the data
// operations fail require checks.
class FileStreamBuf : public ISeekStream, public OSeekStream {
public:
    FileStreamBuf();
    // Works on a file the caller opened and keeps; it is never closed here.
    explicit FileStreamBuf(FILE* stream);
    FileStreamBuf(const char* path, const char* mode, Error& error);

    FileStreamBuf(const FileStreamBuf&) = delete;
    FileStreamBuf& operator=(const FileStreamBuf&) = delete;

    // Declaration order fixes the slot order of the virtual table.
    size_t read(void* buffer, size_t size, size_t* count = nullptr) override;
    ~FileStreamBuf() override;
    size_t write(const void* data, size_t size) override;
    int seek32(int offset, int origin) override;
    int seek64(int64_t offset, int origin) override;
    int tell32() override;
    int64_t tell64() override;
    int flush() override;

    void open(const char* path, const char* mode, Error& error);
    void close(Error& error);
    // Probes one byte and steps back; true when nothing is left to read.
    bool isAtEof();

private:
    void requireStream(const char* operation) const;

    FILE* _stream;
    bool _owned;
};

}  // namespace qel
