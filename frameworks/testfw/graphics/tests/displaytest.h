#pragma once

#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "log.h"
#include "logsinks.h"

// GL tests need an X server; CI runs them under Xvfb.
#define REQUIRE_DISPLAY()                                   \
    do {                                                    \
        if (!hasDisplay()) {                                \
            GTEST_SKIP() << "needs an X display (DISPLAY)"; \
        }                                                   \
    } while (0)

bool hasDisplay();

// Makes a logger with a string sink current for the life of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::string& text() const { return sink_.text(); }

private:
    qel::log::Logger logger_;
    qel::LogSinkString sink_;
    qel::log::Logger* previous_;
};

using Pixel = std::array<unsigned char, 4>;

// Clears the current context's framebuffer to the colour and reads the
// bottom-left pixel back, through the GL loader.
Pixel clearAndReadPixel(float red, float green, float blue);

// A mapped 64 x 64 X11 window of its own display connection.
class XWindow {
public:
    XWindow();
    ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;
    // The X window id; 0 when the window could not be made.
    unsigned long window() const { return window_; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

// The file name of the shared object that holds the address.
std::string libraryOf(const void* address);

template <typename F>
std::string libraryOfFunction(F function) {
    return libraryOf(reinterpret_cast<const void*>(function));
}
