#pragma once

#include <QFile>
#include <QString>

#include "log.h"
#include "logsinks.h"

// Writes each log line to a file, flushed at once so that the file holds
// every line up to a crash.
class QFileSink : public qel::log::Sink {
public:
    void write(const qel::log::Record& record) override;

    QFile& file() { return file_; }

private:
    QFile file_;
};

// The program's logger: standard output from the start, the log file once
// it is open. Made once and never destroyed, so lines logged while the
// program shuts down still reach both sinks.
class ApplicationLogger {
public:
    ApplicationLogger();
    ApplicationLogger(const ApplicationLogger&) = delete;
    ApplicationLogger& operator=(const ApplicationLogger&) = delete;

    // Opens the file write-only and truncated and adds the file sink. A file
    // that cannot be opened is logged once at WARN and the file sink stays
    // out: a write to a closed QFile raises a Qt warning, which the message
    // handler would log through this same logger while its lock is held.
    // Call before other threads log.
    bool openLogFile(const QString& path);

    qel::log::Logger logger;
    qel::LogSinkPrintf consoleSink;
    QFileSink fileSink;
};
