#pragma once

#include <string>
#include <vector>

#include "log.h"

// Makes a logger with one recording sink current for its lifetime and keeps
// every line written meanwhile, e.g. "[WARN ]: Empty dictionary".
class LogCapture : public qel::log::Sink {
public:
    LogCapture() {
        logger.addSink(this);
        previous = qel::log::getLogger();
        qel::log::setLogger(&logger);
    }
    ~LogCapture() override { qel::log::setLogger(previous); }

    void write(const qel::log::Record& record) override { lines.push_back(record.line()); }

    std::vector<std::string> lines;

private:
    qel::log::Logger logger;
    qel::log::Logger* previous = nullptr;
};
