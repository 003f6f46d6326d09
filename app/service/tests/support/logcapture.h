#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "log.h"

// Makes a logger with one recording sink the process's current logger for its
// lifetime, then puts the previous one back. Lines may come from any thread.
class LogCapture : public qel::log::Sink {
public:
    LogCapture();
    ~LogCapture() override;

    void write(const qel::log::Record& record) override;
    // Every line so far, as printed ("[INFO ]: ...").
    std::vector<std::string> lines() const;

private:
    qel::log::Logger logger_;
    qel::log::Logger* previous_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};
