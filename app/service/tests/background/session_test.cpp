/*
 * Plays whole benchmark sessions through BackgroundTasks. script() gives the store a descriptor
 * per test, startWith selects exactly those tests, runTests starts the session, and SessionPlayer
 * plays the user interface's side (contexts, loads and runs) while the recorder collects events,
 * errors and descriptors. Scripted engines write entries to enginejournal, which SetUp and
 * TearDown drain so that no entries carry over between tests; stopWhen times requestStop on those
 * entries from another thread. The checks read back the stored session and groups as "test_id
 * status error", with 0 for a result that ran, 2 for a cancelled one and 3 for a failed one.
 */
#include <Poco/File.h>
#include <Poco/Timestamp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../../../frameworks/systeminfo/tests/glprobesupport.h"
#include "backgroundfixture.h"
#include "backgroundtasksprivate.h"
#include "databasekey.h"
#include "enginejournal.h"
#include "error.h"
#include "json/jsonvalue.h"
#include "support/logcapture.h"
#include "unavailablegraphicscontext.h"

namespace bgtest {
namespace {

using testing::Contains;
using testing::Ge;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class SessionTest : public BackgroundFixture {
protected:
    // take() empties the journal, so each test sees only its own engines' entries.
    void SetUp() override { enginejournal::take(); }
    void TearDown() override { enginejournal::take(); }

    void script(const std::string& testId, const std::string& rawConfig = "{}",
                const std::string& library = "scripted_engine") {
        // The fields go in declaration order (library, rawConfig, missing), so factory stays
        // "scripted".
        store().scripts[testId] = ScriptedStore::Script{library, rawConfig, false};
    }

    // Starts, then selects exactly these tests.
    void startWith(const Strings& selected) {
        start();
        // All four groups are cleared first, so only the listed tests stay selected.
        for (const char* group : {"group_high_level", "group_low_level", "group_special", "group_battery"}) {
            tasks().setGroupSelection(group, false);
        }
        for (const std::string& id : selected) {
            tasks().setTestSelection(id, true);
        }
        // Start-up events are dropped, so checks begin with the session's first event.
        recorder.clear();
    }

    Session onlySession() {
        const std::vector<Session> sessions = store().getSessions();
        // EXPECT rather than ASSERT: with no session a default one is returned and the caller's
        // checks go on.
        EXPECT_EQ(1u, sessions.size());
        return sessions.empty() ? Session() : sessions.front();
    }

    // The number of the test prepared last.
    unsigned lastTest() const { return recorder.tests().empty() ? 0 : recorder.tests().back(); }

    // Calls requestStop for the test prepared last from another thread once
    // the engine journal shows the entry, as the stop and skip buttons do
    // during a load or run.
    std::thread stopWhen(const std::string& entry) {
        // The entry is copied into the thread; the caller must join it before the fixture goes
        // away.
        return std::thread([this, entry] {
            // Waits up to 10 s for the entry; on timeout the failure is recorded and the stop is
            // still requested.
            EXPECT_TRUE(enginejournal::waitFor(entry, 10000)) << entry;
            tasks().requestStop(lastTest());
        });
    }
};

const Strings kThree = {"gl_alu2", "gl_driver2", "gl_fill2"};

TEST_F(SessionTest, TwoTestsWithTheEnginePlugInStoreAFinishedSession) {
    REQUIRE_DISPLAY();
    // The engines play 200 ms instead of their minute.
    struct PlayTime {
        // The third argument 1 overwrites any value already set; the destructor unsets it when the
        // test ends, even after a failed assertion.
        PlayTime() { setenv("VISTREL_PLAY_MS", "200", 1); }
        ~PlayTime() { unsetenv("VISTREL_PLAY_MS"); }
    } playTime;
    // This test loads the real engine plug-ins instead of the scripted ones.
    config.pluginPath = ENGINE_PLUGIN_DIR;
    startWith({"gl_alu2", "gl_driver2"});

    tasks().runTests(false);
    SessionPlayer player(tasks(), recorder);
    player.play();

    EXPECT_THAT(recorder.events(),
                ElementsAre("createContext gl_alu2", "testLoaded", "createContext gl_driver2", "testLoaded",
                            "sessionFinished", "showResults"));
    // The backend is destroyed first so the service no longer holds the results database while it
    // is read back.
    backend.reset();

    // Read back through a connection of its own: the file is encrypted.
    EXPECT_FALSE(isPlainDatabase(config.appDataPath + "/results.sqlite"));
    CommunityDataGateway reader(dbtest::testKey());
    reader.open(config.appDataPath);
    const std::vector<Session> sessions = reader.getSessions();
    ASSERT_EQ(1u, sessions.size());
    EXPECT_TRUE(sessions.front().isFinished());
    EXPECT_EQ("llvmpipe", sessions.front().getConfigurationName());
    EXPECT_THAT(storedResults(reader, sessions.front().getId()), ElementsAre("gl_alu2 0", "gl_driver2 0"));
    for (const tfw::ResultGroup& group : reader.getResultsForSession(sessions.front().getId())) {
        EXPECT_EQ("llvmpipe", group.configuration);
        EXPECT_GT(group.results.front().score, 0.0);
    }
}

// An outside reader (a backup, the sqlcipher tool) holds a read transaction
// on the results database while a test's result is stored.
TEST_F(SessionTest, AReaderHoldingTheDatabaseDelaysAResultWithoutLosingIt) {
    REQUIRE_DISPLAY();
    // The exact warning logged once when storing a result hits the lock and is tried again.
    const std::string retryLine = "[WARN ]: Result not stored, trying once more: database is locked";
    const struct {
        const char* name;
        int busyTimeoutMs;
        // When the reader lets go: after this long, or when the retry is
        // logged (0), or only after the session (-1).
        int releaseAfterMs;
        bool stored;
    } cases[] = {
        {"lets go within the busy timeout", DataGateway::defaultBusyTimeoutMs, 1000, true},
        {"holds past the busy timeout once", 300, 0, true},
        {"never lets go", 300, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh backend, since the previous case destroyed its own and removed
        // the database file.
        restart();
        script("gl_alu2");
        startWith({"gl_alu2"});
        store().setBusyTimeout(c.busyTimeoutMs);
        tasks().runTests(false);
        ASSERT_THAT(recorder.events(), ElementsAre("createContext gl_alu2"));

        // The reader opens the file with the test key; after BEGIN, the SELECT is what starts its
        // read transaction. The count of 1 shows the session row already exists.
        dbtest::Connection reader(config.appDataPath + "/results.sqlite");
        reader.exec("PRAGMA key = \"" + rawKeyText(dbtest::testKey()) + "\"");
        reader.exec("BEGIN");
        ASSERT_EQ("1", reader.value("SELECT count(*) FROM Sessions"));
        LogCapture log;
        const auto retried = [&log, &retryLine] {
            const Strings lines = log.lines();
            return std::find(lines.begin(), lines.end(), retryLine) != lines.end();
        };
        std::atomic<bool> sessionOver{false};
        std::thread release([&] {
            const auto started = std::chrono::steady_clock::now();
            for (;;) {
                const auto waited = std::chrono::steady_clock::now() - started;
                // A positive time releases after that long, 0 releases once the retry is logged
                // (or after 20 s at most), and -1 only when the session is over.
                if (c.releaseAfterMs > 0 && waited >= std::chrono::milliseconds(c.releaseAfterMs)) {
                    break;
                }
                if (c.releaseAfterMs == 0 && (retried() || waited > std::chrono::seconds(20))) {
                    break;
                }
                if (sessionOver) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // COMMIT ends the read transaction and frees the database.
            reader.exec("COMMIT");
        });
        SessionPlayer player(tasks(), recorder);
        std::string error;
        try {
            player.play();
        } catch (const BenchmarkException& e) {
            // A failed store surfaces from play() as a BenchmarkException, noted here as its key
            // plus "(fatal)".
            error = e.key + (e.isFatal() ? " (fatal)" : "");
        }
        // Lets the reader of the never-releasing case go, so join() can return.
        sessionOver = true;
        release.join();

        const Strings retries = log.lines();
        // Only the cases that hold past the busy timeout log the retry, and each logs it exactly
        // once.
        EXPECT_EQ(c.releaseAfterMs > 0 ? 0 : 1, std::count(retries.begin(), retries.end(), retryLine));
        const Session session = onlySession();
        if (c.stored) {
            EXPECT_EQ("", error);
            EXPECT_TRUE(session.isFinished());
            EXPECT_THAT(storedResults(store(), session.getId()), ElementsAre("gl_alu2 0"));
        } else {
            EXPECT_EQ("DatabaseError (fatal)", error);
            EXPECT_TRUE(storedResults(store(), session.getId()).empty());
        }
        recorder.clear();
        // The database file is removed so the next case starts with an empty store.
        backend.reset();
        Poco::File(config.appDataPath + "/results.sqlite").remove();
    }
}

TEST_F(SessionTest, SkipDuringTheFirstLoadStoresItCancelledAndGoesOn) {
    REQUIRE_DISPLAY();
    // gl_alu2's engine blocks in its init until cancelled, and gl_driver2 uses the other scripted
    // library.
    script("gl_alu2", R"({"wait_for_cancel": "init"})");
    script("gl_driver2", "{}", "scripted_twin");
    script("gl_fill2");
    startWith(kThree);

    tasks().runTests(false);
    SessionPlayer player(tasks(), recorder);
    std::thread skip = stopWhen("scripted:waiting");
    // Handles only gl_alu2's createContext; its load blocks until the stopping thread calls
    // requestStop.
    player.play(1);
    skip.join();
    // The load ends without a next test: the skip command's task prepares it.
    EXPECT_THAT(recorder.events(), ElementsAre("createContext gl_alu2"));

    // The skip command of the stopped test prepares the next one.
    tasks().skipTest(lastTest());
    EXPECT_THAT(recorder.events(), ElementsAre("createContext gl_alu2", "createContext gl_driver2"));
    // The stop was the first test's: the second loads and runs.
    player.play();
    EXPECT_THAT(recorder.events(),
                ElementsAre("createContext gl_alu2", "createContext gl_driver2", "testLoaded",
                            "createContext gl_fill2", "testLoaded", "sessionFinished", "showResults"));
    const Session session = onlySession();
    EXPECT_TRUE(session.isFinished());
    // The skipped test is stored with status 2 and the queue goes on with the others.
    EXPECT_THAT(storedResults(store(), session.getId()),
                ElementsAre("gl_alu2 2", "gl_driver2 0", "gl_fill2 0"));
    // A context is never left to the worker when the user interface deletes it.
    EXPECT_THAT(player.handBacksAtDeletion, ElementsAre(Ge(1), Ge(1), Ge(1)));
}

TEST_F(SessionTest, StopDuringTheSecondRunStoresItsResultAndEndsTheSession) {
    REQUIRE_DISPLAY();
    script("gl_alu2");
    // The engine's own result after the stop is what gets stored.
    script(
        "gl_driver2",
        engineScript(R"({"wait_for_cancel": "run"})", "run_result", "gl_driver2", tfw::Result::CANCELLED, 7),
        "scripted_twin");
    script("gl_fill2");
    startWith(kThree);

    tasks().runTests(false);
    SessionPlayer player(tasks(), recorder);
    std::thread stop = stopWhen("twin:waiting");
    player.play();
    stop.join();
    EXPECT_THAT(recorder.events(),
                ElementsAre("createContext gl_alu2", "testLoaded", "createContext gl_driver2", "testLoaded"));

    // After the stop no further context is asked for; finishSession ends the session.
    tasks().finishSession();
    EXPECT_THAT(recorder.events(),
                ElementsAre("createContext gl_alu2", "testLoaded", "createContext gl_driver2", "testLoaded",
                            "sessionFinished", "showResults"));
    const Session session = onlySession();
    EXPECT_TRUE(session.isFinished());
    EXPECT_THAT(storedResults(store(), session.getId()), ElementsAre("gl_alu2 0", "gl_driver2 2"));
    EXPECT_EQ(7.0, store().getResultsForSession(session.getId()).back().results.front().score);
    // The third test's engine was never made.
    const Strings journal = enginejournal::take();
    // Each engine library's factory ran once, and only two descriptors were loaded.
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), "scripted:factory"));
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), "twin:factory"));
    EXPECT_EQ(2u, recorder.descriptors().size());
}

