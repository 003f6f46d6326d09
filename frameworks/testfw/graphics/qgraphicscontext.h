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
    // Must run on the thread that owns the widget's context: it hands the
    // context back to the GUI thread.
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
