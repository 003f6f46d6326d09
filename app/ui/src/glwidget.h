#pragma once

#include <QGLWidget>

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
