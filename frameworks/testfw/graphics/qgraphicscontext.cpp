#include "qgraphicscontext.h"

#include <QCoreApplication>
#include <QGLWidget>

#include "require.h"

QGraphicsContext::QGraphicsContext(QGLWidget* widget) : widget_(widget) {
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