TEST_F(SessionTest, FailedTestsAreStoredWithTheirReasonAndTheQueueGoesOn) {
    REQUIRE_DISPLAY();
    // gl_tess names an engine library that cannot be loaded, giving STATUS_CANNOT_CREATE_TEST;
    // gl_alu2 has no descriptor, so no context is asked for it.
    script("gl_tess", "{}", "missing_engine");
    store().scripts["gl_alu2"].missing = true;
    script("gl_driver2", engineScript(R"({"init": false})", "init_result", "gl_driver2", tfw::Result::FAILED,
                                      0, "no shaders"));
    script("gl_fill2");
    script("gl_fernwood_qmatch");
    startWith({"gl_tess", "gl_alu2", "gl_driver2", "gl_fill2", "gl_fernwood_qmatch"});

    tasks().runTests(false);
    SessionPlayer player(tasks(), recorder);
    player.withoutContext = {"gl_fill2"};
    // A test that renders without OpenGL gets null, and null reaches its engine.
    player.nullContext = {"gl_fernwood_qmatch"};
    player.play();
    // The missing descriptor never reaches the user interface.
    EXPECT_THAT(recorder.events(), ElementsAre("createContext gl_tess", "createContext gl_driver2",
                                               "createContext gl_fill2", "createContext gl_fernwood_qmatch",
                                               "testLoaded", "sessionFinished", "showResults"));
    // Failed tests are stored as results instead of being reported as errors.
    EXPECT_TRUE(recorder.errors().empty());
    const Session session = onlySession();
    EXPECT_TRUE(session.isFinished());
    EXPECT_THAT(
        storedResults(store(), session.getId()),
        ElementsAre("gl_tess 3 STATUS_CANNOT_CREATE_TEST", "gl_alu2 3 Missing test descriptor.",
                    "gl_driver2 3 no shaders", std::string("gl_fill2 3 ") + SessionPlayer::kUnavailableReason,
                    "gl_fernwood_qmatch 0"));
    EXPECT_THAT(enginejournal::take(), Contains("scripted:setGraphicsContext(null)"));
    // Failed loads hand their context back too.
    EXPECT_THAT(player.handBacksAtDeletion, ElementsAre(Ge(1), Ge(1)));
}

