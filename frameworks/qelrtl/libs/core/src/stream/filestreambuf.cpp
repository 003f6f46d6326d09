/*
 * Wraps a stdio FILE* as a readable, writable, seekable stream. The object either borrows a
 * caller's FILE*, which it never closes, or owns one it opened with open(). The _owned flag tells
 * the two apart: only an owned file can be closed, and only an owned file blocks a second open.
 * Opening and closing report failure through an Error, or throw when given throwOnError. The data
 * operations first require an open stream and then fail a require check on a stdio failure.
 */
#include "stream/filestreambuf.h"

#include <cerrno>
#include <stdexcept>

#include "format.h"
#include "log.h"
#include "require.h"

namespace qel {

namespace {

const char* const c_alreadyOpen = "FileStreamBuf::open called without first closing current file";
const char* const c_notOwned = "FileStreamBuf::close(), FILE* not owned by this object";

// throwOnError is recognised by its address, not its contents, so only that very object selects
// throwing; any other Error receives the failure.
bool throws(const Error& error) {
    return &error == &throwOnError;
}

}  // namespace

FileStreamBuf::FileStreamBuf() : _stream(nullptr), _owned(false) {}

FileStreamBuf::FileStreamBuf(FILE* stream) : _stream(stream), _owned(false) {
    QEL_REQUIRE_MSG(stream != NULL, "Constructed with FILE* stream = NULL");
}

FileStreamBuf::FileStreamBuf(const char* path, const char* mode, Error& error)
    : _stream(nullptr), _owned(false) {
    open(path, mode, error);
}

FileStreamBuf::~FileStreamBuf() {
    if (!_owned) {
        return;
    }
    // A destructor must not let an exception out, so a failed close is logged instead, whichever
    // way it fails.
    try {
        Error error;
        close(error);
        if (error.isSet()) {
            log::write(log::eError, format("FileStreamBuf::close error: %s") % error.message());
        }
    } catch (const std::exception& e) {
        log::write(log::eError, format("FileStreamBuf::close exception: %s") % e.what());
    } catch (...) {
        log::write(log::eError, "FilestreamBuf::close unknown exception");
    }
}

void FileStreamBuf::open(const char* path, const char* mode, Error& error) {
    error.clear();
    // Only an owned file blocks a new open. A borrowed FILE* is simply replaced, since its caller
    // keeps it.
    if (_owned) {
        if (throws(error)) {
            throw std::runtime_error(c_alreadyOpen);
        }
        error.set(c_alreadyOpen);
        return;
    }
    _stream = fopen(path, mode);
    if (_stream) {
        _owned = true;
        return;
    }
    const int errorNumber = errno;
    const std::string context = format("failed: fopen(\"%s\", \"%s\")") % path % mode;
    if (throws(error)) {
        throw SystemError(errorNumber, context);
    }
    error.setErrno(context, errorNumber);
}

void FileStreamBuf::close(Error& error) {
    error.clear();
    if (!_owned) {
        if (throws(error)) {
            throw std::runtime_error(c_notOwned);
        }
        error.set(c_notOwned);
        return;
    }
    const int result = fclose(_stream);
    const int errorNumber = errno;
    // The state is reset even when fclose fails, because the stream cannot be used after fclose
    // either way. A second close then reports "not owned".
    _stream = nullptr;
    _owned = false;
    if (result != 0) {
        if (throws(error)) {
            throw SystemError(errorNumber, "failed: fclose()");
        }
        error.setErrno("failed: fclose()", errorNumber);
    }
}

// A data operation on an object without a file would hand NULL to stdio.
void FileStreamBuf::requireStream(const char* operation) const {
    QEL_REQUIRE_MSG(_stream != NULL, format("FileStreamBuf::%s called without an open file") % operation);
}

size_t FileStreamBuf::read(void* buffer, size_t size, size_t* count) {
    requireStream("read");
    const size_t s = fread(buffer, 1, size, _stream);
    // With count, a short read such as one at the end of the file is returned for the caller to
    // judge. Without count, anything less than size fails.
    if (count) {
        *count = s;
    } else {
        QEL_REQUIRE_MSG(s == size, format("Failed to read %s bytes") % size);
    }
    return s;
}

size_t FileStreamBuf::write(const void* data, size_t size) {
    requireStream("write");
    const size_t s = fwrite(data, 1, size, _stream);
    QEL_REQUIRE_MSG(s == size, format("Failed to write %s bytes") % size);
    return s;
}

int FileStreamBuf::flush() {
    requireStream("flush");
    const int result = fflush(_stream);
    QEL_REQUIRE_MSG(result == 0, format("fflush returned error value; %s") % result);
    return 0;
}

int FileStreamBuf::seek32(int offset, int origin) {
    requireStream("seek32");
    const int r = fseek(_stream, static_cast<long>(offset), origin);
    QEL_REQUIRE_MSG(r == 0, format("fseek returned error code: %s") % r);
    return 0;
}

int FileStreamBuf::seek64(int64_t offset, int origin) {
    requireStream("seek64");
    const int r = fseek(_stream, static_cast<long>(offset), origin);
    QEL_REQUIRE_MSG(r == 0, format("fseek returned error code: %s") % r);
    return 0;
}

int FileStreamBuf::tell32() {
    requireStream("tell32");
    const long pos = ftell(_stream);
    QEL_REQUIRE_MSG(pos >= 0, format("ftell returned error value: %s") % pos);
    // ftell gives a long. A position past the largest int cannot be returned from tell32 and fails
    // here, which leaves tell64 for large files.
    QEL_REQUIRE_MSG(pos <= 0x7fffffff, format("can't return 64 bit value in 32 bits, position: %s") % pos);
    return static_cast<int>(pos);
}

int64_t FileStreamBuf::tell64() {
    requireStream("tell64");
    const long pos = ftell(_stream);
    QEL_REQUIRE_MSG(pos >= 0, format("ftell returned error value: %s") % pos);
    return pos;
}

bool FileStreamBuf::isAtEof() {
    requireStream("isAtEof");
    unsigned char byte = 0;
    size_t count = 0;
    // Reads one byte with a count, so reaching the end is not a failure. A byte that was read is
    // given back by stepping the position back one.
    read(&byte, 1, &count);
    if (count == 1) {
        seek64(-1, SEEK_CUR);
        return false;
    }
    QEL_REQUIRE_MSG(feof(_stream), "Read past end but feof() still 0");
    return true;
}

}  // namespace qel
