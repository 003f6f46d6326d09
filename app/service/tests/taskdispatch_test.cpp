/*
 * Tests runInBackground over an Executor. It checks which log lines a named or unnamed task
 * produces when queued and when run, and how each escaping exception is logged and turned into a
 * reported BenchmarkException with a key and a fatal flag. It also checks that the worker keeps
 * running tasks after a failure. A last test checks that BenchmarkException::clone keeps the fatal
 * subclass.
 */
#include "taskdispatch.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <Poco/File.h>
#include <gtest/gtest.h>

#include "benchmarkexception.h"
#include "executor.h"
#include "support/logcapture.h"
#include "support/taskrecorder.h"

namespace {

using Lines = std::vector<std::string>;

// Members are destroyed in reverse order, so the worker goes first and the log capture last. The
// capturing logger therefore stays installed while any task can still log.
class TaskDispatchTest : public testing::Test {
protected:
    // Runs the tasks dispatched so far and ends the worker.
    void finish() { worker.stop(); }

    LogCapture log;
    TaskRecorder service;
    Executor worker;
};

TEST_F(TaskDispatchTest, LogsTheTaskNameOnlyWhenQueuedAndWhenStarted) {
    const std::string user = "ann";
    const std::string password = "s3cret-pw";
    std::string seen;
    worker.start();
    // The task captures the credentials, yet the expected log holds only the task name, so nothing
    // a task captures reaches these lines.
    runInBackground(worker, &service, "login", [user, password, &seen] { seen = user + ":" + password; });
    // A task with an empty name adds no log line, so the expected log has exactly the two lines of
    // the login task.
    runInBackground(worker, &service, "", [] {});
    finish();

    EXPECT_EQ("ann:s3cret-pw", seen);
    EXPECT_EQ((Lines{"[INFO ]: Dispatching login", "[INFO ]: Executing login"}), log.lines());
    // A task that returns normally reports nothing to the service callback.
    EXPECT_TRUE(service.events().empty());
}

TEST_F(TaskDispatchTest, EscapingExceptionsAreLoggedReportedAndTheWorkerGoesOn) {
    struct Case {
        std::function<void()> task;
        std::string line;
        std::string key;
        std::string message;
        bool fatal;
    };
    // Each case gives the thrown exception, its log line, and the key, message and fatal flag of
    // the reported error. BenchmarkException keeps its key and is not fatal, and
    // FatalBenchmarkException is fatal. Any other exception becomes a fatal InternalError whose
    // message is its what() text. The last four keys are logged at INFO rather than ERROR.
    const std::vector<Case> cases = {
        {[] { throw BenchmarkException("NetworkError", "no route to host"); },
         "[ERROR]: error: NetworkError: no route to host", "NetworkError", "no route to host", false},
        {[] { throw FatalBenchmarkException("SyncErrorDialog", "index unreadable"); },
         "[ERROR]: error: SyncErrorDialog: index unreadable", "SyncErrorDialog", "index unreadable", true},
        {[] { throw std::runtime_error("basic_string::substr"); },
         "[ERROR]: error: InternalError: basic_string::substr", "InternalError", "basic_string::substr",
         true},
        {[] { throw std::bad_alloc(); }, "[ERROR]: error: InternalError: std::bad_alloc", "InternalError",
         "std::bad_alloc", true},
        // A folder that cannot be made is named, not only the kind of failure.
        {[] { Poco::File("/dev/null/sub").createDirectories(); },
         "[ERROR]: error: InternalError: Cannot open file: not a directory: /dev/null/sub", "InternalError",
         "Cannot open file: not a directory: /dev/null/sub", true},
        // The user's own mistakes are no faults of the program.
        {[] { throw BenchmarkException("InvalidCredentials", "Wrong password"); },
         "[INFO ]: error: InvalidCredentials: Wrong password", "InvalidCredentials", "Wrong password", false},
        {[] { throw BenchmarkException("UsernameTakenDialog", "taken"); },
         "[INFO ]: error: UsernameTakenDialog: taken", "UsernameTakenDialog", "taken", false},
        {[] { throw BenchmarkException("EmailTakenDialog", "taken"); },
         "[INFO ]: error: EmailTakenDialog: taken", "EmailTakenDialog", "taken", false},
        {[] { throw BenchmarkException("InvalidEmailDialog", "no at sign"); },
         "[INFO ]: error: InvalidEmailDialog: no at sign", "InvalidEmailDialog", "no at sign", false},
    };
    bool lastRan = false;
    worker.start();
    for (const Case& c : cases) {
        // Unnamed tasks log nothing of their own, only their failure.
        runInBackground(worker, &service, "", c.task);
    }
    // This last task runs only if the worker survived every earlier failure.
    runInBackground(worker, &service, "", [&lastRan] { lastRan = true; });
    finish();

    EXPECT_TRUE(lastRan);
    const Lines lines = log.lines();
    const auto errors = service.errors();
    // ASSERT rather than EXPECT, since the loop below indexes both lists by case.
    ASSERT_EQ(cases.size(), lines.size());
    ASSERT_EQ(cases.size(), errors.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(cases[i].line, lines[i]);
        EXPECT_EQ(cases[i].key, errors[i]->key);
        EXPECT_STREQ(cases[i].message.c_str(), errors[i]->what());
        EXPECT_EQ(cases[i].fatal, errors[i]->isFatal());
    }
}

TEST_F(TaskDispatchTest, NamedFailingTaskLogsItsNameThenTheError) {
    worker.start();
    runInBackground(worker, &service, "initialize", [] { throw std::runtime_error("disk full"); });
    finish();
    EXPECT_EQ((Lines{"[INFO ]: Dispatching initialize", "[INFO ]: Executing initialize",
                     "[ERROR]: error: InternalError: disk full"}),
              log.lines());
    // The dispatch and execution lines go only to the log; the service sees just the error report.
    EXPECT_EQ((std::vector<std::string>{"reportError InternalError"}), service.events());
}

TEST(BenchmarkExceptionTest, CloneKeepsTheClassThroughABaseReference) {
    const FatalBenchmarkException fatal("InternalError", "lost");
    const BenchmarkException& asBase = fatal;
    // clone returns a new heap object that the unique_ptr takes over, so the copy is checked
    // through a base pointer.
    std::unique_ptr<BenchmarkException> copy(asBase.clone());
    EXPECT_TRUE(copy->isFatal());
    EXPECT_NE(nullptr, dynamic_cast<FatalBenchmarkException*>(copy.get()));
    EXPECT_EQ("InternalError", copy->key);
    EXPECT_STREQ("lost", copy->what());

    std::unique_ptr<BenchmarkException> plain(BenchmarkException("NetworkError", "down").clone());
    EXPECT_FALSE(plain->isFatal());
    EXPECT_EQ("NetworkError", plain->key);
    EXPECT_STREQ("down", plain->what());
}

}  // namespace