TEST_F(SessionTest, AnAbandonedEngineIsGoneBeforeTheNextContextOrTheEnd) {
    REQUIRE_DISPLAY();
    script("gl_alu2");
    script("gl_driver2", "{}", "scripted_twin");
    startWith({"gl_alu2", "gl_driver2"});
    Strings journalAt;
    // At each createContext and at sessionFinished, keep the last engine journal entry since the
    // previous one, showing what happened to the previous engine by then.
    recorder.onEvent = [&](const std::string& event) {
        if (event.rfind("createContext", 0) == 0 || event == "sessionFinished") {
            const Strings entries = enginejournal::take();
            journalAt.push_back(event + ": " + (entries.empty() ? "" : entries.back()));
        }
    };

    // Skip after the load, before the run: the loaded engine goes first.
    tasks().runTests(false);
    SessionPlayer player(tasks(), recorder);
    player.play(1);
    EXPECT_THAT(recorder.events(), ElementsAre("createContext gl_alu2", "testLoaded"));
    // Stop after the load but before the run.
    tasks().requestStop(player.test());
    player.play(1);  // the run command already on its way does nothing
    // The skip prepares gl_driver2; its createContext entry shows the first engine was destroyed
    // before it.
    tasks().skipTest(player.test());
    // Stop after the second load.
    player.play(1);
    tasks().requestStop(player.test());
    player.play(1);
    // The second stopped engine is destroyed before sessionFinished, and neither stopped test
    // stores a result.
    tasks().finishSession();
    EXPECT_THAT(journalAt,
                ElementsAre("createContext gl_alu2: ", "createContext gl_driver2: scripted:destroyed",
                            "sessionFinished: twin:destroyed"));
    EXPECT_THAT(storedResults(store(), onlySession().getId()), IsEmpty());

    // The stop task of a closing service drops a loaded engine too.
    recorder.onEvent = nullptr;
    recorder.clear();
    tasks().runTests(false);
    SessionPlayer again(tasks(), recorder);
    // A second session in the same backend, left with its first test loaded.
    again.play(1);
    EXPECT_EQ("testLoaded", recorder.events().back());
    enginejournal::take();
    tasks().invalidateCursors();
    // invalidateCursors destroys the loaded engine.
    EXPECT_THAT(enginejournal::take(), ElementsAre("scripted:destroyed"));
}

