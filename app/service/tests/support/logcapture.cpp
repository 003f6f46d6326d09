/*
 * Points the process logger at an inner logger whose only sink is this object while the object
 * lives, and puts the earlier logger back when it is destroyed. Each record's printed line is
 * collected under a mutex.
 */
#include "logcapture.h"

LogCapture::LogCapture() : previous_(qel::log::getLogger()) {
    logger_.addSink(this);
    qel::log::setLogger(&logger_);
}

LogCapture::~LogCapture() {
    qel::log::setLogger(previous_);
}

void LogCapture::write(const qel::log::Record& record) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(record.line());
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}
