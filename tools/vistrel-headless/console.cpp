#include "console.h"

#include <unistd.h>

#include <cerrno>

#include "controlcharacters.h"

namespace {

// Back to the start of the line and erase it.
const char* const kEraseLine = "\r\033[K";

// Every text the console shows may come from outside (the synchronised
// dictionary, names stored in the database): none may drive the terminal.
std::string shown(const std::string& text) {
    return qel::replaceControls(text, qel::Controls::Terminal);
}

}  // namespace

Console::Console(std::FILE* out, std::FILE* errors)
    : out_(out), errors_(errors), terminal_(isatty(fileno(out)) == 1) {}

void Console::line(const std::string& text) {
    interrupt();
    write(shown(text) + "\n");
}

void Console::live(const std::string& text) {
    if (!terminal_ || begunShown_) {
        return;
    }
    write(kEraseLine + shown(text));
    liveShown_ = true;
}

void Console::begin(const std::string& text) {
    begun_ = shown(text);
    if (terminal_) {
        clearLive();
        write(begun_);
        begunShown_ = true;
    }
}

void Console::end(const std::string& text) {
    clearLive();
    write((begunShown_ ? shown(text) : begun_ + shown(text)) + "\n");
    begun_.clear();
    begunShown_ = false;
}

void Console::error(const std::string& text) {
    interrupt();
    std::fputs((shown(text) + "\n").c_str(), errors_);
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
    errno = 0;
    const bool written = std::fputs(text.c_str(), out_) != EOF && std::fflush(out_) == 0;
    if (!written && outputError_ == 0) {
        outputError_ = errno != 0 ? errno : EIO;
    }
}
