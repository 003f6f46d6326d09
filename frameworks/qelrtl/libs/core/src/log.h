#pragma once

#include <string>
#include <vector>

namespace qel {

class mutex;
class format;

namespace log {

enum Level { eAny = 0, eTrace = 1, eDebug = 2, eInfo = 3, eWarn = 4, eError = 5, eFatal = 6, eNone = 7 };

// "ANY", "TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "FATAL", "NONE", or
// "UNKNW" for any other value.
const char* levelName(int level);

// One message on its way to the sinks. The line is built on first request.
class Record {
public:
    Record(int level, const char* text);
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const char* message() const { return text_; }
    int level() const { return level_; }
    // "[" + level name + "]: " + message, without a line end of its own;
    // the message's C0 controls are replaced by U+FFFD, but for tabs and
    // the line breaks that end it.
    const std::string& line() const;

private:
    const char* text_;
    int level_;
    mutable std::string* line_ = nullptr;
};

class Sink {
public:
    Sink() = default;
    virtual ~Sink();
    virtual void write(const Record& record) = 0;

    void setLevel(int level) { level_ = level; }
    int level() const { return level_; }
    // Writes the record when its level is at least the sink's level.
    void log(const Record& record);

private:
    int level_ = eAny;
};

// Registry of sinks; never owns them. Sink writes are serialised by the
// logger's mutex.
class Logger {
public:
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Not locked: configure before other threads log.
    void addSink(Sink* sink);
    const std::vector<Sink*>& sinks() const { return sinks_; }
    mutex& lock() { return *mutex_; }

private:
    std::vector<Sink*> sinks_;
    mutex* mutex_;
};

// Emits one message; safe from any thread. With no current logger, or one
// without sinks, the line goes to standard output whatever its level.
void write(int level, const char* message);
void write(int level, const std::string& message);
void write(int level, const format& message);

void setLogger(Logger* logger);
Logger* getLogger();

}  // namespace log
}  // namespace qel
