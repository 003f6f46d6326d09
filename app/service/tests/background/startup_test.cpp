/*
 * Tests for the background start-up tasks, run through BackgroundFixture, which supplies the
 * store, the recorder of reported events and errors, the scripted services reply file and the
 * journal of service calls. Each test writes a services reply or damages a file, calls restart()
 * and then initialize() or start(), and checks the recorded events, the captured log and the files
 * left on disk. Cursors are often queried before start-up, to check when they are filled. The
 * tests cover start-up event order, server messages, unreadable databases, device names, corporate
 * starts, stored selections, synchronisation progress, crafted compare databases and account
 * calls.
 */
#include <Poco/File.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../../data/tests/comparefilesupport.h"
#include "backgroundfixture.h"
#include "error.h"
#include "httpfixture.h"
#include "instancelock.h"
#include "json/jsonvalue.h"
#include "savepoint.h"
#include "support/logcapture.h"
#include "synctree.h"

namespace bgtest {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Adds two helpers to the fixture: one reads back what the services were called with, the other
// scripts the handshake reply.
class StartupTest : public BackgroundFixture {
protected:
    // The arguments of the last journal entry of the call.
    Strings lastCall(const std::string& call) {
        Strings args;
        for (const std::string& line : servicesJournal()) {
            qel::JsonValue entry;
            entry.parse(line.c_str(), qel::throwOnError);
            if (call != entry["call"].string("")) {
                continue;
            }
            // The list is emptied at every matching entry, so only the last match survives: with
            // two handshake entries, the second one's arguments are returned. If nothing matches,
            // the result is empty.
            args.clear();
            const qel::JsonValue& list = entry["args"];
            for (size_t i = 0; i < list.size(); ++i) {
                args.push_back(list[i].string(""));
            }
        }
        return args;
    }

    // An empty timestamp is written as "message_timestamp": "", which the loop below uses as its
    // never-shown case.
    void writeMessage(const std::string& timestamp) {
        writeServices(R"({"handshake": {"message": "Maintenance tonight", "message_timestamp": ")" +
                      timestamp + R"("}})");
    }
};

