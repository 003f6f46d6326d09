#include "windowdestroywatch.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xproto.h>

WindowDestroyWatch::WindowDestroyWatch(QWidget* window) : window(window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDestroyWatch::~WindowDestroyWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowDestroyWatch::nativeEventFilter(const QByteArray& eventType, void* message, long*) {
    if (eventType != "xcb_generic_event_t" || window == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events that another client sent on.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    // When the program destroys or recreates the window itself, the widget
    // has let go of that id (or holds a new one) before the event arrives.
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    if (window->internalWinId() != 0 && destroyed->window == window->internalWinId()) {
        QMetaObject::invokeMethod(this, &WindowDestroyWatch::destroyedFromOutside, Qt::QueuedConnection);
    }
    return false;
}
