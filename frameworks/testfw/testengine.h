#pragma once

#include <string>

class GraphicsContext;

namespace tfw {

// A benchmark test as a plug-in library implements it. Engines are built apart
// from the program and the runner calls them through the virtual table, so the
// order of the virtual operations below is a binary interface: never reorder,
// insert or remove any of them. The reserved slots are never called by the
// runner; they keep the table's shape.
//
// Call order for one test: factory, setGraphicsContext, setDescriptor, init,
// then isCancelled and getResult only when init returned false; later run and
// getResult; cancel at any time from another thread; finally the destructor.
class TestEngine {
public:
    virtual ~TestEngine() {}
    virtual void reservedOperation2() {}
    // The completed descriptor as JSON text.
    virtual void setDescriptor(const std::string& descriptorJson) = 0;
    // Prepares the test; true means loaded and ready to run.
    virtual bool init() = 0;
    virtual void reservedOperation5() {}
    virtual void setGraphicsContext(GraphicsContext* context) = 0;
    // Runs the test to its end on the calling thread.
    virtual void run() = 0;
    virtual void reservedOperation8() {}
    // The outcome as the JSON text of a tfw::ResultGroup.
    virtual std::string getResult() = 0;
    virtual void reservedOperation10() {}
    virtual void reservedOperation11() {}
    // Asks a loading or running test to stop; called from another thread.
    virtual void cancel() = 0;
    virtual bool isCancelled() = 0;
};

// Exported by an engine library as "create_test_" + the descriptor's
// factory_method; the caller owns the engine.
typedef TestEngine* (*TestEngineFactory)();

}  // namespace tfw
