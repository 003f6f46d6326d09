#pragma once

#include <cstdio>
#include <string>

// Standard output as the user reads it: whole lines, and on a terminal a live
// line (the download's progress) that the next line replaces, and the start
// of a line whose end comes later (a running test). Piped into a file, only
// whole lines are written: the live line never, a begun line when it ends.
// Texts are shown with their control characters replaced
// (qel::Controls::Terminal).
class Console {
public:
    Console(std::FILE* out, std::FILE* errors);

    bool terminal() const { return terminal_; }

    void line(const std::string& text);
    void live(const std::string& text);
    void begin(const std::string& text);
    // Completes the begun line with `text`.
    void end(const std::string& text);
    // A whole line on the error stream, the live line cleared first.
    void error(const std::string& text);
    // The errno of the first write to the output that failed (a full disk,
    // /dev/full); 0 while every one went through.
    int outputError() const { return outputError_; }

private:
    // Clears the live line and breaks a begun one before another line.
    void interrupt();
    void clearLive();
    void write(const std::string& text);

    std::FILE* out_;
    std::FILE* errors_;
    bool terminal_;
    bool liveShown_ = false;
    std::string begun_;
    bool begunShown_ = false;
    int outputError_ = 0;
};
