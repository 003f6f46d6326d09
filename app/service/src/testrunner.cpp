#include "testrunner.h"

#include <Poco/Mutex.h>
#include <Poco/SharedLibrary.h>
#include <Poco/Thread.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "benchmarkexception.h"
#include "error.h"
#include "errorkeys.h"
#include "format.h"
#include "json/jsonvalue.h"
#include "log.h"
#include "testengine.h"

namespace {

const char* const invalidResult = "Invalid test result";
const char* const anotherTest = "The engine reported another test";

// Descriptors choose which code runs: only plain names, never a path.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The directory made absolute and canonical, symbolic links resolved as far
// as it exists.
std::filesystem::path canonicalDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::path path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(directory), error);
    return error ? std::filesystem::absolute(directory).lexically_normal() : path;
}

// Whether the file, once its links are resolved, lies in the directory.
bool liesIn(const std::filesystem::path& file, const std::filesystem::path& directory) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    if (error) {
        return false;
    }
    const std::filesystem::path relative = resolved.lexically_relative(directory);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

void setPriority(Poco::Thread* thread, Poco::Thread::Priority priority) {
    // Threads that Poco did not start have no Poco::Thread to set it on.
    if (thread != nullptr) {
        thread->setPriority(priority);
    }
}

}  // namespace

struct TestRunner::Private {
    tfw::TestEngine* engine = nullptr;
    // A load is under way; a cancel before its engine exists reaches the
    // engine as soon as it is made. Both guarded by the lock.
    bool loading = false;
    bool cancelPending = false;
    tfw::ResultGroup result;
    Poco::Mutex lock;
    std::vector<std::unique_ptr<Poco::SharedLibrary>> libraries;
    // The result a load starts from, for a group the engine left empty.
    tfw::Result defaultResult;
    std::vector<std::string> resultIds;

    // Deleting an engine never unloads its library: every library loaded
    // stays mapped for the life of the process.
    void deleteEngine() {
        Poco::Mutex::ScopedLock guard(lock);
        delete engine;
        engine = nullptr;
        libraries.clear();
    }

    void markFirstResult(const std::string& error) {
        if (result.results.empty()) {
            result.results.push_back(defaultResult);
        }
        result.results.front().status = tfw::Result::FAILED;
        result.results.front().error_string = error;
    }

    void cannotCreate() { markFirstResult(ErrorKeys::STATUS_CANNOT_CREATE_TEST); }

    // A result that cannot be read must not pass for a successful test, and
    // one that names another test must not be stored under that test.
    void readEngineResult(const std::string& text) {
        try {
            qel::JsonValue json;
            json.parse(text.c_str(), qel::throwOnError);
            result.fromJson(json);
            if (result.results.empty()) {
                throw std::runtime_error("no results");
            }
        } catch (const std::exception& e) {
            qel::log::write(qel::log::eWarn, qel::format("Invalid test result: %s") % e.what());
            markFirstResult(invalidResult);
            return;
        }
        if (namesAnotherTest()) {
            qel::log::write(qel::log::eWarn,
                            qel::format("Result of another test refused: %s") % defaultResult.test_id);
            result = tfw::ResultGroup();
            markFirstResult(anotherTest);
        }
    }

    // A result under another test's result id would replace that test's
    // row of the session.
    bool namesAnotherTest() const {
        const std::string& loaded = defaultResult.test_id;
        if (!result.test_id.empty() && result.test_id != loaded) {
            return true;
        }
        return std::any_of(result.results.begin(), result.results.end(), [&](const tfw::Result& r) {
            return r.test_id != loaded || !ownsResultId(r.result_id);
        });
    }

    bool ownsResultId(const std::string& id) const {
        return resultIds.empty() || id == defaultResult.test_id ||
               std::find(resultIds.begin(), resultIds.end(), id) != resultIds.end();
    }

    void engineThrew(const std::exception& e, const std::string& error) {
        qel::log::write(qel::log::eError, qel::format("Test has thrown exception: %s") % e.what());
        markFirstResult(error);
        deleteEngine();
    }

    // Steps 3 to 5 of a load: the libraries and the factory, or null.
    tfw::TestEngineFactory findFactory(const std::string& pluginDirectory, const tfw::Descriptor& descriptor);
};

TestRunner::TestRunner() : d(new Private) {}

TestRunner::~TestRunner() {
    d->deleteEngine();
}

