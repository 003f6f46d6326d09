/*
 * Delivers each log record's line to one destination: standard output through puts, a growing
 * in-memory string, a file, or the cout and cerr streams. The console sinks flush after every
 * line, so each line is out before write returns.
 */
#include "logsinks.h"

#include <cstdio>
#include <iostream>

namespace qel {

void LogSinkPrintf::write(const log::Record& record) {
    std::puts(record.line().c_str());
    std::fflush(stdout);
}

void LogSinkString::write(const log::Record& record) {
    text_ += record.line();
    text_ += separator_;
}

namespace {

void emptyFile(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "wt")) {
        std::fclose(f);
    }
}

}  // namespace

LogSinkFile::LogSinkFile(const char* path, bool truncate) : path_(path ? path : "") {
    if (truncate) {
        this->truncate();
    }
}

// The file is opened and closed for each record, so nothing stays open between messages and a path
// changed by setPath takes effect from the next record on.
void LogSinkFile::write(const log::Record& record) {
    FILE* f = std::fopen(path_.c_str(), "at");
    if (!f) {
        return;
    }
    std::fputs(record.line().c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

void LogSinkFile::setPath(const char* path, bool truncate) {
    path_ = path ? path : "";
    if (truncate) {
        this->truncate();
    }
}

void LogSinkFile::truncate() {
    emptyFile(path_);
}

void LogSinkCout::write(const log::Record& record) {
    std::cout << record.line() << '\n' << std::flush;
}

void LogSinkCerr::write(const log::Record& record) {
    std::cerr << record.line() << '\n' << std::flush;
}

}  // namespace qel
