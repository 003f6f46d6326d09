#pragma once

#include <functional>
#include <memory>

#include "executor.h"
#include "serviceconfig.h"

class BenchmarkServiceCallback;
class Dictionary;

// The part of the service that lives on the GUI thread: the configuration
// block, the user-interface queue and the current dictionary, with the
// operations that run entirely on the caller's thread.
class ServiceFrontEnd {
public:
    // The callback is not owned and must outlive this object.
    explicit ServiceFrontEnd(BenchmarkServiceCallback* callback);
    ~ServiceFrontEnd();
    ServiceFrontEnd(const ServiceFrontEnd&) = delete;
    ServiceFrontEnd& operator=(const ServiceFrontEnd&) = delete;

    // Keys outside ServiceProperty, and the read-only Corporate, are ignored.
    // Locale also selects the dictionary language and then calls
    // dictionaryChanged, before returning.
    void setProperty(unsigned key, const char* value);
    // The stored text, "true"/"false" for a flag, an empty text for an
    // unknown key. Valid until the key is set again.
    const char* getProperty(unsigned key) const;

    // Queues a closure for the GUI thread, then calls wakeUp. Any thread.
    void dispatchToUi(const std::function<void()>& closure);
    // Runs the queued closures on the caller's thread.
    void processEvents();

    // The key pointer itself when the current language lacks the key; valid
    // until the dictionary is replaced.
    const char* translate(const char* key) const;
    const std::shared_ptr<Dictionary>& dictionary() const { return dictionary_; }
    void setDictionary(const std::shared_ptr<Dictionary>& dictionary);

    // Shared by pointer with the worker-side code, which only reads it.
    const ServiceConfig* config() const { return &config_; }
    ServiceConfig* config() { return &config_; }
    BenchmarkServiceCallback* callback() const { return callback_; }

private:
    BenchmarkServiceCallback* callback_;
    ServiceConfig config_;
    Executor uiQueue_;
    std::shared_ptr<Dictionary> dictionary_;
};
