/*
 * Answers the benchmark service's callbacks and turns them into console lines, session commands
 * and flags that the caller's pump conditions read (ready_, declined_, resultsShown_, failure_).
 * pump() runs on the main thread and drains the service's queue each time wakeUp() or interrupt()
 * sets wakeUpPending_ under mutex_, or after at most 200 ms. During a session a stop signal
 * becomes one stopTests() call, sent only once a test has been shown. Each test gets a fresh
 * pbuffer context from createContext(); when none can be made, the test is still loaded, with a
 * context that carries the error text.
 */
#include "headlessui.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "benchmarkservice.h"
#include "console.h"
#include "cursor.h"
#include "descriptor.h"
#include "desktopcontextrequest.h"
#include "eglgraphicscontext.h"
#include "format.h"
#include "log.h"
#include "unavailablegraphicscontext.h"

namespace {

// The surface a test renders to; offscreen tests draw at their own size.
const int kSurfaceWidth = 1920;
const int kSurfaceHeight = 1080;

// Notes that a cursor's rows arrived.
class RowsWatch : public CursorCallback {
public:
    bool arrived = false;
    void cursorAboutToChange(int, int) override {}
    // Both the change and the reset count as arrival; the about-to notices are ignored.
    void cursorChanged(int, int) override { arrived = true; }
    void cursorAboutToReset() override {}
    void cursorReset() override { arrived = true; }
};

}  // namespace

// Decimal steps of 1000, not 1024: 999 gives "999 bytes" and 2500000 gives "2.5 MB".
std::string sizeText(long long bytes) {
    char text[64];
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%lld bytes", bytes);
    } else if (bytes < 1000 * 1000) {
        std::snprintf(text, sizeof text, "%.1f kB", bytes / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    }
    return text;
}

HeadlessUi::HeadlessUi(Console& console) : console_(console) {}

HeadlessUi::~HeadlessUi() = default;

void HeadlessUi::pump(const std::function<bool()>& done) {
    auto drain = [this] {
        service_->processEvents();
        // The guard keeps a pump started from inside afterEvents_, such as waitForRows, from
        // calling it again.
        if (afterEvents_ && !inAfterEvents_) {
            inAfterEvents_ = true;
            afterEvents_();
            inAfterEvents_ = false;
        }
    };
    // Draining first lets callbacks that are already queued satisfy `done` without any wait.
    drain();
    while (!done() && failure_ == 0) {
        if (signalStatus() != 0) {
            // With no session expected, a signal ends the pump at once; during a session the pump
            // goes on until the stopped session shows its results.
            if (!sessionExpected_) {
                return;
            }
            stopSession();
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate catches a wake-up sent before the wait began; the timeout rechecks the
            // signal and `done` at least every 200 ms.
            woken_.wait_for(lock, std::chrono::milliseconds(200), [this] { return wakeUpPending_; });
            wakeUpPending_ = false;
        }
        drain();
    }
}

void HeadlessUi::interrupt(int signal) {
    std::lock_guard<std::mutex> lock(mutex_);
    signal_ = signal;
    wakeUpPending_ = true;
    woken_.notify_one();
}

int HeadlessUi::signalStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signal_ != 0 ? 128 + signal_ : 0;
}

void HeadlessUi::stopSession() {
    // Before its first test is shown the service has no test to stop: the
    // stop waits for it.
    if (testShown_ && !stopSent_) {
        // Later signals and later loop passes send nothing more.
        stopSent_ = true;
        service_->stopTests();
    }
}

void HeadlessUi::waitForRows(Cursor& cursor) {
    RowsWatch watch;
    // The callback is set before pumping so that rows arriving during a drain are seen, and it is
    // cleared afterwards because `watch` dies on return.
    cursor.setCallback(&watch);
    pump([&watch] { return watch.arrived; });
    cursor.setCallback(nullptr);
}

std::vector<std::string> HeadlessUi::takeStartedTests() {
    std::vector<std::string> started;
    // Swapping leaves the member empty for the next call.
    started.swap(startedTests_);
    return started;
}