tfw::TestEngineFactory TestRunner::Private::findFactory(const std::string& pluginDirectory,
                                                        const tfw::Descriptor& descriptor) {
    if (descriptor.preload_libs.empty()) {
        qel::log::write(qel::log::eWarn, "Cannot create test factory.");
        return nullptr;
    }
    if (!isPlainName(descriptor.factory_method)) {
        qel::log::write(qel::log::eWarn, "Refused test factory name.");
        return nullptr;
    }
    for (const std::string& name : descriptor.preload_libs) {
        if (!isPlainName(name)) {
            qel::log::write(qel::log::eWarn, "Refused test library name.");
            return nullptr;
        }
    }

    const std::filesystem::path directory = canonicalDirectory(pluginDirectory);
    const std::string symbol = "create_test_" + descriptor.factory_method;
    tfw::TestEngineFactory factory = nullptr;
    for (const std::string& name : descriptor.preload_libs) {
        const std::filesystem::path file = directory / ("lib" + name + ".so");
        const std::string path = file.string();
        if (std::filesystem::exists(file) && !liesIn(file, directory)) {
            qel::log::write(qel::log::eWarn,
                            qel::format("Refused library outside the plug-in directory: %s") % path);
            return nullptr;
        }
        std::unique_ptr<Poco::SharedLibrary> library(new Poco::SharedLibrary);
        try {
            library->load(path);
        } catch (const Poco::LibraryLoadException& e) {
            qel::log::write(qel::log::eWarn, qel::format("Cannot load library: %s (%s)") % path % e.what());
            return nullptr;
        }
        // A later library with the same factory replaces an earlier one.
        if (library->hasSymbol(symbol)) {
            factory = reinterpret_cast<tfw::TestEngineFactory>(library->getSymbol(symbol));
        }
        libraries.push_back(std::move(library));
    }
    if (factory == nullptr) {
        qel::log::write(qel::log::eWarn, "Cannot create test factory.");
    }
    return factory;
}

void TestRunner::loadTest(const std::string& pluginDirectory, const tfw::Descriptor& descriptor,
                          GraphicsContext* context) {
    d->deleteEngine();
    {
        Poco::Mutex::ScopedLock guard(d->lock);
        d->loading = true;
        d->cancelPending = false;
    }
    struct LoadEnd {
        Private& d;
        ~LoadEnd() {
            Poco::Mutex::ScopedLock guard(d.lock);
            d.loading = false;
            d.cancelPending = false;
        }
    } loadEnd{*d};

    tfw::Result defaultResult;
    defaultResult.version = 3;
    defaultResult.benchmark_version = "1.0.0";
    defaultResult.test_id = descriptor.test_id;
    defaultResult.result_id = descriptor.test_id;
    defaultResult.status = tfw::Result::OK;
    d->defaultResult = defaultResult;
    d->result = tfw::ResultGroup();
    d->result.addResult(defaultResult);

    tfw::TestEngineFactory factory = d->findFactory(pluginDirectory, descriptor);
    if (factory == nullptr) {
        d->cannotCreate();
        return;
    }
    // An engine that throws while it is made or prepared fails its test as
    // one that throws while it runs does; the session goes on.
    try {
        tfw::TestEngine* engine = factory();
        {
            Poco::Mutex::ScopedLock guard(d->lock);
            delete d->engine;
            d->engine = engine;
            if (engine != nullptr && d->cancelPending) {
                engine->cancel();
            }
        }
        if (engine == nullptr) {
            d->cannotCreate();
            return;
        }

        engine->setGraphicsContext(context);
        std::string descriptorJson;
        descriptor.toJson().toString(descriptorJson, false);
        engine->setDescriptor(descriptorJson);
        if (engine->init()) {
            return;
        }
        // A cancelled load keeps the OK result: the session knows of its own stop.
        if (engine->isCancelled()) {
            return;
        }
        d->readEngineResult(engine->getResult());
    } catch (const std::exception& e) {
        d->engineThrew(e, e.what());
    }
}

void TestRunner::run() {
    tfw::TestEngine* engine = d->engine;
    if (engine == nullptr) {
        throw BenchmarkException(ErrorKeys::STATUS_CANNOT_CREATE_TEST, "No test is loaded.");
    }
    Poco::Thread* thread = Poco::Thread::current();
    std::string text;
    try {
        setPriority(thread, Poco::Thread::PRIO_HIGHEST);
        engine->run();
        setPriority(thread, Poco::Thread::PRIO_NORMAL);
        text = engine->getResult();
    } catch (const std::exception& e) {
        setPriority(thread, Poco::Thread::PRIO_NORMAL);
        d->engineThrew(e, "Test has thrown exception.");
        return;
    } catch (...) {
        // Not ours to judge: the engine and its libraries stay until the
        // next load or the runner's end.
        setPriority(thread, Poco::Thread::PRIO_NORMAL);
        throw;
    }
    d->readEngineResult(text);
    d->deleteEngine();
}

void TestRunner::cancel() {
    Poco::Mutex::ScopedLock guard(d->lock);
    if (d->engine != nullptr) {
        d->engine->cancel();
    } else if (d->loading) {
        d->cancelPending = true;
    }
}

void TestRunner::setResultIds(const std::vector<std::string>& ids) {
    d->resultIds = ids;
}

tfw::ResultGroup TestRunner::getResult() {
    return d->result;
}

void TestRunner::dropTest() {
    d->deleteEngine();
}
