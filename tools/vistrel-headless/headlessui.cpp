#include "headlessui.h"

#include <chrono>
#include <cstdio>

#include "benchmarkservice.h"
#include "cursor.h"
#include "descriptor.h"
#include "desktopcontextrequest.h"
#include "eglgraphicscontext.h"

namespace {

// The surface a test renders to; offscreen tests draw at their own size.
const int kSurfaceWidth = 1920;
const int kSurfaceHeight = 1080;

void line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Notes that a cursor's rows arrived.
class RowsWatch : public CursorCallback {
public:
    bool arrived = false;
    void cursorAboutToChange(int, int) override {}
    void cursorChanged(int, int) override { arrived = true; }
    void cursorAboutToReset() override {}
    void cursorReset() override { arrived = true; }
};

}  // namespace

HeadlessUi::HeadlessUi() = default;

HeadlessUi::~HeadlessUi() = default;

void HeadlessUi::pump(const std::function<bool()>& done) {
    service_->processEvents();
    while (!done() && failure_ == 0) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            woken_.wait_for(lock, std::chrono::milliseconds(200), [this] { return wakeUpPending_; });
            wakeUpPending_ = false;
        }
        service_->processEvents();
    }
}

void HeadlessUi::waitForRows(Cursor& cursor) {
    RowsWatch watch;
    cursor.setCallback(&watch);
    pump([&watch] { return watch.arrived; });
    cursor.setCallback(nullptr);
}

void HeadlessUi::dictionaryChanged() {
    line("dictionaryChanged");
}

void HeadlessUi::showError(const char* errorKey, const char* message, bool fatal) {
    line(std::string("showError ") + errorKey + ": " + message + (fatal ? " (fatal)" : ""));
    if (fatal) {
        failure_ = 2;
    } else if (ready_) {
        // A refused session (a battery test on the charger) shows no results.
        failure_ = 1;
    }
}

void HeadlessUi::showMessage(const char* text) {
    line(std::string("showMessage ") + text);
}

void HeadlessUi::showInitMessage(const char* messageKey) {
    line(std::string("showInitMessage ") + messageKey);
}

void HeadlessUi::askSync(long long downloadSize) {
    line("askSync " + std::to_string(downloadSize) + (declineSync_ ? " declined" : " accepted"));
    if (declineSync_) {
        declined_ = true;
        service_->stop();
    } else {
        service_->acceptSynchronization();
    }
}

void HeadlessUi::showSyncProgress(double progress, long long totalBytes, long long downloadedBytes) {
    char text[96];
    std::snprintf(text, sizeof text, "showSyncProgress %.3f %lld/%lld", progress, downloadedBytes,
                  totalBytes);
    line(text);
}

void HeadlessUi::serviceReady() {
    line("serviceReady");
    ready_ = true;
}

void HeadlessUi::loggedIn(const char* userName) {
    line(std::string("loggedIn ") + userName);
}

void HeadlessUi::loggedOut() {
    line("loggedOut");
}

void HeadlessUi::signedUp() {
    line("signedUp");
}

void HeadlessUi::createContext(const char* testId, const char* loadingImagePath,
                               const tfw::Graphics& graphics, const tfw::Descriptor&) {
    line(std::string("createContext ") + testId + " " + loadingImagePath);
    // The previous test's engine is gone by now; so goes its context.
    context_.reset(new EGLGraphicsContext);
    requestDesktopContext(*context_, graphics);
    if (context_->initWithPbuffer(kSurfaceWidth, kSurfaceHeight)) {
        // The worker makes it current while it loads and runs the test.
        context_->detachThread();
    } else {
        line(std::string("no OpenGL context for ") + testId);
        context_.reset();
    }
    service_->loadTest(context_.get(), kSurfaceWidth, kSurfaceHeight);
}

void HeadlessUi::testLoaded() {
    line("testLoaded");
    service_->runTest();
}

void HeadlessUi::showResults() {
    line("showResults");
    resultsShown_ = true;
}

void HeadlessUi::wakeUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeUpPending_ = true;
    woken_.notify_one();
}