std::string HeadlessUi::translate(const std::string& key) const {
    return service_->translate(key.c_str());
}

void HeadlessUi::dictionaryChanged() {}

void HeadlessUi::showError(const char* errorKey, const char* message, bool fatal) {
    std::string text = "vistrel-headless: " + translate(std::string(errorKey) + "Title");
    // With an empty message, only the translated title is shown.
    if (*message != '\0') {
        text += std::string(": ") + message;
    }
    console_.error(text);
    if (fatal) {
        // Before serviceReady, a non-fatal error is shown but leaves failure_ at 0.
        failure_ = 2;
    } else if (ready_) {
        // A refused session (a battery test on the charger) shows no results.
        failure_ = 1;
    }
}

void HeadlessUi::showMessage(const char* text) {
    console_.line(std::string("Message from the server: ") + text);
}

void HeadlessUi::showInitMessage(const char* messageKey) {
    console_.live(translate(messageKey));
}

void HeadlessUi::askSync(long long downloadSize) {
    if (declineSync_) {
        console_.line("Benchmark data: " + sizeText(downloadSize) +
                      " to download, declined; no test runs without it");
        // declined_ ends the start-up pump in drive(), which then exits with 1.
        declined_ = true;
        service_->stop();
        return;
    }
    console_.line("Benchmark data: downloading " + sizeText(downloadSize));
    // Kept so that serviceReady can report the larger of this size and the last progress figure.
    downloadSize_ = downloadSize;
    synchronising_ = true;
    service_->acceptSynchronization();
}

void HeadlessUi::showSyncProgress(double progress, long long totalBytes, long long downloadedBytes) {
    downloaded_ = downloadedBytes;
    char percent[16];
    // `progress` is a fraction: 0.456 is shown as "46%".
    std::snprintf(percent, sizeof percent, "%.0f%%", progress * 100);
    console_.live(std::string("Downloading ") + percent + " (" + sizeText(downloadedBytes) + " of " +
                  sizeText(totalBytes) + ")");
}

void HeadlessUi::serviceReady() {
    if (synchronising_) {
        // Ready after a download means all of it arrived; the last progress
        // report may predate its end.
        console_.line("Benchmark data: " + sizeText(std::max(downloaded_, downloadSize_)) + " fetched");
        synchronising_ = false;
    } else {
        console_.line("Benchmark data: up to date");
    }
    ready_ = true;
}

void HeadlessUi::loggedIn(const char*) {}

void HeadlessUi::loggedOut() {}

void HeadlessUi::signedUp() {}

void HeadlessUi::createContext(const char* testId, const char*, const tfw::Graphics& graphics,
                               const tfw::Descriptor&) {
    // Each test is recorded before its context is attempted, so a test without a context is still
    // reported as started.
    startedTests_.push_back(testId);
    // The previous test's engine is gone by now; so goes its context.
    context_.reset();
    std::unique_ptr<EGLGraphicsContext> context(new EGLGraphicsContext);
    requestDesktopContext(*context, graphics);
    if (context->initWithPbuffer(kSurfaceWidth, kSurfaceHeight)) {
        // The worker makes it current while it loads and runs the test.
        context->detachThread();
        context_ = std::move(context);
    } else {
        qel::log::write(qel::log::eError, qel::format("No OpenGL context for %s") % testId);
        context_.reset(new UnavailableGraphicsContext(
            "No OpenGL context of the version the test asks for (see vistrel-headless.log)"));
    }
    service_->loadTest(context_.get(), kSurfaceWidth, kSurfaceHeight);
    testShown_ = true;
    // A signal that arrived before any test was shown was held back by stopSession; now the
    // service has a test to stop.
    if (signalStatus() != 0) {
        stopSession();
    }
}

void HeadlessUi::testLoaded() {
    service_->runTest();
}

void HeadlessUi::showResults() {
    resultsShown_ = true;
}

void HeadlessUi::wakeUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The pending flag keeps a notify that comes before pump() starts waiting from being lost.
    wakeUpPending_ = true;
    woken_.notify_one();
}