// Matches substrings, so "showMessage" finds "showMessage Maintenance tonight". An empty list
// gives false.
bool anyLineHas(const Strings& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(StartupTest, ReportsInOrderAndShowsEachServerMessageOnce) {
    // The stored user name is what start-up reports as "loggedIn bob", without any login command.
    std::ofstream(config.appDataPath + "/tovira_user") << "bob";
    writeMessage("2026-12-01 10:00");
    // This cursor is queried before initialize and is still empty; its rows are checked again once
    // start-up has ended.
    auto early = newCursor<TestItem>();
    tasks().queryTests(early);
    EXPECT_EQ(0, early->getCount());

    LogCapture log;
    tasks().initialize();
    EXPECT_THAT(recorder.events(),
                ElementsAre("updateDictionary", "updateInitMessage LoadingDeviceInfo",
                            "updateInitMessage ConnectingToServer", "loggedIn bob",
                            "showMessage Maintenance tonight", "initializationFinished 0"));
    EXPECT_THAT(log.lines(), Contains("[INFO ]: App data path: " + config.appDataPath));
    EXPECT_THAT(log.lines(), Contains("[INFO ]: Plugin path: " + config.pluginPath));
    // Nothing to download: the cursor asked for during start-up is filled at its end.
    EXPECT_THAT(columnTexts(*early, "title"), Contains("gl_alu2"));
    EXPECT_TRUE(Poco::File(config.syncPath + "/localization").isDirectory());

    // Later starts: a stored timestamp is not shown again, a new one is, an
    // empty one never.
    const struct {
        const char* timestamp;
        bool shown;
    } starts[] = {{"2026-12-01 10:00", false}, {"2026-12-02 10:00", true}, {"", false}, {"", false}};
    for (const auto& next : starts) {
        SCOPED_TRACE(next.timestamp);
        writeMessage(next.timestamp);
        restart();
        // Cleared after restart, so each pass checks only the events of its own start.
        recorder.clear();
        tasks().initialize();
        EXPECT_EQ(next.shown, anyLineHas(recorder.events(), "showMessage"));
        EXPECT_THAT(recorder.events(), Contains("loggedIn bob"));
        // initializationFinished must be the last event, with 0 as its argument.
        EXPECT_EQ("initializationFinished 0", recorder.events().back());
    }
}

// A results database the program cannot read, found while it opens or by
// the full check after start-up, is kept aside; the user is told once where,
// and the program goes on with a fresh one.
TEST_F(StartupTest, AnUnreadableDatabaseIsKeptAsideAndTheUserToldOnce) {
    InstanceLock lock(config.appDataPath);
    ASSERT_TRUE(lock.isHeld());
    const std::string path = config.appDataPath + "/results.sqlite";
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"not a database", [&] { std::ofstream(path, std::ios::trunc) << std::string(8192, '\x17'); }},
        {"a page damaged",
         [&] {
             // Flipped, not overwritten: the encrypted page may hold any
             // byte there, the one written among them.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekg(3 * 1024 + 500);
             const char byte = static_cast<char>(file.get());
             // get() moved the position on by one byte, so the write position is set back to the
             // same offset. XOR with 0xff always gives a byte different from the one read.
             file.seekp(3 * 1024 + 500);
             file.put(static_cast<char>(byte ^ 0xff));
         }},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        // A working database is created first and filled with sessions 1 to 40 inside one
        // savepoint; only after that is it damaged.
        restart();
        start();
        {
            Savepoint savepoint(store().getDatabase());
            for (int64_t id = 1; id <= 40; ++id) {
                Session session;
                session.setId(id);
                session.setConfigurationName("cfg");
                store().storeSession(session);
            }
            savepoint.release();
        }
        // The backend is dropped before the damage, so the next restart opens the damaged file
        // from scratch.
        backend.reset();
        damage.damage();

        restart();
        recorder.clear();
        auto sessions = newCursor<Session>();
        // The sessions cursor is asked for before initialize and checkDatabase, so it shows
        // whichever database start-up ends with.
        tasks().querySessions(sessions);
        tasks().initialize();
        tasks().checkDatabase();
        // Exactly one error is expected whether opening or the later full check finds the damage,
        // so the user is told only once.
        ASSERT_EQ(1u, recorder.errors().size());
        const std::shared_ptr<BenchmarkException> told = recorder.errors().front();
        EXPECT_EQ("DatabaseSetAside", told->key);
        EXPECT_FALSE(told->isFatal());
        // The error text is the path of the set-aside copy, and that file must exist.
        EXPECT_THAT(told->what(), HasSubstr(config.appDataPath + "/results-unreadable-"));
        EXPECT_TRUE(Poco::File(told->what()).exists());
        EXPECT_THAT(recorder.events(), Contains("initializationFinished 0"));
        // The lists show the fresh database (the best-results row alone), which works.
        EXPECT_EQ(1, sessions->getCount());
        EXPECT_TRUE(store().getSessions().empty());

        // A further start on the fresh database reports nothing, so the replacement is readable
        // and is not set aside again.
        restart();
        recorder.clear();
        tasks().initialize();
        tasks().checkDatabase();
        EXPECT_TRUE(recorder.errors().empty());
    }
}

TEST_F(StartupTest, DeviceNameFallsBackToRendererAndName) {
    const struct {
        const char* name;
        const char* renderer;
        const char* reported;
    } cases[] = {{"", "llvmpipe", "#llvmpipe#"}, {"", "", "##"}, {"Workstation", "llvmpipe", "Workstation"}};
    for (const auto& machine : cases) {
        SCOPED_TRACE(machine.reported);
        restart();
        backend->system.machine.device.name = machine.name;
        backend->system.machine.gl.renderer = machine.renderer;
        start();
        const Strings handshake = lastCall("handshake");
        // The device name is the fourth handshake argument, so at least four arguments are
        // required.
        ASSERT_GE(handshake.size(), 4u);
        EXPECT_EQ(machine.reported, handshake[3]);
        // The device report carries it as well, with the application's identity.
        const Strings report = lastCall("getDeviceInfo");
        // The device report is one argument, a JSON object whose keys are read below.
        ASSERT_EQ(1u, report.size());
        qel::JsonValue properties;
        properties.parse(report[0].c_str(), qel::throwOnError);
        EXPECT_STREQ(machine.reported, properties["device/name"].string(""));
        EXPECT_STREQ("vistrel_gl", properties["appinfo/benchmark_id"].string(""));
        EXPECT_STREQ("store", properties["appinfo/installername"].string(""));
    }
}

