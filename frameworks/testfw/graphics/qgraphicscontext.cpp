/*
 * Adapts a Qt widget's GL context to the GraphicsContext interface. Each operation forwards to the
 * widget, and the version and profile queries read the widget's format only once isValid holds.
 * detachThread hands the context back to the application's thread, so another thread can make it
 * current next.
 */
#include "qgraphicscontext.h"

#include <QCoreApplication>
#include <QGLWidget>
#include <QOpenGLContext>
#include <QThread>

#include "require.h"

QGraphicsContext::QGraphicsContext(QGLWidget* widget) : widget_(widget) {
    // The widget is required because makeCurrent, detachThread and swapBuffers use widget_ without
    // checking it.
    QEL_REQUIRE(widget);
}

QGraphicsContext::~QGraphicsContext() {
    widget_ = nullptr;
}

bool QGraphicsContext::isValid() {
    return widget_ != nullptr && widget_->isValid();
}

bool QGraphicsContext::makeCurrent() {
    widget_->makeCurrent();
    return true;
}

bool QGraphicsContext::detachThread() {
    // Only the thread that owns the context can hand it on; a context handed
    // back already stays where it is.
    const QOpenGLContext* handle = widget_->context()->contextHandle();
    if (handle != nullptr && handle->thread() != QThread::currentThread()) {
        return true;
    }
    // The context is released before it moves, so it is not current anywhere when the application
    // thread takes it over.
    widget_->doneCurrent();
    widget_->context()->moveToThread(QCoreApplication::instance()->thread());
    return true;
}

bool QGraphicsContext::swapBuffers() {
    widget_->swapBuffers();
    widget_->makeCurrent();
    return true;
}

int QGraphicsContext::type() {
    // Only desktop OpenGL is served here, so a valid widget reports type 1 and 0 means there is no
    // context.
    return isValid() ? 1 : 0;
}

int QGraphicsContext::majorVersion() {
    return isValid() ? widget_->format().majorVersion() : -1;
}

int QGraphicsContext::minorVersion() {
    return isValid() ? widget_->format().minorVersion() : -1;
}

bool QGraphicsContext::hasFlag(int flag) {
    if (!isValid()) {
        return false;
    }
    switch (flag) {
        case FLAG_CORE_PROFILE:
            return widget_->format().profile() == QGLFormat::CoreProfile;
        case FLAG_COMPATIBILITY_PROFILE:
            return widget_->format().profile() == QGLFormat::CompatibilityProfile;
        default:
            return false;
    }
}
