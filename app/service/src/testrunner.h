#pragma once

#include <memory>
#include <string>
#include <vector>

#include "descriptor.h"
#include "resultgroup.h"

class GraphicsContext;

// Loads the test-engine library that a descriptor names from the plug-in
// directory, creates the engine, and runs it. Everything but cancel runs on
// the service's worker thread; cancel comes from the GUI thread while a load
// or run is under way.
class TestRunner {
public:
    TestRunner();
    virtual ~TestRunner();
    TestRunner(const TestRunner&) = delete;
    TestRunner& operator=(const TestRunner&) = delete;

    // Replaces any loaded engine by one for the descriptor's test. A failed
    // load does not throw: the first result of getResult tells. An engine
    // that throws a standard exception while it is made or initialised is
    // FAILED with the exception's text; a result naming another test than
    // the descriptor's, or filed under a result id the test does not own, is
    // FAILED too, and none of its results is kept.
    virtual void loadTest(const std::string& pluginDirectory, const tfw::Descriptor& descriptor,
                          GraphicsContext* context);
    // The result ids the tests loaded from now on own besides their test id:
    // those their test-list entry declares. Empty (the start), any result id
    // passes.
    void setResultIds(const std::vector<std::string>& ids);
    // Runs the loaded engine to its end at raised priority and deletes it;
    // throws BenchmarkException when no engine is loaded.
    virtual void run();
    // Asks a loading or running engine to stop; a load whose engine is not
    // made yet passes the request on as soon as it is. Nothing otherwise.
    virtual void cancel();
    // The result of the last load or run.
    virtual tfw::ResultGroup getResult();
    // Deletes a loaded engine that will not be run. The session calls it as
    // soon as a test is abandoned, because the user interface deletes the
    // context the engine holds once it builds the next one.
    virtual void dropTest();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
