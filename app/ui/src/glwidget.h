#pragma once

#include <QGLWidget>
#include <QSize>

// The window a test engine renders into. Its context belongs to the
// service's worker thread once the benchmark page has moved it there, so the
// widget itself never paints, never resizes its GL viewport and makes no GL
// call on the GUI thread.
class GLWidget : public QGLWidget {
    Q_OBJECT
public:
    GLWidget(const QGLFormat& format, QWidget* parent);
    ~GLWidget() override;

signals:
    void glInitialized();

protected:
    void initializeGL() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool initialized = false;
};

// The size in physical pixels of the framebuffer the widget's native window
// has: the toolkit gives it each side of the widget times the scale factor,
// rounded, and on desktops set to 125 % or 150 % that factor is not whole.
QSize framebufferSize(const QWidget& widget);