TEST_F(SessionTest, RunCommandsStartASessionOnlyWhenReady) {
    script("gl_alu2");
    script("gl_driver2");
    LogCapture log;
    // Before start-up the command records no event; it is logged as an unexpected
    // runSelectedTests.
    tasks().runTests(false);  // before start-up
    EXPECT_THAT(recorder.events(), IsEmpty());
    startWith({"gl_alu2", "gl_driver2"});

    tasks().runTests(false);
    // A session is under way, so runAllTests is refused with a warning and the running queue is
    // untouched.
    tasks().runTests(true);  // during the session: refused, the queue stays
    UnavailableGraphicsContext unavailable("no context");
    // Loading gl_alu2 with an unavailable context fails it, and the queue goes on to gl_driver2.
    tasks().loadTest(lastTest(), &unavailable, 64, 48);
    EXPECT_THAT(recorder.events(), ElementsAre("createContext gl_alu2", "createContext gl_driver2"));
    EXPECT_THAT(log.lines(), Contains("[WARN ]: Unexpected runSelectedTests"));
    EXPECT_THAT(log.lines(), Contains("[WARN ]: Unexpected runAllTests"));
    tasks().finishSession();

    // Once finished, a new one may start; after shut-down none.
    tasks().runTests(false);
    tasks().finishSession();
    EXPECT_EQ(2u, store().getSessions().size());
    tasks().invalidateCursors();
    recorder.clear();
    // After invalidateCursors no event is recorded and no session is stored.
    tasks().runTests(true);
    EXPECT_THAT(recorder.events(), IsEmpty());
    EXPECT_EQ(2u, store().getSessions().size());
}

