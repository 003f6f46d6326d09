#include "log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "controlcharacters.h"
#include "format.h"
#include "logsinks.h"
#include "mutex.h"

namespace qel {
namespace log {

namespace {

// Atomic only so that a read racing a setLogger is not undefined; it is
// configured before other threads log.
std::atomic<Logger*> currentLogger{nullptr};

}  // namespace

const char* levelName(int level) {
    static const char* const names[] = {"ANY", "TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "FATAL", "NONE"};
    if (level < eAny || level > eNone) {
        return "UNKNW";
    }
    return names[level];
}

Record::Record(int level, const char* text) : text_(text), level_(level) {}

Record::~Record() {
    delete line_;
}

const std::string& Record::line() const {
    if (!line_) {
        line_ = new std::string("[");
        *line_ += levelName(level_);
        *line_ += "]: ";
        // Each sink ends the line itself: a message cannot end it early and
        // so pass text from outside off as another record. Line breaks at
        // its very end start no record, only empty lines, and stay.
        const std::string text = text_;
        const size_t kept = text.find_last_not_of('\n') + 1;
        *line_ += replaceControls(text.substr(0, kept), Controls::Line);
        *line_ += text.substr(kept);
    }
    return *line_;
}

Sink::~Sink() = default;

void Sink::log(const Record& record) {
    if (record.level() >= level_) {
        write(record);
    }
}

Logger::Logger() : mutex_(new mutex) {}

Logger::~Logger() {
    delete mutex_;
}

void Logger::addSink(Sink* sink) {
    sinks_.push_back(sink);
}

void write(int level, const char* message) {
    const Record record(level, message ? message : "");
    Logger* logger = currentLogger.load(std::memory_order_acquire);
    if (logger && !logger->sinks().empty()) {
        std::lock_guard<mutex> guard(logger->lock());
        for (Sink* sink : logger->sinks()) {
            if (sink->level() <= level) {
                sink->write(record);
            }
        }
        return;
    }
    static mutex fallback;
    std::lock_guard<mutex> guard(fallback);
    std::puts(record.line().c_str());
    std::fflush(stdout);
}

void write(int level, const std::string& message) {
    write(level, message.c_str());
}

void write(int level, const format& message) {
    write(level, message.str().c_str());
}

void setLogger(Logger* logger) {
    currentLogger.store(logger, std::memory_order_release);
}

Logger* getLogger() {
    return currentLogger.load(std::memory_order_acquire);
}

// Defined here rather than with the sinks so that any program that logs links
// the default logger in from the static library.
DefaultLogger::DefaultLogger() {
    addSink(&sink_);
    setLogger(this);
}

DefaultLogger::~DefaultLogger() {
    // Messages written by later static destructors then take the fallback
    // path instead of reaching a destroyed logger.
    if (getLogger() == this) {
        setLogger(nullptr);
    }
}

DefaultLogger defaultLogger;

}  // namespace log
}  // namespace qel
