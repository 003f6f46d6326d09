/*
 * Exercises TestRunner's handling of an engine loaded from a plug-in library. loadTest resolves
 * the descriptor's preload libraries inside the given engine directory and makes the engine
 * through the named factory. It then hands the engine the graphics context and descriptor and
 * calls init. run runs the engine, reads its result and deletes it; cancel and dropTest reach or
 * delete whatever engine is loaded. A scripted engine, driven by the descriptor's raw_config JSON,
 * records each call in enginejournal, which the tests drain with take() to check the exact call
 * order. LogCapture collects the runner's warnings and errors. The cases cover refused and failing
 * loads, broken or misnamed results, thrown exceptions, cancelling from another thread and
 * rendering into a real EGL context.
 */
#include "testrunner.h"

#include <Poco/TemporaryFile.h>
#include <Poco/Thread.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "benchmarkexception.h"
#include "displaytest.h"
#include "eglgraphicscontext.h"
#include "enginejournal.h"
#include "error.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The build sets this directory, which holds libscripted_engine.so and the other test engines.
// Library names in descriptors get a "lib" prefix and a ".so" suffix inside it, so
// "missing_engine" becomes libmissing_engine.so.
const std::string engineDir = TEST_ENGINE_DIR;

// A descriptor for the scripted engine; `script` is its raw_config.
tfw::Descriptor scripted(const std::string& script = "{}",
                         const std::vector<std::string>& libraries = {"scripted_engine"},
                         const std::string& factory = "scripted") {
    tfw::Descriptor descriptor;
    // Failure results are expected to carry this id as both test_id and result_id.
    descriptor.test_id = "runner_test";
    descriptor.factory_method = factory;
    descriptor.preload_libs = libraries;
    descriptor.raw_config.parse(script.c_str(), qel::throwOnError);
    return descriptor;
}

// A JSON text for a script member.
std::string quoted(const std::string& text) {
    // Serialising a string member yields a quoted, escaped JSON string literal. This lets a whole
    // result JSON, or a broken one, be embedded as the value of run_result or init_result.
    qel::JsonValue value;
    value["t"] = text.c_str();
    std::string json;
    value["t"].toString(json, true);
    return json;
}

// Runs the call on a thread the service's executor would use.
void onWorker(const std::function<void()>& call) {
    // join() returns only after the call finishes, so variables the lambda writes by reference are
    // set before the caller reads them.
    Poco::Thread worker;
    worker.startFunc(call);
    worker.join();
}

void expectFirstResult(const TestRunner& constRunner, tfw::Result::Status status, const std::string& error) {
    // Reads the group through a non-const reference. Only the front result's status and error
    // string are checked.
    TestRunner& runner = const_cast<TestRunner&>(constRunner);
    const tfw::ResultGroup group = runner.getResult();
    ASSERT_FALSE(group.results.empty());
    EXPECT_EQ(status, group.results.front().status);
    EXPECT_EQ(error, group.results.front().error_string);
}

void expectNoTestLoaded(TestRunner& runner) {
    // Running with no engine loaded throws a BenchmarkException keyed STATUS_CANNOT_CREATE_TEST.
    // FAIL() here ends only this helper, not the calling test.
    try {
        runner.run();
        FAIL() << "run without an engine must throw";
    } catch (const BenchmarkException& e) {
        EXPECT_EQ("STATUS_CANNOT_CREATE_TEST", e.key);
        EXPECT_STREQ("No test is loaded.", e.what());
    }
}

class TestRunnerTest : public testing::Test {
protected:
    // The journal is drained on both sides so that entries from an earlier test, such as a
    // destroyed from a runner's end, never leak into another test's expectations.
    void SetUp() override { enginejournal::take(); }
    void TearDown() override { enginejournal::take(); }
};

