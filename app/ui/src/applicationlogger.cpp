/*
 * Implements the file sink and the logger's setup. The file sink writes each record's line plus a
 * newline and flushes after every record. The console sink is attached when the logger is made,
 * and the file sink only once openLogFile succeeds.
 */
#include "applicationlogger.h"

#include "format.h"

void QFileSink::write(const qel::log::Record& record) {
    // Never reached unopened through ApplicationLogger; kept silent anyway,
    // since anything a sink logs while writing would deadlock the logger.
    if (!file_.isOpen()) {
        return;
    }
    const std::string& line = record.line();
    file_.write(line.data(), static_cast<qint64>(line.size()));
    file_.write("\n", 1);
    file_.flush();
}

ApplicationLogger::ApplicationLogger() {
    // Both sinks pass INFO and above. The file sink's level is set here, so it is ready whenever
    // openLogFile attaches it.
    consoleSink.setLevel(qel::log::eInfo);
    fileSink.setLevel(qel::log::eInfo);
    logger.addSink(&consoleSink);
}

bool ApplicationLogger::openLogFile(const QString& path) {
    QFile& file = fileSink.file();
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qel::log::write(qel::log::eWarn, qel::format("Cannot open the log file %s: %s") %
                                             path.toUtf8().constData() %
                                             file.errorString().toUtf8().constData());
        return false;
    }
    logger.addSink(&fileSink);
    return true;
}
