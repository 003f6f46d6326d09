#include "benchmarkpage.h"

#include <QCloseEvent>
#include <QLayout>
#include <QOpenGLContext>
#include <QThread>

#include "benchmarkservice.h"
#include "glformat.h"
#include "glwidget.h"
#include "graphics.h"
#include "log.h"
#include "qgraphicscontext.h"
#include "ui_benchmarkpage.h"
#include "unavailablegraphicscontext.h"
#include "wakelock.h"

namespace QtUI {

namespace {

QString buttonStyleSheet(const QString& name) {
    QString sheet = QStringLiteral(
        "QPushButton#<name>Button { border-image: url(:/retina_<name>.png) 0 0 0 0 stretch stretch; } "
        "QPushButton#<name>Button:hover { border-image: url(:/retina_<name>_hover.png) 0 0 0 0 stretch "
        "stretch; }");
    return sheet.replace(QStringLiteral("<name>"), name);
}

bool firstApiIsGl(const tfw::Graphics& graphics) {
    if (graphics.versions.empty()) {
        return true;
    }
    const int type = graphics.versions.front().type;
    return type != tfw::ApiDefinition::DX && type != tfw::ApiDefinition::METAL;
}

}  // namespace

BenchmarkPage::BenchmarkPage(QWidget* parent) : QWidget(parent), form(new Ui::BenchmarkPage) {
    form->setupUi(this);
    // The window takes the screen's size whatever its contents ask for;
    // what does not fit gives way inside it.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);

    form->topLine->hide();
    form->progressBar->setRange(0, 100);
    form->controlPanel->hide();

    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFocusPolicy(Qt::StrongFocus);

    if (devicePixelRatio() > 1) {
        form->logoLabel->setStyleSheet(QStringLiteral(
            "QLabel#logoLabel{ border-image: url(:/retina_logo.png) 0 0 0 0 stretch stretch; }"));
        form->stopButton->setStyleSheet(buttonStyleSheet(QStringLiteral("stop")));
        form->skipButton->setStyleSheet(buttonStyleSheet(QStringLiteral("skip")));
    }

    connect(form->skipAction, &QAction::triggered, this, &BenchmarkPage::onSkipTriggered);
    addAction(form->skipAction);
    connect(form->stopAction, &QAction::triggered, this, &BenchmarkPage::onStopTriggered);
    addAction(form->stopAction);
}

// The graphics context goes first: it only refers to the GL widget, which
// the page's children take along.
BenchmarkPage::~BenchmarkPage() {
    graphicsContext.reset();
}

void BenchmarkPage::setService(BenchmarkService* newService) {
    service = newService;
}

void BenchmarkPage::startLoading(const char* testId, const char* loadingImagePath,
                                 const tfw::Graphics& graphics, QThread* renderThread) {
    form->loadingScreen->setTest(QString::fromUtf8(testId), QString::fromUtf8(loadingImagePath));
    form->stackedWidget->setCurrentWidget(form->loadingScreen);

    if (graphics.fullscreen) {
        setCursor(Qt::BlankCursor);
        showFullScreen();
    } else {
        setCursor(Qt::ArrowCursor);
        show();
    }
    repaint();
    setFocus(Qt::OtherFocusReason);

    // The service asks for the next context, and reports the end of the
    // session, only after the previous test's engine let go of its context
    // and the worker handed it back to this thread, and it drops any command
    // still queued for that test without touching the context: the widget
    // and its context can go now, before the next one is made, so that only
    // one context of the page ever exists.
    if (glWidget != nullptr) {
        form->stackedWidget->removeWidget(glWidget);
        delete glWidget;
        glWidget = nullptr;
    }
    graphicsContext.reset();

    if (firstApiIsGl(graphics)) {
        createRenderWidget(graphics, renderThread);
    }
    form->stackedWidget->setCurrentWidget(form->loadingScreen);

    // The test draws over the whole framebuffer of its widget, or of the
    // place one would have.
    const QSize surface =
        glWidget != nullptr ? framebufferSize(*glWidget) : framebufferSize(*form->stackedWidget);
    if (service != nullptr) {
        service->loadTest(graphicsContext.get(), surface.width(), surface.height());
    }
}

void BenchmarkPage::createRenderWidget(const tfw::Graphics& graphics, QThread* renderThread) {
    const QGLFormat requested = glFormat(graphics);
    auto* widget = new GLWidget(requested, this);
    form->stackedWidget->addWidget(widget);
    form->stackedWidget->setCurrentWidget(widget);
    // The stack sizes a new widget only on its next layout pass, after the
    // test has been given its surface.
    widget->resize(form->stackedWidget->size());

    const QString shortfall = contextShortfall(requested, widget->isValid(), widget->format());
    if (!shortfall.isEmpty()) {
        // The service ends the test as failed with this reason and goes on.
        qel::log::write(qel::log::eError, shortfall.toStdString());
        form->stackedWidget->removeWidget(widget);
        delete widget;
        graphicsContext = std::make_unique<UnavailableGraphicsContext>(shortfall.toStdString());
        return;
    }

    widget->doneCurrent();
    widget->context()->moveToThread(renderThread);
    this->renderThread = renderThread;
    graphicsContext = std::make_unique<QGraphicsContext>(widget);
    glWidget = widget;
}

void BenchmarkPage::showRenderWidget() {
    if (glWidget == nullptr) {
        return;
    }
    glWidget->resize(form->stackedWidget->size());
    form->stackedWidget->setCurrentWidget(glWidget);
    // An engine may hand the context back to the GUI thread once it has
    // loaded (detachThread); the run that follows needs it on the render
    // thread again. A context the engine kept is left where it is.
    QOpenGLContext* handle = glWidget->context()->contextHandle();
    if (renderThread != nullptr && handle != nullptr && handle->thread() == QThread::currentThread()) {
        glWidget->context()->moveToThread(renderThread);
    }
}

void BenchmarkPage::onSkipTriggered() {
    if (service != nullptr) {
        service->skipTest();
    }
}

void BenchmarkPage::onStopTriggered() {
    if (service != nullptr) {
        service->stopTests();
    }
}

// Losing the focus or being minimised leaves the running test alone.
void BenchmarkPage::focusOutEvent(QFocusEvent*) {}

void BenchmarkPage::changeEvent(QEvent*) {}

void BenchmarkPage::closeEvent(QCloseEvent* event) {
    onStopTriggered();
    event->ignore();
}

void BenchmarkPage::showEvent(QShowEvent*) {
    WakeLock& lock = WakeLock::instance();
    if (!lock.held) {
        lock.setSleepAllowed(false);
        lock.acquire();
        lock.held = true;
    }
}

void BenchmarkPage::hideEvent(QHideEvent*) {
    WakeLock& lock = WakeLock::instance();
    if (lock.held) {
        lock.setSleepAllowed(true);
        lock.release();
        lock.held = false;
    }
}

}  // namespace QtUI
