/*
 * Wraps each task in a closure that the worker runs later. runInBackground logs the dispatch and
 * posts a TaskClosure. When the worker calls it, the closure logs the start, runs the task and
 * turns any exception that escapes into a reportError call on the service.
 */
#include "taskdispatch.h"

#include <exception>

#include "backgroundtaskcallback.h"
#include "benchmarkexception.h"
#include "errorkeys.h"
#include "exceptiontext.h"
#include "executor.h"
#include "format.h"
#include "log.h"

namespace {

// What the worker runs for one dispatched task. Holds the task's own copy of
// its arguments; only the name is ever logged.
struct TaskClosure {
    std::string name;
    std::function<void()> task;
    BackgroundTaskCallback* service;

    void operator()() const {
        if (!name.empty()) {
            qel::log::write(qel::log::eInfo, qel::format("Executing %s") % name);
        }
        try {
            task();
        } catch (const BenchmarkException& e) {
            // Errors that ErrorKeys counts as user mistakes are logged only at info level; all
            // others are logged at error level.
            const auto level = ErrorKeys::isUserMistake(e.key) ? qel::log::eInfo : qel::log::eError;
            qel::log::write(level, qel::format("error: %s: %s") % e.key % e.what());
            service->reportError(e);
        } catch (const std::exception& e) {
            const std::string text = exceptionText(e);
            qel::log::write(qel::log::eError, qel::format("error: %s: %s") % ErrorKeys::InternalError % text);
            // Any standard exception that is not a BenchmarkException is reported as a fatal error
            // under the InternalError key, carrying the exception's text.
            service->reportError(FatalBenchmarkException(ErrorKeys::InternalError, text));
        }
    }
};

}  // namespace

void runInBackground(Executor& worker, BackgroundTaskCallback* service, const std::string& name,
                     const std::function<void()>& task) {
    if (!name.empty()) {
        qel::log::write(qel::log::eInfo, qel::format("Dispatching %s") % name);
    }
    // The closure keeps its own copies of name and task, so the caller's arguments need not
    // outlive this call.
    worker.post(TaskClosure{name, task, service});
}