TEST_F(SessionTest, ABatteryTestOnChargerOrFullBatteryStartsNoSession) {
    ScriptedSystemInfo& system = backend->system;
    system.machine.battery.resize(1);
    system.machine.battery[0].technology = "Li-ion";
    const struct {
        int status;
        bool refused;
    } cases[] = {{tfw::RuntimeInfo::Charging, true},
                 {tfw::RuntimeInfo::Full, true},
                 {tfw::RuntimeInfo::Discharging, false}};
    startWith({"gl_fernwood_battery"});
    for (const auto& battery : cases) {
        SCOPED_TRACE(battery.status);
        recorder.clear();
        runtime.batteryStatus = battery.status;
        const size_t sessionsBefore = store().getSessions().size();
        tasks().runTests(false);
        if (battery.refused) {
            // A refusal reports a non-fatal BatteryConnected error with empty text, then
            // sessionFinished, and stores no session.
            EXPECT_THAT(recorder.events(), ElementsAre("reportError BatteryConnected", "sessionFinished"));
            ASSERT_EQ(1u, recorder.errors().size());
            EXPECT_STREQ("", recorder.errors().front()->what());
            EXPECT_FALSE(recorder.errors().front()->isFatal());
            EXPECT_EQ(sessionsBefore, store().getSessions().size());
        } else {
            EXPECT_THAT(recorder.events(), ElementsAre("createContext gl_fernwood_battery"));
            // The started session is finished so the next case can start its own.
            tasks().finishSession();
        }
    }
}