TEST_F(TestRunnerTest, LoadsRunsAndDeletesTheEngineInOrder) {
    TestRunner runner;
    EXPECT_TRUE(runner.getResult().results.empty());
    // With nothing loaded, cancel makes no engine call, as the journal below confirms.
    runner.cancel();  // nothing loaded: nothing to reach

    LogCapture log;
    Poco::Thread::Priority priorityAfterRun = Poco::Thread::PRIO_LOWEST;
    // Load and run happen on a separate thread, so the priority change made during run can be read
    // back from that same thread.
    onWorker([&] {
        runner.loadTest(engineDir, scripted(), nullptr);
        const tfw::ResultGroup loaded = runner.getResult();
        ASSERT_EQ(1u, loaded.results.size());
        const tfw::Result& result = loaded.results.front();
        EXPECT_EQ(3, result.version);
        EXPECT_EQ("1.0.0", result.benchmark_version);
        EXPECT_EQ("runner_test", result.test_id);
        EXPECT_EQ("runner_test", result.result_id);
        EXPECT_EQ(tfw::Result::OK, result.status);
        EXPECT_EQ("", result.error_string);
        // With a null context the engine gets setGraphicsContext(null); then it receives the
        // descriptor and init, in that order.
        EXPECT_THAT(enginejournal::take(),
                    ElementsAre("scripted:factory", "scripted:setGraphicsContext(null)",
                                "scripted:setDescriptor", "scripted:init"));

        runner.run();
        // The engine ran at highest priority (see the journal), yet the thread is back at normal
        // once run returns.
        priorityAfterRun = Poco::Thread::current()->getPriority();
    });
    EXPECT_EQ(Poco::Thread::PRIO_NORMAL, priorityAfterRun);
    // run reads the engine's result and deletes the engine in the same call.
    EXPECT_THAT(enginejournal::take(), ElementsAre("scripted:run", "scripted:priority highest",
                                                   "scripted:getResult", "scripted:destroyed"));
    const tfw::ResultGroup ran = runner.getResult();
    // The runner adds an engine= flag naming the engine that produced the result.
    EXPECT_THAT(ran.flags, testing::Contains("engine=scripted"));
    expectFirstResult(runner, tfw::Result::OK, "");
    EXPECT_EQ(1, ran.results.front().score);
    EXPECT_EQ("", log.text());

    // The engine is gone: a second run has nothing to run, and cancel nothing to reach.
    expectNoTestLoaded(runner);
    runner.cancel();
    EXPECT_THAT(enginejournal::take(), IsEmpty());
    EXPECT_EQ(1, runner.getResult().results.front().score);
}

