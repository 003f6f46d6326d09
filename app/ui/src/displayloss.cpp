/*
 * Ends the process once when the watched X connection breaks, whether Xlib's I/O error handler or
 * the Qt message path notices first. The watched connection and the ending flag are atomics, so
 * any thread may check them.
 */
#include "displayloss.h"

#include <QX11Info>

#include <X11/Xlib.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>

#include "log.h"

namespace {

std::atomic<xcb_connection_t*> watched{nullptr};
std::atomic_flag ending = ATOMIC_FLAG_INIT;

[[noreturn]] void endForLostDisplay() {
    // Only the first caller goes on; every later one sleeps in pause() until _exit ends the
    // process.
    if (ending.test_and_set()) {
        for (;;) {
            ::pause();
        }
    }
    // Both log sinks flush every line; nothing else is run on the way out.
    qel::log::write(qel::log::eError, "The display was lost: Vistrel GL ends");
    ::_exit(1);
}

int onBrokenConnection(Display*) {
    endForLostDisplay();
}

}  // namespace

void watchDisplayLoss() {
    if (!QX11Info::isPlatformX11()) {
        return;
    }
    watched = QX11Info::connection();
    XSetIOErrorHandler(onBrokenConnection);
}

void stopWatchingDisplayLoss() {
    watched = nullptr;
}

void endIfDisplayLost() {
    xcb_connection_t* connection = watched;
    if (connection != nullptr && xcb_connection_has_error(connection) != 0) {
        endForLostDisplay();
    }
}