TEST_F(StartupTest, CorporateStartSkipsConnectingButStillShakesHands) {
    config.corporate = true;
    writeMessage("2026-12-01 10:00");
    // The corporate test list is filled from the regular list resource, so a corporate start has a
    // list to load.
    store().resources["testlist_corporate.json"] = store().loadResource("testlist_4.0.json");
    tasks().initialize();
    // Compared with a normal start, ConnectingToServer and loggedIn are missing, yet the server
    // message still arrives through the handshake.
    EXPECT_THAT(recorder.events(),
                ElementsAre("updateDictionary", "updateInitMessage LoadingDeviceInfo",
                            "showMessage Maintenance tonight", "initializationFinished 0"));
    EXPECT_EQ("vistrel_gl", lastCall("handshake").at(1));
}

TEST_F(StartupTest, StoredSelectionsAndRestrictionsOfTestsTheListLacksAreSkipped) {
    store().open(config.appDataPath);
    // gl_retired is absent from the test list, yet both its stored selection and its restriction
    // reason are given, to show they are skipped without an error.
    store().setTestSelection("gl_retired", true);
    store().setTestSelection("gl_fill2", false);
    writeServices(R"({"device_info": {"reply": {"server/restriction_reason/gl_driver2": "RestrictedByServer",
                                               "server/restriction_reason/gl_retired": "Gone"}}})");
    restart();
    start();
    EXPECT_TRUE(recorder.errors().empty());

    auto tests = newCursor<TestItem>();
    tasks().queryTests(tests);
    const Strings ids = columnTexts(*tests, "title");
    // An id missing from the list gives ids.size(), one past the last row.
    const auto row = [&](const std::string& id) {
        return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    };
    EXPECT_EQ("0", cellText(*tests, row("gl_fill2"), "isChecked"));
    // gl_alu2 has no stored selection and reads as checked; gl_fill2 keeps the unchecked state
    // that was stored.
    EXPECT_EQ("1", cellText(*tests, row("gl_alu2"), "isChecked"));
    EXPECT_EQ("RestrictedByServer", cellText(*tests, row("gl_driver2"), "incompatibilityText"));
    EXPECT_EQ("", cellText(*tests, row("gl_fill2"), "incompatibilityText"));
}