TEST_F(SessionTest, DescriptorsAreCompletedFromTheSettingsAndTheMachine) {
    // The descriptor's own brightness is -1 and its play_time is 100; windowed false makes the
    // test fullscreen.
    script("gl_alu2", R"({"brightness": -1, "play_time": 100})");
    config.windowed = false;
    startWith({"gl_alu2"});
    const struct {
        int width;
        int height;
        double brightness;
        bool endless;
        bool resolution;
    } cases[] = {{1920, 0, 0.0, true, false}, {0, 1080, -1.0, false, false}, {1280, 720, 0.5, false, true}};
    for (const auto& settings : cases) {
        SCOPED_TRACE(settings.width);
        recorder.clear();
        tasks().setCustomResolution(settings.width, settings.height);
        tasks().setCustomBrightness(settings.brightness);
        tasks().setEndlessTestRun(settings.endless);
        // The timestamps are compared as strings; that works because the format is fixed-width
        // with the year first.
        const std::string before = descriptorTimestamp(Poco::Timestamp().epochMicroseconds());
        tasks().runTests(false);
        const std::string after = descriptorTimestamp(Poco::Timestamp().epochMicroseconds());
        tasks().finishSession();
        ASSERT_EQ(1u, recorder.descriptors().size());
        const tfw::Descriptor descriptor = recorder.descriptors().front();
        const qel::JsonValue& raw = descriptor.raw_config;

        EXPECT_EQ(settings.resolution, raw["test_width"].isNumber());
        EXPECT_EQ(settings.resolution, raw["test_height"].isNumber());
        EXPECT_EQ(settings.resolution, raw["virtual_resolution"].boolean(false));
        if (settings.resolution) {
            EXPECT_EQ(settings.width, raw["test_width"].number());
            EXPECT_EQ(settings.height, raw["test_height"].number());
        }
        // A negative brightness leaves the descriptor's own.
        EXPECT_EQ(settings.brightness < 0 ? -1.0 : settings.brightness, raw["brightness"].number());
        EXPECT_EQ(settings.endless, raw["endless"].boolean(false));
        EXPECT_EQ(100, raw["play_time"].number());

        EXPECT_EQ(config.dataPath + "/gfx/", descriptor.env.read_path);
        EXPECT_EQ(config.appDataPath + "/", descriptor.env.write_path);
        EXPECT_EQ(0, descriptor.env.compute.config_index);
        EXPECT_TRUE(descriptor.env.graphics.fullscreen);
        EXPECT_EQ("Brasmel | ", descriptor.env.device);
        EXPECT_EQ("Debian GNU/Linux 12 | 6.1", descriptor.env.os);
        EXPECT_TRUE(
            std::regex_match(descriptor.env.timestamp, std::regex(R"(\d{4}\.\d\d\.\d\d\. \d\d:\d\d:\d\d)")));
        EXPECT_LE(before, descriptor.env.timestamp);
        EXPECT_GE(after, descriptor.env.timestamp);
    }
    // descriptorTimestamp takes epoch microseconds, so the seconds are multiplied by 1000000; the
    // text is year.month.day. hours:minutes:seconds.
    EXPECT_EQ("2016.02.03. 09:05:07", descriptorTimestamp(1454490307LL * 1000000));
}

}  // namespace
}  // namespace bgtest
