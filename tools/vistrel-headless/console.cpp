#include "console.h"

#include <unistd.h>

namespace {

// Back to the start of the line and erase it.
const char* const kEraseLine = "\r\033[K";

}  // namespace

Console::Console(std::FILE* out, std::FILE* errors)
    : out_(out), errors_(errors), terminal_(isatty(fileno(out)) == 1) {}

void Console::line(const std::string& text) {
    interrupt();
    write(text + "\n");
}

void Console::live(const std::string& text) {
    if (!terminal_ || begunShown_) {
        return;
    }
    write(kEraseLine + text);
    liveShown_ = true;
}

void Console::begin(const std::string& text) {
    begun_ = text;
    if (terminal_) {
        clearLive();
        write(text);
        begunShown_ = true;
    }
}

void Console::end(const std::string& text) {
    clearLive();
    write((begunShown_ ? text : begun_ + text) + "\n");
    begun_.clear();
    begunShown_ = false;
}

void Console::error(const std::string& text) {
    interrupt();
    std::fputs((text + "\n").c_str(), errors_);
    std::fflush(errors_);
}

void Console::interrupt() {
    clearLive();
    if (begunShown_) {
        // The begun line is repeated whole when it ends.
        write("\n");
        begunShown_ = false;
    }
}

void Console::clearLive() {
    if (liveShown_) {
        write(kEraseLine);
        liveShown_ = false;
    }
}

void Console::write(const std::string& text) {
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}
