#pragma once

class BenchmarkServiceCallback;
class Cursor;
class GraphicsContext;

namespace tfw {
class RuntimeInfo;
}

// The one interface through which the user interface drives the back end.
// Plain argument types only. Text arguments are NUL-terminated UTF-8, never
// null, and copied before the call returns; returned texts stay owned by the
// service. Commands return at once and do their work on the worker thread.
// Every call comes from the GUI thread.
//
// The order of the virtual operations, the destructor's place included, is a
// fixed table: never reorder, insert or remove any of them.
class BenchmarkService {
public:
    // Destroys the service, stopping the back end first.
    virtual void release() = 0;
    virtual void setProperty(unsigned key, const char* value) = 0;
    // Runs the queued user-interface closures, those queued meanwhile too.
    virtual void processEvents() = 0;
    // Starts the worker and dispatches "initialize".
    virtual void start() = 0;
    // Stops the back end and joins the worker; network work under way, also
    // during start-up, is cancelled first.
    virtual void stop() = 0;
    virtual void setGroupSelection(const char* group, bool selected) = 0;
    virtual void setTestSelection(const char* testId, bool selected) = 0;
    virtual void toggleAllTestSelection() = 0;
    virtual void selectConfiguration(int index) = 0;
    virtual void setCustomResolution(int width, int height) = 0;
    virtual void setCustomBrightness(double brightness) = 0;
    virtual void setEndlessTestRun(bool endless) = 0;
    virtual void runAllTests() = 0;
    virtual void runSelectedTests() = 0;
    // The context is handed to the test engine unchanged, never owned. Null
    // for a test whose first API is not OpenGL. A context whose isValid() is
    // false is an UnavailableGraphicsContext (unavailablegraphicscontext.h):
    // the user interface could not create the format the test asked for. No
    // engine may get it; the test ends as FAILED with its reason() as the
    // error text and the session goes on with the next test.
    // loadTest and runTest act on the test of the last createContext; once
    // that test has been stopped or skipped, or the session has moved on,
    // they are dropped without touching the context.
    virtual void loadTest(GraphicsContext* context, int width, int height) = 0;
    virtual void runTest() = 0;
    // Each test takes one stop or skip; a repeat is ignored. After a stop
    // nothing more of the session is loaded, run or stored.
    virtual void stopTests() = 0;
    virtual void skipTest() = 0;
    virtual void acceptSynchronization() = 0;
    virtual void clearResults() = 0;
    virtual void login(const char* user, const char* password) = 0;
    virtual void logout() = 0;
    virtual void signUp(const char* email, const char* user, const char* password) = 0;
    virtual void setLogoutOnClose(bool logout) = 0;
    virtual void setHideDesktopDevices(bool hide) = 0;

    virtual ~BenchmarkService() = default;

    // Cursors are owned by their caller, who ends them with Cursor::close.
    virtual Cursor* getTestsPointer() = 0;
    virtual Cursor* getConfigurationsPointer() = 0;
    virtual Cursor* getSessionsPointer() = 0;
    virtual Cursor* getBestResultsPointer() = 0;
    virtual Cursor* getResultForSessionPointer(long long sessionId) = 0;
    virtual Cursor* getResultDetailsPointer(long long resultId) = 0;
    virtual Cursor* getChartPointer(long long resultId, long long row) = 0;
    // Valid until the next call or until the service is released.
    virtual const char* getChartJson(long long resultId, long long row) = 0;
    virtual Cursor* getCompareResultsPointer(const char* testId, const char* filter) = 0;
    virtual Cursor* getDuelResultsPointer(const char* apiA, const char* nameA, const char* apiB,
                                          const char* nameB) = 0;
    virtual Cursor* getSystemInfoPointer() = 0;
    virtual Cursor* getSystemInfoAttributesPointer(long long itemIndex) = 0;
    virtual Cursor* getAvailableLanguagesPointer() = 0;
    // The key pointer itself when the current language lacks the key.
    virtual const char* translate(const char* key) = 0;
    // An empty text for a key outside ServiceProperty.
    virtual const char* getProperty(unsigned key) = 0;
};

// A new service in state Stopped with no thread running yet. Neither pointer
// is owned; both must outlive the service. End it with release().
BenchmarkService* createBenchmarkService(BenchmarkServiceCallback* callback, tfw::RuntimeInfo* runtimeInfo);
