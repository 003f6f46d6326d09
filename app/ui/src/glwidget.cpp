/*
 * A QGLWidget whose only output is the glInitialized signal, emitted once from its first paint
 * event.
 */
#include "glwidget.h"

#include <QtDebug>

GLWidget::GLWidget(const QGLFormat& format, QWidget* parent) : QGLWidget(format, parent) {}

GLWidget::~GLWidget() {
    qDebug() << "~GLWidget()";
}

void GLWidget::initializeGL() {
    emit glInitialized();
}

void GLWidget::paintEvent(QPaintEvent*) {
    if (!initialized) {
        initializeGL();
        initialized = true;
    }
}

void GLWidget::resizeEvent(QResizeEvent*) {}

// At a factor of 1.25, an 800 by 600 widget gives 1000 by 750.
QSize framebufferSize(const QWidget& widget) {
    return widget.size() * widget.devicePixelRatioF();
}
