#pragma once

#include <memory>
#include <string>

#include "cursorupdatecallback.h"

class BenchmarkException;
class Dictionary;
struct TestItem;

namespace tfw {
class Graphics;
class Descriptor;
}  // namespace tfw

// What the worker-side code reports through. Called on the worker thread,
// except updateSyncProgress (the progress timer's thread). The service's
// implementation only copies the arguments into a closure for the GUI thread.
// The order of the virtual operations is fixed: never reorder them.
class BackgroundTaskCallback : public CursorUpdateCallback {
public:
    ~BackgroundTaskCallback() override = default;

    virtual void reportError(const BenchmarkException& error) = 0;
    // downloadSize > 0 asks the user whether to synchronise.
    virtual void initializationFinished(long long downloadSize) = 0;
    virtual void synchronizationFinished() = 0;
    virtual void updateInitMessage(const std::string& messageKey) = 0;
    virtual void updateSyncProgress(float progress, long long totalBytes, long long downloadedBytes) = 0;
    virtual void loggedIn(const std::string& userName) = 0;
    virtual void loggedOut() = 0;
    virtual void signedUp() = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual void showResults() = 0;
    virtual void sessionFinished() = 0;
    // `test` numbers the prepared test: the commands that load and run it,
    // and its testLoaded report, carry the number so that none of them can
    // act on a later test.
    virtual void createContext(const TestItem& item, const tfw::Graphics& graphics,
                               const tfw::Descriptor& descriptor, unsigned test) = 0;
    virtual void testLoaded(unsigned test) = 0;
    virtual void updateDictionary(const std::shared_ptr<Dictionary>& dictionary) = 0;
};