TEST_F(TestRunnerTest, AFailedLoadIsAFailedResultAndLeavesNoEngine) {
    const std::string missing = engineDir + "/libmissing_engine.so";
    struct Case {
        const char* name;
        tfw::Descriptor descriptor;
        std::string log;
    };
    // Each case fails before an engine exists, with the warning given, or none when the factory
    // returns null. The checks on library and factory names happen before anything is loaded.
    const Case cases[] = {
        {"no libraries", scripted("{}", {}), "[WARN ]: Cannot create test factory.\n"},
        // The library after the missing one would have the factory.
        {"missing library", scripted("{}", {"missing_engine", "scripted_engine"}),
         "[WARN ]: Cannot load library: " + missing + " (Cannot load library)\n"},
        {"no factory", scripted("{}", {"scripted_engine"}, "absent"),
         "[WARN ]: Cannot create test factory.\n"},
        {"null factory", scripted("{}", {"scripted_engine"}, "null"), ""},
        // Descriptors name plain libraries and factories, never paths.
        {"library path", scripted("{}", {"../test_engines/scripted_engine"}),
         "[WARN ]: Refused test library name.\n"},
        {"empty library name", scripted("{}", {"scripted_engine", ""}),
         "[WARN ]: Refused test library name.\n"},
        {"library name with a dot", scripted("{}", {"scripted_engine.so"}),
         "[WARN ]: Refused test library name.\n"},
        {"factory with a space", scripted("{}", {"scripted_engine"}, "scripted x"),
         "[WARN ]: Refused test factory name.\n"},
        {"empty factory", scripted("{}", {"scripted_engine"}, ""), "[WARN ]: Refused test factory name.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRunner runner;
        LogCapture log;
        // A failed load does not throw. It leaves one FAILED result keyed
        // STATUS_CANNOT_CREATE_TEST, under the descriptor's id, and makes no engine call.
        runner.loadTest(engineDir, c.descriptor, nullptr);
        EXPECT_EQ(c.log, log.text());
        ASSERT_EQ(1u, runner.getResult().results.size());
        expectFirstResult(runner, tfw::Result::FAILED, "STATUS_CANNOT_CREATE_TEST");
        EXPECT_EQ("runner_test", runner.getResult().results.front().result_id);
        EXPECT_THAT(enginejournal::take(), IsEmpty());
        expectNoTestLoaded(runner);
    }
}

TEST_F(TestRunnerTest, ThePluginDirectoryIsCanonicalAndLibrariesStayInside) {
    Poco::TemporaryFile scratch;
    scratch.createDirectories();
    // Canonical, so the expected log paths match the canonical paths the runner reports.
    const std::filesystem::path dir = std::filesystem::canonical(scratch.path());
    std::filesystem::copy_file(engineDir + "/libscripted_engine.so", dir / "libcopied.so");
    // libinside links to a copy inside the directory; liboutside links to a library outside it.
    // Both look like plain names in the descriptor.
    std::filesystem::create_symlink(dir / "libcopied.so", dir / "libinside.so");
    std::filesystem::create_symlink(engineDir + "/libscripted_engine.so", dir / "liboutside.so");
    std::filesystem::create_directory(dir / "sub");

    // A link that stays in the directory is followed; the path given may wind.
    TestRunner runner;
    LogCapture log;
    // The directory is given with "sub/.." and a trailing slash, yet it still resolves, and the
    // inside link is followed.
    runner.loadTest((dir / "sub" / "..").string() + "/", scripted("{}", {"inside"}), nullptr);
    EXPECT_EQ("", log.text());
    expectFirstResult(runner, tfw::Result::OK, "");
    EXPECT_THAT(enginejournal::take(), testing::Contains("scripted:factory"));
    // Dropping the engine and draining the journal keep the next load's checks separate.
    runner.dropTest();
    enginejournal::take();

    // The outside link is refused after it is resolved, so the load fails without any engine call.
    runner.loadTest(dir.string(), scripted("{}", {"outside"}), nullptr);
    EXPECT_THAT(log.text(), HasSubstr("[WARN ]: Refused library outside the plug-in directory: " +
                                      (dir / "liboutside.so").string() + "\n"));
    expectFirstResult(runner, tfw::Result::FAILED, "STATUS_CANNOT_CREATE_TEST");
    EXPECT_THAT(enginejournal::take(), IsEmpty());

    // A missing library is named by its canonical path.
    LogCapture missing;
    // The warning names the canonical library path, with no "sub/..".
    runner.loadTest((dir / "sub" / "..").string(), scripted("{}", {"missing"}), nullptr);
    EXPECT_EQ(
        "[WARN ]: Cannot load library: " + (dir / "libmissing.so").string() + " (Cannot load library)\n",
        missing.text());
}

TEST_F(TestRunnerTest, TheLaterOfTwoLibrariesWithTheFactoryWins) {
    struct Case {
        std::vector<std::string> libraries;
        std::string engine;
    };
    // Both libraries provide the factory. The engine comes from whichever library is listed last,
    // so swapping the order swaps the engine.
    for (const Case& c : {Case{{"scripted_engine", "scripted_twin"}, "twin"},
                          Case{{"scripted_twin", "scripted_engine"}, "scripted"}}) {
        SCOPED_TRACE(c.engine);
        TestRunner runner;
        runner.loadTest(engineDir, scripted("{}", c.libraries), nullptr);
        runner.run();
        EXPECT_THAT(runner.getResult().flags, testing::Contains("engine=" + c.engine));
        const std::vector<std::string> journal = enginejournal::take();
        ASSERT_FALSE(journal.empty());
        // The first and last journal entries show that one engine was both made and destroyed.
        EXPECT_EQ(c.engine + ":factory", journal.front());
        EXPECT_EQ(c.engine + ":destroyed", journal.back());
    }
}

// What the runner keeps when the engine's own result is read: after a failed
// init that was not cancelled, and after a run.
TEST_F(TestRunnerTest, TheEngineResultIsReadAndABrokenOneIsAFailure) {
    // The result keeps the test id but has its own result_id, so the check on resultId shows
    // whether the engine's result was kept or replaced.
    tfw::Result failed;
    failed.test_id = "runner_test";
    failed.result_id = "runner_test_sub";
    failed.status = tfw::Result::FAILED;
    failed.error_string = "no shaders";
    tfw::ResultGroup engineGroup;
    engineGroup.addResult(failed);
    std::string failedGroup;
    engineGroup.toJson().toString(failedGroup, true);
    struct Case {
        const char* name;
        bool run;
        std::string result;
        tfw::Result::Status status;
        std::string error;
        std::string resultId;
        bool warns;
    };
    // A parseable group from the engine is kept, with its own result_id and error. Unparseable
    // text, the wrong shape or an empty results list becomes one FAILED "Invalid test result"
    // under the descriptor's id, with exactly one warning line.
    const Case cases[] = {
        {"engine's failure", false, failedGroup, tfw::Result::FAILED, "no shaders", "runner_test_sub", false},
        {"engine's result after run", true, failedGroup, tfw::Result::FAILED, "no shaders", "runner_test_sub",
         false},
        {"unparseable after init", false, "{results: oops", tfw::Result::FAILED, "Invalid test result",
         "runner_test", true},
        {"unparseable after run", true, "", tfw::Result::FAILED, "Invalid test result", "runner_test", true},
        {"invalid after init", false, R"({"results":"none"})", tfw::Result::FAILED, "Invalid test result",
         "runner_test", true},
        {"invalid after run", true, "[]", tfw::Result::FAILED, "Invalid test result", "runner_test", true},
        {"no results after run", true, R"({"configuration":"","results":[]})", tfw::Result::FAILED,
         "Invalid test result", "runner_test", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run cases set run_result. Init cases make init return false and set init_result, which
        // the runner then reads.
        const std::string script = c.run ? "{\"run_result\":" + quoted(c.result) + "}"
                                         : "{\"init\":false,\"init_result\":" + quoted(c.result) + "}";
        TestRunner runner;
        LogCapture log;
        runner.loadTest(engineDir, scripted(script), nullptr);
        if (c.run) {
            runner.run();
        }
        const tfw::ResultGroup group = runner.getResult();
        ASSERT_EQ(1u, group.results.size());
        EXPECT_EQ(c.status, group.results.front().status);
        EXPECT_EQ(c.error, group.results.front().error_string);
        EXPECT_EQ(c.resultId, group.results.front().result_id);
        if (c.warns) {
            EXPECT_THAT(log.text(), StartsWith("[WARN ]: Invalid test result: "));
            EXPECT_EQ(1, std::count(log.text().begin(), log.text().end(), '\n')) << log.text();
        } else {
            EXPECT_EQ("", log.text());
        }
        const std::vector<std::string> journal = enginejournal::take();
        // After a run the engine is destroyed. After a failed init that was not cancelled, the
        // runner checks isCancelled, reads the result and stops there, with no destroy call.
        if (c.run) {
            EXPECT_THAT(journal, testing::Contains("scripted:destroyed"));
        } else {
            EXPECT_THAT(journal, ElementsAre("scripted:factory", "scripted:setGraphicsContext(null)",
                                             "scripted:setDescriptor", "scripted:init",
                                             "scripted:isCancelled", "scripted:getResult"));
        }
    }
}

// An engine that throws while it is made or initialised fails its test with
// the exception's text, as one that throws in its run does; a result that
// names another test is a failure of the loaded one, and nothing of it is
// kept.
TEST_F(TestRunnerTest, AThrowingOrMisnamingEngineFailsItsOwnTest) {
    tfw::Result other;
    other.test_id = "other_test";
    other.result_id = "other_test";
    other.score = 99;
    tfw::ResultGroup otherGroup;
    otherGroup.addResult(other);
    std::string otherJson;
    otherGroup.toJson().toString(otherJson, true);
    // The serialised group names other_test, so any runner_test expectation below shows that the
    // runner replaced it.
    const std::string otherText = otherJson;
    struct Case {
        const char* name;
        tfw::Descriptor descriptor;
        bool run;
        std::string error;
        std::string log;
    };
    // Factory and init exceptions put the exception's text into the result. A result naming
    // another test is refused with a fixed message, whether it arrives after init or after a run.
    const Case cases[] = {
        {"factory throws", scripted("{}", {"scripted_engine"}, "throwing"), false, "the factory threw",
         "[ERROR]: Test has thrown exception: the factory threw\n"},
        {"init throws", scripted(R"({"throw_in_init":"init broke"})"), false, "init broke",
         "[ERROR]: Test has thrown exception: init broke\n"},
        {"another test after init", scripted("{\"init\":false,\"init_result\":" + quoted(otherText) + "}"), false,
         "The engine reported another test", "[WARN ]: Result of another test refused: runner_test\n"},
        {"another test after run", scripted("{\"run_result\":" + quoted(otherText) + "}"), true,
         "The engine reported another test", "[WARN ]: Result of another test refused: runner_test\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRunner runner;
        LogCapture log;
        runner.loadTest(engineDir, c.descriptor, nullptr);
        if (c.run) {
            runner.run();
        }
        EXPECT_EQ(c.log, log.text());
        ASSERT_EQ(1u, runner.getResult().results.size());
        expectFirstResult(runner, tfw::Result::FAILED, c.error);
        // Both ids are reset to the loaded test, and nothing of the other test's result, such as
        // its score of 99, survives.
        EXPECT_EQ("runner_test", runner.getResult().results.front().test_id);
        EXPECT_EQ("runner_test", runner.getResult().results.front().result_id);
        const std::vector<std::string> journal = enginejournal::take();
        if (c.name != std::string("another test after init")) {
            // A throwing factory leaves no engine to destroy, so its journal ends at the factory
            // call. The other checked cases end with the engine destroyed and none loaded.
            EXPECT_EQ(journal.back(), c.name == std::string("factory throws") ? "scripted:factory"
                                                                               : "scripted:destroyed");
            expectNoTestLoaded(runner);
        }
    }
}

TEST_F(TestRunnerTest, InitFalseWhenCancelledKeepsTheDefaultResult) {
    TestRunner runner;
    LogCapture log;
    // With the engine reporting itself cancelled, the runner never reads init_result, so the
    // unparseable text causes no warning and the default OK result stays.
    runner.loadTest(engineDir,
                    scripted(R"({"init":false,"report_cancelled":true,"init_result":"{not json"})"), nullptr);
    EXPECT_EQ("", log.text());
    ASSERT_EQ(1u, runner.getResult().results.size());
    expectFirstResult(runner, tfw::Result::OK, "");
    EXPECT_THAT(enginejournal::take(),
                ElementsAre("scripted:factory", "scripted:setGraphicsContext(null)", "scripted:setDescriptor",
                            "scripted:init", "scripted:isCancelled"));
}

TEST_F(TestRunnerTest, AThrowingRunIsAFailureAndTheEngineIsDeleted) {
    TestRunner runner;
    LogCapture log;
    Poco::Thread::Priority priorityAfterRun = Poco::Thread::PRIO_LOWEST;
    onWorker([&] {
        // Unlike an init exception, a run exception is logged with its text, but the result
        // carries only a fixed error string.
        runner.loadTest(engineDir, scripted(R"({"throw_in_run":"shader compiler crashed"})"), nullptr);
        runner.run();
        priorityAfterRun = Poco::Thread::current()->getPriority();
    });
    // Priority is restored even though run threw.
    EXPECT_EQ(Poco::Thread::PRIO_NORMAL, priorityAfterRun);
    EXPECT_EQ("[ERROR]: Test has thrown exception: shader compiler crashed\n", log.text());
    expectFirstResult(runner, tfw::Result::FAILED, "Test has thrown exception.");
    EXPECT_EQ("runner_test", runner.getResult().results.front().result_id);
    EXPECT_THAT(enginejournal::take(), testing::Contains("scripted:destroyed"));
    expectNoTestLoaded(runner);
}

// An exception that is not one the runner handles (here an int) leaves run uncaught, yet the
// priority is still restored.
TEST_F(TestRunnerTest, AnExceptionOfAnotherKindPassesAndTheEngineStays) {
    TestRunner runner;
    bool thrown = false;
    Poco::Thread::Priority priorityAfterRun = Poco::Thread::PRIO_LOWEST;
    onWorker([&] {
        runner.loadTest(engineDir, scripted(R"({"throw_other_in_run":true})"), nullptr);
        try {
            runner.run();
        } catch (int) {
            thrown = true;
        }
        priorityAfterRun = Poco::Thread::current()->getPriority();
    });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(Poco::Thread::PRIO_NORMAL, priorityAfterRun);
    // The engine survives, so cancel still reaches it, and the next load destroys it.
    EXPECT_THAT(enginejournal::take(), testing::Not(testing::Contains("scripted:destroyed")));
    runner.cancel();
    EXPECT_THAT(enginejournal::take(), ElementsAre("scripted:cancel"));
    // The next load replaces it.
    runner.loadTest(engineDir, scripted(), nullptr);
    // IsSupersetOf checks only that both calls happened, not their order.
    EXPECT_THAT(enginejournal::take(), testing::IsSupersetOf({"scripted:destroyed", "scripted:factory"}));
}

TEST_F(TestRunnerTest, CancelFromAnotherThreadReachesTheEngineDuringInitAndRun) {
    {
        SCOPED_TRACE("during init");
        TestRunner runner;
        Poco::Thread worker;
        worker.startFunc(
            [&] { runner.loadTest(engineDir, scripted(R"({"wait_for_cancel":"init"})"), nullptr); });
        // Waits until the engine blocks in init, so the cancel is sure to land while init is still
        // running.
        ASSERT_TRUE(enginejournal::waitFor("scripted:waiting", 10000));
        runner.cancel();
        worker.join();
        // A cancel during init ends with isCancelled and no getResult, so the runner keeps its
        // default result.
        EXPECT_THAT(
            enginejournal::take(),
            ElementsAre("scripted:factory", "scripted:setGraphicsContext(null)", "scripted:setDescriptor",
                        "scripted:init", "scripted:waiting", "scripted:cancel", "scripted:isCancelled"));
        // The session learns of the stop from its own request.
        expectFirstResult(runner, tfw::Result::OK, "");
    }
    {
        SCOPED_TRACE("during run");
        TestRunner runner;
        Poco::Thread worker;
        worker.startFunc([&] {
            runner.loadTest(engineDir, scripted(R"({"wait_for_cancel":"run"})"), nullptr);
            runner.run();
        });
        ASSERT_TRUE(enginejournal::waitFor("scripted:waiting", 10000));
        runner.cancel();
        worker.join();
        const std::vector<std::string> journal = enginejournal::take();
        // Entries before "waiting" come from load and run, and other tests already check those, so
        // only the tail is compared.
        const auto waiting = std::find(journal.begin(), journal.end(), "scripted:waiting");
        ASSERT_NE(journal.end(), waiting);
        EXPECT_THAT(
            std::vector<std::string>(waiting, journal.end()),
            ElementsAre("scripted:waiting", "scripted:cancel", "scripted:getResult", "scripted:destroyed"));
        expectFirstResult(runner, tfw::Result::OK, "");
    }
}

TEST_F(TestRunnerTest, DropDeletesALoadedEngineAndKeepsTheResult) {
    TestRunner runner;
    // Dropping with nothing loaded makes no engine call.
    runner.dropTest();  // nothing loaded
    runner.loadTest(engineDir, scripted(), nullptr);
    enginejournal::take();
    runner.dropTest();
    EXPECT_THAT(enginejournal::take(), ElementsAre("scripted:destroyed"));
    expectFirstResult(runner, tfw::Result::OK, "");
    // After the drop, cancel and a second drop make no engine calls either.
    runner.cancel();
    runner.dropTest();
    EXPECT_THAT(enginejournal::take(), IsEmpty());
    expectNoTestLoaded(runner);

    // Without a drop the next load and the runner's end delete the engine.
    runner.loadTest(engineDir, scripted(), nullptr);
    runner.loadTest(engineDir, scripted("{}", {"scripted_twin"}), nullptr);
    // Loading over a loaded engine destroys the old one before the new factory is called.
    EXPECT_THAT(enginejournal::take(),
                ElementsAre("scripted:factory", "scripted:setGraphicsContext(null)", "scripted:setDescriptor",
                            "scripted:init", "scripted:destroyed", "twin:factory",
                            "twin:setGraphicsContext(null)", "twin:setDescriptor", "twin:init"));
    {
        // The runner's destructor deletes a loaded engine, as the destroyed entry after this scope
        // shows.
        TestRunner ending;
        ending.loadTest(engineDir, scripted(), nullptr);
        enginejournal::take();
    }
    EXPECT_THAT(enginejournal::take(), ElementsAre("scripted:destroyed"));
}

// The session's arrangement: the context is made and released on one thread
// and the engine renders into it on the worker.
TEST_F(TestRunnerTest, TheEngineRendersIntoAnEglContextOnTheWorker) {
    // Skips the test when no display is available.
    REQUIRE_DISPLAY();
    LogCapture log;
    EGLGraphicsContext context(GraphicsConfig{8, 8, 8, -1, 24, -1, -1, false});
    context.setVersion(3, 3);
    context.setDesktopGL(GraphicsContext::FLAG_CORE_PROFILE);
    // The 40x30 pbuffer is what the engine later reports as its viewport.
    ASSERT_TRUE(context.initWithPbuffer(40, 30)) << log.text();
    // The context is released from this thread so the worker can make it current for the engine.
    ASSERT_TRUE(context.detachThread());

    TestRunner runner;
    onWorker([&] {
        runner.loadTest(engineDir, scripted(), &context);
        runner.run();
    });
    const tfw::ResultGroup group = runner.getResult();
    // These flags come from the engine rendering into the context on the worker: the pbuffer's
    // size and the core profile set above.
    EXPECT_THAT(group.flags, testing::IsSupersetOf({"pixel=255,0,255,255", "viewport=40x30", "context type=1",
                                                    "core profile=1"}));
    ASSERT_EQ(1u, group.results.size());
    EXPECT_THAT(group.results.front().gfx_result.graphics_version, HasSubstr("Core Profile"));
    // The context is made current here again before it is destroyed on this thread.
    EXPECT_TRUE(context.makeCurrent());
    context.destroy();
}

}  // namespace
