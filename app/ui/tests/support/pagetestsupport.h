#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "benchmarkpage.h"
#include "graphics.h"
#include "recordingservice.h"
#include "testresources.h"
#include "uidictionary.h"

// A recording service that also keeps every context loadTest received.
class ContextRecordingService : public RecordingService {
public:
    std::vector<GraphicsContext*> contexts;

    void loadTest(GraphicsContext* context, int width, int height) override {
        contexts.push_back(context);
        RecordingService::loadTest(context, width, height);
    }
};

// A graphics requirement with the given API entries, in order.
inline tfw::Graphics graphicsOf(std::initializer_list<tfw::ApiDefinition> versions, bool fullscreen = false) {
    tfw::Graphics graphics;
    graphics.versions = versions;
    graphics.fullscreen = fullscreen;
    return graphics;
}

inline tfw::ApiDefinition api(tfw::ApiDefinition::Type type, int major, int minor) {
    return tfw::ApiDefinition(type, major, minor);
}

// The embedded English texts, and the application name they mention.
inline void loadEnglishTexts() {
    initTestResources();
    QCoreApplication::setApplicationName(QStringLiteral("Vistrel GL"));
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.13"));
    QtUI::Dictionary::instance()->loadDirectory(QStringLiteral(":/localization"));
    QtUI::Dictionary::instance()->setLanguage(QStringLiteral("en"));
}

// A thread with an event loop that stands for the service's worker: work
// given to run() executes there while the caller waits.
class RenderThread {
public:
    RenderThread() {
        thread.start();
        anchor.moveToThread(&thread);
    }
    ~RenderThread() {
        thread.quit();
        thread.wait();
    }
    QThread* get() { return &thread; }
    void run(const std::function<void()>& work) {
        QMetaObject::invokeMethod(&anchor, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread;
    QObject anchor;
};

// A benchmark page of the given size on a recording service, with no parent
// as the main window makes it.
struct PageOnService {
    explicit PageOnService(const QSize& size = QSize(640, 360)) {
        page.setService(&service);
        page.resize(size);
    }
    // startLoading with the picture path the service would build.
    void load(const char* testId, const tfw::Graphics& graphics, QThread* renderThread) {
        const std::string picture = std::string("/nonexistent/") + testId + "_loading.png";
        page.startLoading(testId, picture.c_str(), graphics, renderThread);
    }

    ContextRecordingService service;
    QtUI::BenchmarkPage page;
};