TEST_F(StartupTest, SynchronisationReportsProgressThenRefreshesEverything) {
    const std::string tree = dir.file("tree");
    buildSyncTree(tree, 3);
    replotest::HttpFixture server;
    serveTree(server, tree);
    // The only sync host is the local server's index, so start-up finds data to download.
    writeServices(R"({"sync_hosts": [")" + server.url("/index.json") + R"("]})");
    config.syncEnabled = true;

    auto early = newCursor<TestItem>();
    tasks().queryTests(early);
    tasks().initialize();
    const Strings started = recorder.events();
    ASSERT_FALSE(started.empty());
    const std::string finished = started.back();
    ASSERT_THAT(finished, HasSubstr("initializationFinished "));
    // The number after the first space is the size start-up reports: "initializationFinished 5120"
    // gives 5120, which must be positive.
    const long long bytes = std::stoll(finished.substr(finished.find(' ') + 1));
    EXPECT_GT(bytes, 0);
    // Deferred until the synchronisation brought the data.
    EXPECT_EQ(0, early->getCount());
    recorder.clear();

    LogCapture log;
    // acceptSynchronization runs on its own thread because it blocks while the server holds the
    // download.
    std::thread worker([&] { tasks().acceptSynchronization(); });
    const bool held = server.waitUntilHeld();
    // Reports every 100 ms while the download waits halfway.
    const auto midway = [&] {
        for (const TaskRecorder::Progress& p : recorder.progress()) {
            if (p.done > 0 && p.done < p.total) {
                return true;
            }
        }
        return false;
    };
    // Polls at most 200 times every 25 ms, about 5 s, for a report between zero and the total.
    for (int i = 0; i < 200 && held && !midway(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The server is resumed before join, otherwise join would wait on the held download. The
    // assertions come after join, so the thread is always joined.
    server.resume();
    worker.join();
    ASSERT_TRUE(held);
    EXPECT_TRUE(midway());

    EXPECT_THAT(recorder.events(), ElementsAre("updateInitMessage Synchronization", "updateDictionary",
                                               "synchronizationFinished"));
    const std::vector<TaskRecorder::Progress> progress = recorder.progress();
    ASSERT_FALSE(progress.empty());
    // The timer fires at once, so reports taken before the download knew its
    // size read all zeros; once the size is known it stays.
    bool sized = false;
    long long done = 0;
    for (const TaskRecorder::Progress& p : progress) {
        // Once any report carries a total, every later one is checked as sized.
        sized = sized || p.total > 0;
        if (!sized) {
            EXPECT_EQ(0, p.done);
            EXPECT_EQ(0.0f, p.fraction);
            continue;
        }
        // (fraction, total, done): the fraction of the transfer the other two give.
        EXPECT_EQ(progress.back().total, p.total);
        EXPECT_GE(p.done, done);
        EXPECT_LE(p.done, p.total);
        // Traced: with a total of 4000 and 1000 done, the fraction must be about 0.25; done never
        // falls and never exceeds the total.
        EXPECT_NEAR(p.fraction * p.total, p.done, 1.0);
        done = p.done;
    }
    EXPECT_GT(progress.back().total, 0);

    EXPECT_THAT(columnTexts(*early, "title"), Contains("gl_alu2"));
    EXPECT_TRUE(Poco::File(config.syncPath + "/compare/top-results.sqlite").exists());
    // A download that succeeded attaches the compare database without any warning.
    EXPECT_FALSE(anyLineHas(log.lines(), "Compare database not attached"));
    EXPECT_FALSE(anyLineHas(log.lines(), "[WARN ]"));
}

// A compare database the server (or anyone on the way) crafted is left
// detached with a warning, and start-up goes on without it.
TEST_F(StartupTest, HostileCompareDatabasesAreNotAttached) {
    struct Case {
        const char* name;
        void (*write)(const std::string&);
        const char* reason;
    };
    const Case cases[] = {
        {"schema row that crashes SQLite", dbtest::writeCraftedSchemaFile, "the check ended by signal 11"},
        {"endless view named as the result table", dbtest::writeDisguisedViewFile,
         "unexpected schema row: table result"},
        {"WAL mode", dbtest::writeWalFile, "not in rollback-journal mode (file format 2/2, WAL)"},
    };
    const std::string path = config.syncPath + "/compare/top-results.sqlite";
    Poco::File(config.syncPath + "/compare").createDirectories();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file is removed, so each case starts from its own crafted file only.
        std::remove(path.c_str());
        c.write(path);
        restart();
        recorder.clear();
        LogCapture log;
        start();
        // On failure, the whole captured log is printed.
        EXPECT_TRUE(anyLineHas(log.lines(), std::string("[WARN ]: Compare database not attached: ") + c.reason))
            << testing::PrintToString(log.lines());
        // Absent, as without a file: the duel finds no table to read.
        auto duel = newCursor<DuelItem>();
        tasks().queryDuelResults(duel, "gl", "Alpha Phone", "gl", "Beta Desktop");
        EXPECT_TRUE(anyLineHas(log.lines(), "Query getDuelResults failed"));
        // Nothing beside the file in the synchronised folder.
        std::vector<std::string> files;
        Poco::File(config.syncPath + "/compare").list(files);
        EXPECT_THAT(files, ElementsAre("top-results.sqlite"));
    }
}

TEST_F(StartupTest, AccountCallsReportOnlyWhatTheServicesAccepted) {
    // The second login is refused.
    writeServices(R"({"login": {"code": [0, 1], "text": "wrong password"}})");
    start();
    recorder.clear();

    // The signUp is followed by a report of carol logged in, which is why four events are expected
    // from three commands.
    tasks().login("bob", "secret");
    tasks().logout();
    tasks().signUp("carol@example.com", "carol", "hidden");
    EXPECT_THAT(recorder.events(), ElementsAre("loggedIn bob", "loggedOut", "signedUp", "loggedIn carol"));
    // The journal records the sign-up password as "<redacted>", never the text given.
    EXPECT_THAT(lastCall("registerUser"), ElementsAre("carol@example.com", "carol", "<redacted>"));

    recorder.clear();
    try {
        // This second login meets the refusing reply. ADD_FAILURE is reached only if login returns
        // instead of throwing.
        tasks().login("bob", "guess");
        ADD_FAILURE() << "a refused login must throw";
    } catch (const BenchmarkException& e) {
        EXPECT_EQ("InvalidCredentials", e.key);
        EXPECT_FALSE(e.isFatal());
    }
    // A refused login reports no event.
    EXPECT_TRUE(recorder.events().empty());
}

}  // namespace
}  // namespace bgtest
