// The loader's GL header comes before any Qt GL header.
#include <epoxy/gl.h>

#include "qgraphicscontext.h"

#include <QApplication>
#include <QGLWidget>
#include <QOpenGLContext>
#include <QThread>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

#include "displaytest.h"
#include "qtapplication.h"
#include "require.h"

namespace {

// Runs the given callable as the body of a new thread, so a test can check GL state away from the
// GUI thread.
class Worker : public QThread {
public:
    explicit Worker(std::function<void()> work) : work_(std::move(work)) {}

protected:
    void run() override { work_(); }

private:
    std::function<void()> work_;
};

QGLFormat formatOf(int major, int minor, QGLFormat::OpenGLContextProfile profile) {
    QGLFormat format;
    format.setVersion(major, minor);
    format.setProfile(profile);
    return format;
}

// Shows the widget and pumps events for at most 1000 rounds of up to 10 ms each, stopping once its
// native window is exposed, then flushes what is left. The loop ends either way, so callers check
// validity themselves.
void showAndWaitForExposure(QGLWidget& widget) {
    widget.resize(64, 64);
    widget.show();
    for (int i = 0; i < 1000 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
        application().processEvents(QEventLoop::AllEvents, 10);
    }
    application().processEvents();
}

TEST(QGraphicsContext, NullWidgetIsRefused) {
    EXPECT_THROW(QGraphicsContext(nullptr), qel::require_failed);
}

TEST(QGraphicsContext, RendersOnAWorkerThreadAndIsHandedBackToTheGuiThread) {
    REQUIRE_DISPLAY();
    application();
    QGLWidget widget(formatOf(4, 4, QGLFormat::CompatibilityProfile));
    showAndWaitForExposure(widget);
    ASSERT_TRUE(widget.isValid());
    QOpenGLContext* handle = widget.context()->contextHandle();

    QGraphicsContext context(&widget);
    bool madeCurrent = false;
    Pixel drawn{};
    bool swapped = false;
    bool currentAfterSwap = false;
    bool detached = false;
    bool currentAfterDetach = true;
    QThread* ownerAfterDetach = nullptr;
    // The results are captured by reference and read only after wait() has returned, so the
    // worker's writes are finished before the checks. currentAfterDetach starts true so that a
    // body that never ran still fails.
    Worker worker([&] {
        madeCurrent = context.makeCurrent() && QOpenGLContext::currentContext() == handle;
        drawn = clearAndReadPixel(0, 1, 0);
        swapped = context.swapBuffers();
        currentAfterSwap = QOpenGLContext::currentContext() == handle;
        detached = context.detachThread();
        currentAfterDetach = QOpenGLContext::currentContext() != nullptr;
        ownerAfterDetach = handle->thread();
    });
    // As the benchmark page does before a test: release here, move there.
    widget.doneCurrent();
    // A Qt context can only be made current on the thread it belongs to. It is therefore released
    // here and moved to the worker before the thread starts.
    widget.context()->moveToThread(&worker);
    worker.start();
    ASSERT_TRUE(worker.wait());

    EXPECT_TRUE(madeCurrent);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), drawn);
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(currentAfterSwap);
    EXPECT_TRUE(detached);
    EXPECT_FALSE(currentAfterDetach);
    // detachThread must hand the context back to the application's thread, so the GUI thread can
    // use it again below.
    EXPECT_EQ(application().thread(), ownerAfterDetach);
    EXPECT_EQ(nullptr, QOpenGLContext::currentContext());

    // Back on the GUI thread the context works again.
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_EQ(handle, QOpenGLContext::currentContext());
    EXPECT_EQ((Pixel{0, 0, 255, 255}), clearAndReadPixel(0, 0, 1));
    widget.doneCurrent();
}

TEST(QGraphicsContext, ReportsTheVersionAndProfileOfTheContextItGot) {
    REQUIRE_DISPLAY();
    application();
    struct Case {
        const char* name;
        QGLFormat format;
        bool core;
        bool compatibility;
    };
    const Case cases[] = {
        {"core 3.3", formatOf(3, 3, QGLFormat::CoreProfile), true, false},
        {"compatibility 4.4", formatOf(4, 4, QGLFormat::CompatibilityProfile), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGLWidget widget(c.format);
        ASSERT_TRUE(widget.isValid());
        QGraphicsContext context(&widget);
        ASSERT_TRUE(context.makeCurrent());

        EXPECT_TRUE(context.isValid());
        EXPECT_EQ(1, context.type());
        GLint major = 0;
        GLint minor = 0;
        // The version queried straight from GL must equal what the wrapper reports and be at least
        // the requested one; for example, 4.6 passes a 4.4 request.
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        EXPECT_EQ(major, context.majorVersion());
        EXPECT_EQ(minor, context.minorVersion());
        EXPECT_TRUE(major > c.format.majorVersion() ||
                    (major == c.format.majorVersion() && minor >= c.format.minorVersion()));

        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        // The driver's own profile mask must agree with the requested profile and with the
        // wrapper's flag.
        EXPECT_EQ(c.core, (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0);
        EXPECT_EQ(c.core, context.hasFlag(GraphicsContext::FLAG_CORE_PROFILE));
        EXPECT_EQ(c.compatibility, context.hasFlag(GraphicsContext::FLAG_COMPATIBILITY_PROFILE));
        // Flags are compared, not masked, and the Qt context knows only the profiles.
        for (int flag : {3, 4, 8, 16}) {
            EXPECT_FALSE(context.hasFlag(flag)) << flag;
        }
        // The context is released before the widget is destroyed at the end of the iteration.
        widget.doneCurrent();
    }
}

}  // namespace
