#include <epoxy/gl.h>

#include "displaytest.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// Last: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

// An X server started without -noreset regenerates itself whenever its last
// client leaves and drops the connections that arrive meanwhile, such as the
// one an EGL display opens right after the previous one was terminated. A
// connection held for the whole test process keeps the server from that.
void holdServer() {
    static Display* const keeper = [] {
        Display* display = nullptr;
        for (int attempt = 0; attempt < 100 && display == nullptr; ++attempt) {
            display = XOpenDisplay(nullptr);
            if (display == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return display;
    }();
    (void)keeper;
}

}  // namespace

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    holdServer();
    return true;
}

LogCapture::LogCapture() : previous_(qel::log::getLogger()) {
    logger_.addSink(&sink_);
    qel::log::setLogger(&logger_);
}

LogCapture::~LogCapture() {
    qel::log::setLogger(previous_);
}

Pixel clearAndReadPixel(float red, float green, float blue) {
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    Pixel pixel{};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

XWindow::XWindow() {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (display != nullptr) {
        window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
        XMapWindow(display, window_);
        XSync(display, False);
    }
}

XWindow::~XWindow() {
    if (display_ != nullptr) {
        Display* display = static_cast<Display*>(display_);
        XDestroyWindow(display, window_);
        XCloseDisplay(display);
    }
}

std::string libraryOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    const std::string path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}
