#pragma once

namespace tfw {
class Graphics;
class Descriptor;
}  // namespace tfw

// What the user interface implements and the service calls. Every operation
// but wakeUp runs on the GUI thread; text pointers are valid only during the
// call. The order of the virtual operations is fixed: never reorder them.
class BenchmarkServiceCallback {
public:
    virtual ~BenchmarkServiceCallback() = default;

    // The service dictionary or its language changed.
    virtual void dictionaryChanged() = 0;
    // Show the dialog of the error key; end the program after it when fatal.
    virtual void showError(const char* errorKey, const char* message, bool fatal) = 0;
    // A message text from the server.
    virtual void showMessage(const char* text) = 0;
    // A start-up progress text, given as a dictionary key.
    virtual void showInitMessage(const char* messageKey) = 0;
    // Answered with acceptSynchronization (download) or stop (don't).
    virtual void askSync(long long downloadSize) = 0;
    virtual void showSyncProgress(double progress, long long totalBytes, long long downloadedBytes) = 0;
    // Start-up, with or without synchronisation, is complete.
    virtual void serviceReady() = 0;
    virtual void loggedIn(const char* userName) = 0;
    virtual void loggedOut() = 0;
    virtual void signedUp() = 0;
    // Show the loading screen, create a context of the requested format, then
    // call loadTest. Reported only once the previous test's engine has let go
    // of its context and that context is back on the GUI thread, so the user
    // interface may delete it now.
    virtual void createContext(const char* testId, const char* loadingImagePath,
                               const tfw::Graphics& graphics, const tfw::Descriptor& descriptor) = 0;
    // Show the test and call runTest.
    virtual void testLoaded() = 0;
    // The session is over; no engine holds a context of the user interface.
    virtual void showResults() = 0;
    // Called on any thread, must not block and must not call processEvents
    // itself: arrange for processEvents to run soon on the GUI thread.
    virtual void wakeUp() = 0;
};
