#pragma once

#include <string>

#include "log.h"

namespace qel {

// puts of the line, then a flush of stdout.
class LogSinkPrintf : public log::Sink {
public:
    void write(const log::Record& record) override;
};

// Accumulates each line followed by the separator.
class LogSinkString : public log::Sink {
public:
    explicit LogSinkString(const std::string& separator = "\n") : separator_(separator) {}
    void write(const log::Record& record) override;

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string separator_;
    std::string text_;
};

// Appends each line to a file opened for that one message; a file that
// cannot be opened drops the message silently.
class LogSinkFile : public log::Sink {
public:
    LogSinkFile(const char* path, bool truncate);
    void write(const log::Record& record) override;

    void setPath(const char* path, bool truncate);
    void truncate();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class LogSinkCout : public log::Sink {
public:
    void write(const log::Record& record) override;
};

class LogSinkCerr : public log::Sink {
public:
    void write(const log::Record& record) override;
};

namespace log {

// The logger every process starts with: everything to standard output.
class DefaultLogger : public Logger {
public:
    DefaultLogger();
    ~DefaultLogger();

private:
    LogSinkPrintf sink_;
};

extern DefaultLogger defaultLogger;

}  // namespace log
}  // namespace qel
