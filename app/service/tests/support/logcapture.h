#pragma once

#include <cstddef>
#include <string>

#include "log.h"
#include "logsinks.h"

namespace servicetest {

// Makes a logger with a string sink current for the life of the object.
class LogCapture {
public:
    LogCapture() : previous_(qel::log::getLogger()) {
        logger_.addSink(&sink_);
        qel::log::setLogger(&logger_);
    }
    ~LogCapture() { qel::log::setLogger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return sink_.text(); }
    void clear() { sink_.clear(); }
    std::size_t count(const std::string& needle) const {
        std::size_t found = 0;
        for (std::size_t at = text().find(needle); at != std::string::npos;
             at = text().find(needle, at + 1)) {
            ++found;
        }
        return found;
    }

private:
    qel::log::Logger logger_;
    qel::LogSinkString sink_;
    qel::log::Logger* previous_;
};

}  // namespace servicetest
