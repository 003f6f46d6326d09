#pragma once

#include <functional>
#include <string>

class BackgroundTaskCallback;
class Executor;

// Queues a task on the worker. A non-empty name is logged when queued and
// when the task starts; only the name, because tasks carry passwords. A
// BenchmarkException escaping the task is logged and passed to the service's
// reportError; any other standard exception becomes a fatal "InternalError".
// Either way the worker goes on with the next task.
void runInBackground(Executor& worker, BackgroundTaskCallback* service, const std::string& name,
                     const std::function<void()>& task);
