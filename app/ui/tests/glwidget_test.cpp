// The benchmark page against real contexts of the Mesa software driver on
// an X server: the format a test gets, the hand-over of the context to the
// worker thread that renders, and the replacement of the widget between two
// tests. A wrong format makes engines fail or measure the wrong thing; a
// context that still belongs to the GUI thread cannot be used by the worker.
#include <epoxy/gl.h>

#include <QOpenGLContext>
#include <QPointer>
#include <QStackedWidget>
#include <QWindow>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "benchmarkpage.h"
#include "glwidget.h"
#include "graphicscontext.h"
#include "loadingscreen.h"
#include "support/pagetestsupport.h"
#include "support/rootcapture.h"

Q_DECLARE_METATYPE(tfw::Graphics)

using tfw::ApiDefinition;

namespace {

// What the context current on the calling thread is.
struct ContextFacts {
    bool current = false;
    int major = 0;
    int minor = 0;
    bool core = false;
    bool compatibility = false;
};

ContextFacts currentContextFacts() {
    ContextFacts facts;
    facts.current = QOpenGLContext::currentContext() != nullptr;
    if (!facts.current) {
        return facts;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr) {
        std::sscanf(version, "%d.%d", &facts.major, &facts.minor);
    }
    if (facts.major > 3 || (facts.major == 3 && facts.minor >= 2)) {
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        facts.core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
        facts.compatibility = (mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0;
    } else {
        facts.compatibility = true;
    }
    return facts;
}

// Makes the context current on the render thread, as an engine does, reads
// what it is and hands it back. `own` tells whether the context made current
// was the widget's.
ContextFacts factsOnRenderThread(RenderThread& render, GraphicsContext* context, GLWidget* widget,
                                 bool* own) {
    QOpenGLContext* handle = widget->context()->contextHandle();
    ContextFacts facts;
    render.run([&] {
        context->makeCurrent();
        *own = QOpenGLContext::currentContext() == handle;
        facts = currentContextFacts();
        context->detachThread();
    });
    return facts;
}

// A thread without a Qt event loop, as the service's worker is: objects
// that belong to it are never deleted later, only at once on it.
class PlainThread {
public:
    PlainThread() : thread_([this] { loop(); }) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return qthread_ != nullptr; });
    }
    ~PlainThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    QThread* get() { return qthread_; }
    void run(const std::function<void()>& work) {
        std::unique_lock<std::mutex> lock(mutex_);
        work_.push_back(work);
        changed_.notify_all();
        changed_.wait(lock, [this] { return work_.empty() && !busy_; });
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        qthread_ = QThread::currentThread();
        changed_.notify_all();
        for (;;) {
            changed_.wait(lock, [this] { return ending_ || !work_.empty(); });
            if (work_.empty()) {
                return;
            }
            const std::function<void()> work = work_.front();
            work_.pop_front();
            busy_ = true;
            lock.unlock();
            work();
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    QThread* qthread_ = nullptr;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

GLWidget* onlyGlWidget(QtUI::BenchmarkPage& page) {
    const QList<GLWidget*> widgets = page.findChildren<GLWidget*>();
    return widgets.size() == 1 ? widgets.front() : nullptr;
}

bool waitForExposure(QWidget* widget) {
    return QTest::qWaitFor(
        [&] { return widget->windowHandle() != nullptr && widget->windowHandle()->isExposed(); });
}

}  // namespace

class GlWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadEnglishTexts(); }

    void testsGetTheContextTheyAskFor_data() {
        QTest::addColumn<tfw::Graphics>("graphics");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("core");
        QTest::newRow("GL 4.3 then ES 3.1: 4.3 core")
            << graphicsOf({api(ApiDefinition::GL, 4, 3), api(ApiDefinition::ES, 3, 1)}) << 4 << 3 << true;
        QTest::newRow("GL 3.3: 3.3 core") << graphicsOf({api(ApiDefinition::GL, 3, 3)}) << 3 << 3 << true;
        QTest::newRow("GL 3.2: 2.1 compatibility")
            << graphicsOf({api(ApiDefinition::GL, 3, 2)}) << 2 << 1 << false;
        QTest::newRow("GL 2.0: 2.1 compatibility")
            << graphicsOf({api(ApiDefinition::GL, 2, 0)}) << 2 << 1 << false;
        QTest::newRow("empty list: 2.1 compatibility") << graphicsOf({}) << 2 << 1 << false;
    }
    void testsGetTheContextTheyAskFor() {
        QFETCH(tfw::Graphics, graphics);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, core);
        RenderThread render;
        PageOnService shown;
        auto& [service, page] = shown;
        shown.load("gl_alu", graphics, render.get());

        QCOMPARE(service.calls, std::vector<std::string>{"loadTest 640 360"});
        GraphicsContext* context = service.contexts.at(0);
        QVERIFY(context != nullptr);
        QVERIFY(context->isValid());
        GLWidget* widget = onlyGlWidget(page);
        QVERIFY(widget != nullptr);
        QOpenGLContext* handle = widget->context()->contextHandle();
        QCOMPARE(handle->thread(), render.get());
        // The loading screen stays in front until the test is loaded.
        auto* stack = page.findChild<QStackedWidget*>("stackedWidget");
        QCOMPARE(stack->currentWidget(), page.findChild<LoadingScreen*>("loadingScreen"));

        bool ownContext = false;
        const ContextFacts facts = factsOnRenderThread(render, context, widget, &ownContext);
        QVERIFY(ownContext);
        QVERIFY2(facts.major > major || (facts.major == major && facts.minor >= minor),
                 qPrintable(QStringLiteral("got %1.%2").arg(facts.major).arg(facts.minor)));
        QCOMPARE(facts.core, core);
        QCOMPARE(facts.compatibility, !core);
    }

    // What the worker draws must reach the screen: a grab of the widget
    // cannot show it, the X server's own picture can.
    void workerRendersIntoTheShownWidget() {
        RenderThread render;
        PageOnService shown;
        auto& [service, page] = shown;
        // All tests share one X screen: keep away from the origin and the
        // centre, where other tests' windows open.
        page.move(1250, 690);
        shown.load("gl_alu", graphicsOf({api(ApiDefinition::GL, 3, 3)}), render.get());
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.showRenderWidget();
        GLWidget* widget = onlyGlWidget(page);
        QVERIFY(widget != nullptr);
        QCOMPARE(page.findChild<QStackedWidget*>("stackedWidget")->currentWidget(), widget);
        QCOMPARE(widget->size(), page.findChild<QStackedWidget*>("stackedWidget")->size());
        QVERIFY(waitForExposure(widget));

        GraphicsContext* context = service.contexts.at(0);
        struct Steps {
            bool made = false;
            bool swapped = false;
            bool detached = false;
            bool currentAfterDetach = true;
        };
        const auto draw = [&] {
            Steps steps;
            render.run([&] {
                steps.made = context->makeCurrent();
                glViewport(0, 0, widget->width(), widget->height());
                glClearColor(0.2f, 0.8f, 0.4f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                steps.swapped = context->swapBuffers();
                glFinish();
                steps.detached = context->detachThread();
                steps.currentAfterDetach = QOpenGLContext::currentContext() != nullptr;
            });
            return steps;
        };
        const Steps steps = draw();
        QVERIFY(steps.made);
        QVERIFY(steps.swapped);
        QVERIFY(steps.detached);
        QVERIFY(!steps.currentAfterDetach);
        QCOMPARE(widget->context()->contextHandle()->thread(), QThread::currentThread());

        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        QColor seen;
        QString problem;
        const bool onScreen = QTest::qWaitFor(
            [&] {
                const RootCapture capture;
                problem = capture.error();
                seen = capture.pixel(centre);
                if (qAbs(seen.red() - 51) <= 1 && qAbs(seen.green() - 204) <= 1 &&
                    qAbs(seen.blue() - 102) <= 1) {
                    return true;
                }
                // Another test's window may have covered ours: come to the
                // front and draw again, as the worker would.
                page.raise();
                widget->context()->moveToThread(render.get());
                draw();
                return false;
            },
            10000);
        QVERIFY2(onScreen, qPrintable(QStringLiteral("screen shows %1 at (%2, %3) %4")
                                          .arg(seen.name())
                                          .arg(centre.x())
                                          .arg(centre.y())
                                          .arg(problem)));
    }

    // The service must never be left with a context whose widget is gone,
    // and two contexts of one page never exist at once.
    void secondTestReplacesTheFirstWidget() {
        RenderThread render;
        PageOnService shown;
        auto& [service, page] = shown;
        shown.load("gl_alu", graphicsOf({api(ApiDefinition::GL, 3, 3)}), render.get());
        QPointer<GLWidget> first = onlyGlWidget(page);
        QVERIFY(first != nullptr);
        page.showRenderWidget();

        int glWidgetsWhenFirstWent = -1;
        connect(first.data(), &QObject::destroyed, this,
                [&] { glWidgetsWhenFirstWent = page.findChildren<GLWidget*>().size(); });
        shown.load("gl_manhattan", graphicsOf({api(ApiDefinition::GL, 4, 3)}), render.get());

        QVERIFY(first.isNull());
        QCOMPARE(glWidgetsWhenFirstWent, 0);
        GLWidget* second = onlyGlWidget(page);
        QVERIFY(second != nullptr);
        QCOMPARE(service.contexts.size(), size_t(2));
        QCOMPARE(page.findChild<QStackedWidget*>("stackedWidget")->currentWidget(),
                 page.findChild<LoadingScreen*>("loadingScreen"));

        bool newestIsCurrent = false;
        const ContextFacts facts =
            factsOnRenderThread(render, service.contexts.back(), second, &newestIsCurrent);
        QVERIFY(newestIsCurrent);
        QVERIFY(facts.core);
        QVERIFY(facts.major > 4 || (facts.major == 4 && facts.minor >= 3));
    }

    // The worker has no event loop: a context it still owned when its widget
    // went would never be destroyed. Handed back once the engine let go of it
    // (by the engine or else by the service, so possibly twice), it goes
    // with its widget.
    void aContextHandedBackGoesWithItsWidget() {
        PlainThread worker;
        PageOnService shown;
        auto& [service, page] = shown;
        shown.load("gl_alu", graphicsOf({api(ApiDefinition::GL, 3, 3)}), worker.get());
        GLWidget* widget = onlyGlWidget(page);
        QVERIFY(widget != nullptr);
        QPointer<QOpenGLContext> handle = widget->context()->contextHandle();
        QCOMPARE(handle->thread(), worker.get());
        GraphicsContext* context = service.contexts.back();
        worker.run([&] {
            context->makeCurrent();
            context->detachThread();
            context->detachThread();
        });
        QCOMPARE(handle->thread(), QThread::currentThread());
        shown.load("gl_manhattan", graphicsOf({api(ApiDefinition::GL, 4, 3)}), worker.get());
        QVERIFY(handle.isNull());
    }
};

QTEST_MAIN(GlWidgetTest)
#include "glwidget_test.moc"
