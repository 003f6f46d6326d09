#pragma once

#include "graphicscontext.h"

class QGLWidget;

// The GL context of a Qt widget that the user interface owns. The widget
// outlives this object; nothing here deletes it.
class QGraphicsContext : public GraphicsContext {
public:
    explicit QGraphicsContext(QGLWidget* widget);
    ~QGraphicsContext() override;

    bool isValid() override;
    bool makeCurrent() override;
    // Hands the widget's context back to the GUI thread when the calling
    // thread owns it; does nothing on any other thread.
    bool detachThread() override;
    // Leaves the context current on the calling thread.
    bool swapBuffers() override;
    int type() override;
    int majorVersion() override;
    int minorVersion() override;
    bool hasFlag(int flag) override;

private:
    QGLWidget* widget_;
};
