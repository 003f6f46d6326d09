// The network gateway over the real network-services library (answers from
// a settings file the tests write), the real synchronisation library and
// nginx on 127.0.0.1 started through scripts/sync-server.sh.
#include <gtest/gtest.h>

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/StreamCopier.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarkexception.h"
#include "communitynetworkgateway.h"
#include "error.h"
#include "errorkeys.h"
#include "json/jsonvalue.h"
#include "logcapture.h"
#include "properties.h"
#include "serviceconfig.h"
#include "syncserver.h"
#include "synctree.h"
#include "tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads a whole file as bytes; used for synchronised files, the journal and the scan for the
// password.
std::string readFile(const std::string& path) {
    Poco::FileInputStream in(path, std::ios::binary);
    std::string text;
    Poco::StreamCopier::copyToString(in, text);
    return text;
}

// Creates the parent folders first. The path must contain a '/', since everything before the last
// one is taken as the folder.
void writeFile(const std::string& path, const std::string& text) {
    Poco::File(path.substr(0, path.rfind('/'))).createDirectories();
    Poco::FileOutputStream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The exception a call threw, as its own class; null when it threw none.
std::unique_ptr<BenchmarkException> thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const BenchmarkException& e) {
        return std::unique_ptr<BenchmarkException>(e.clone());
    }
    return nullptr;
}

// The error key, the what() text and whether the error must be fatal.
struct Expected {
    const char* key;
    std::string message;
    bool fatal;
};

// The ASSERT returns only from this helper, so the EXPECTs below are skipped when nothing was
// thrown.
void expectThrown(const std::unique_ptr<BenchmarkException>& thrown, const Expected& expected) {
    ASSERT_TRUE(thrown) << "nothing thrown, expected " << expected.key;
    EXPECT_EQ(expected.key, thrown->key);
    EXPECT_EQ(expected.message, thrown->what());
    EXPECT_EQ(expected.fatal, thrown->isFatal());
}

// Every file below root, relative to it.
std::set<std::string> filesBelow(const std::string& root, const std::string& relative = "") {
    std::set<std::string> files;
    for (Poco::DirectoryIterator it(relative.empty() ? root : root + "/" + relative), end; it != end; ++it) {
        const std::string path = relative.empty() ? it.name() : relative + "/" + it.name();
        if (it->isDirectory()) {
            const std::set<std::string> inner = filesBelow(root, path);
            files.insert(inner.begin(), inner.end());
        } else {
            files.insert(path);
        }
    }
    return files;
}

// The journal of the network-services library, one JSON object a line.
std::vector<qel::JsonValue> journalEntries(const std::string& path) {
    std::vector<qel::JsonValue> entries;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        qel::JsonValue entry;
        entry.parse(line.c_str(), qel::throwOnError);
        entries.push_back(entry);
    }
    return entries;
}

// An element that is not a string becomes an empty string.
std::vector<std::string> texts(const qel::JsonValue& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) {
        out.push_back(list[i].string(""));
    }
    return out;
}

class NetworkGatewayTest : public ::testing::Test {
protected:
    // The settings variable is cleared and the journal variable points at this test's folder, so
    // each test sees only the settings file it writes and a fresh journal.
    void SetUp() override {
        ::unsetenv("TOVIRA_SETTINGS");
        ::setenv("TOVIRA_JOURNAL", journal().c_str(), 1);
        // All paths are inside the temporary folder, so each test starts with no synchronised
        // files and no stored state.
        config.appDataPath = dir.file("data");
        config.syncPath = dir.file("cache/synchronized");
        config.platform = "linux";
        config.benchmarkId = "gl_40";
        config.version = "4.0.13";
        config.storeName = "direct";
        config.packageName = "org.brasmel.vistrelgl";
        Poco::File(config.appDataPath).createDirectories();
        properties.setString("device/name", "Quillon Vela 7");
        properties.setString("appinfo/locale", "en");
    }
    // Only the journal variable is reset; the settings variable was already cleared in SetUp.
    void TearDown() override { ::unsetenv("TOVIRA_JOURNAL"); }

    std::string journal() const { return dir.file("journal.jsonl"); }
    void settings(const std::string& json) { writeFile(config.appDataPath + "/tovira.json", json); }
    // Passes the fixture's properties, flags and message fields, so tests can inspect the
    // properties after the call.
    void handshake(int64_t* downloadBytes) {
        gateway.handshake(properties, syncFlags, message, messageTimestamp, downloadBytes);
    }

    // A folder for the sync server: the given files below "content/" with
    // their index, and an index the library refuses at "bad/index.json".
    std::string servedTree(const std::map<std::string, std::string>& files) {
        const std::string www = dir.file("www");
        SyncTreeWriter tree(www);
        for (const auto& file : files) {
            tree.add(file.first, file.second);
        }
        tree.writeIndex();
        writeFile(www + "/bad/index.json", R"({"version": 1, "files": {"required": []}})");
        return www;
    }

    TempDir dir;
    LogCapture log;
    ServiceConfig config;
    // Built with a pointer to the fixture's config. Tests change syncEnabled and syncPath after
    // construction and expect the gateway to use the new values.
    CommunityNetworkGateway gateway{&config};
    sysinf::Properties properties;
    std::vector<std::string> syncFlags = {"es31"};
    std::string message;
    std::string messageTimestamp;
};

TEST_F(NetworkGatewayTest, HandshakeAndDeviceReportFailuresAreFatal) {
    const struct {
        std::string settings;
        Expected expected;
    } cases[] = {
        {R"({"handshake": {"code": 2, "text": "Version 4.0.13 is too old"}})",
         {ErrorKeys::OutdatedDialog, "Version 4.0.13 is too old", true}},
        {R"({"handshake": {"code": 3, "text": "Server busy"}})",
         {ErrorKeys::NetworkError, "Server busy", true}},
        {R"({"device_info": {"code": 32, "text": "Report refused"}})",
         {ErrorKeys::NetworkError, "Report refused", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        settings(c.settings);
        // A value the gateway would never write, so it shows that the out-parameter is left alone
        // when the handshake throws.
        int64_t bytes = -7;
        expectThrown(thrownBy([&] { handshake(&bytes); }), c.expected);
        EXPECT_EQ(-7, bytes);
    }
}

TEST_F(NetworkGatewayTest, DeviceReplyIsMergedAlsoWhenNoHostServes) {
    // An empty host list makes the handshake fail after the device report. The reply must still be
    // merged into the properties: it overwrites one key, adds others and turns the number 12 into
    // the text "12".
    settings(R"json({"sync_hosts": [],
        "device_info": {"reply": {"server/restriction_reason/gl_tess": "Driver too old",
                                  "device/name": "Quillon Vela 7 (2026)", "gpu/cores": 12}}})json");
    // Taken before the handshake, so it is the store as it was passed in, before the reply is
    // merged.
    const std::string report = properties.toJson(true);
    int64_t bytes = -7;
    expectThrown(thrownBy([&] { handshake(&bytes); }),
                 {ErrorKeys::SyncErrorDialog, "All sync hosts failed.", true});
    EXPECT_EQ(-7, bytes);
    EXPECT_EQ("Driver too old", properties.getString("server/restriction_reason/gl_tess", ""));
    EXPECT_EQ("Quillon Vela 7 (2026)", properties.getString("device/name", ""));
    EXPECT_EQ("12", properties.getString("gpu/cores", ""));
    // A key the reply does not name keeps its earlier value.
    EXPECT_EQ("en", properties.getString("appinfo/locale", ""));

    // The report is the store as it was passed in, compact.
    std::string sent;
    for (const qel::JsonValue& entry : journalEntries(journal())) {
        if (std::string(entry["call"].string("")) == "getDeviceInfo") {
            // If getDeviceInfo appears more than once, the last entry's first argument is kept.
            sent = entry["args"][size_t(0)].string("");
        }
    }
    EXPECT_EQ(report, sent);
    EXPECT_EQ(std::string::npos, sent.find('\n'));
}

// A sync host that is no http://host[:port]/path address is named in the
// message, cut short and with its control characters replaced, with what is
// wrong with it; nothing is contacted.
TEST_F(NetworkGatewayTest, AnUnusableSyncHostIsNamedWithWhatIsWrong) {
    // A host with a 100 KiB path. Its message quotes only the first 200 characters plus a
    // three-byte mark, as the case below expects.
    const std::string longHost = "http://127.0.0.1/" + std::string(100 * 1024, 'a');
    // Each case is one sync_hosts entry, the exact message and key expected, and all are fatal.
    // Entries that are not strings are reported by their 1-based position and their compact JSON
    // instead.
    const struct {
        std::string hostJson;
        std::string message;
        const char* key;
    } cases[] = {
        {R"("ftp://127.0.0.1/index.json")",
         R"(Unusable sync host "ftp://127.0.0.1/index.json": the scheme is not http)", ErrorKeys::SyncErrorDialog},
        {R"("file:///etc/index.json")", R"(Unusable sync host "file:///etc/index.json": the scheme is not http)",
         ErrorKeys::SyncErrorDialog},
        {R"("http:///index.json")", R"(Unusable sync host "http:///index.json": it names no host)",
         ErrorKeys::SyncErrorDialog},
        {R"("http://127.0.0.1:99999/index.json")",
         R"(Unusable sync host "http://127.0.0.1:99999/index.json": the port is not a number from 1 to 65535)",
         ErrorKeys::SyncErrorDialog},
        {R"("http://127.0.0.1/index.json\n[ERROR]: x")",
         "Unusable sync host \"http://127.0.0.1/index.json\xEF\xBF\xBD[ERROR]: x\": it holds a line break or "
         "another control character",
         ErrorKeys::SyncErrorDialog},
        {"\"" + longHost + "\"",
         "Unusable sync host \"" + longHost.substr(0, 200) + "\xE2\x80\xA6\": it is longer than 2048 characters",
         ErrorKeys::SyncErrorDialog},
        {"42", "sync_hosts entry 1 is not a string: 42", ErrorKeys::NetworkError},
        {R"({"host": "http://127.0.0.1/index.json"})",
         R"(sync_hosts entry 1 is not a string: {"host":"http://127.0.0.1/index.json"})", ErrorKeys::NetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        settings(R"({"sync_hosts": [)" + c.hostJson + "]}");
        int64_t bytes = -7;
        expectThrown(thrownBy([&] { handshake(&bytes); }), {c.key, c.message, true});
        EXPECT_EQ(-7, bytes);
        // No "Synchronizing from:" line was logged, which shows that the unusable host was never
        // contacted.
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(std::string::npos, line.find("Synchronizing from:")) << line;
        }
    }
}

TEST_F(NetworkGatewayTest, WithoutSynchronisationNoHostIsContacted) {
    settings(R"({"sync_hosts": ["http://127.0.0.1:1/index.json"], "device_info": {"reply": {"k": "v"}}})");
    // Changed after the gateway was built; the handshake below must see it.
    config.syncEnabled = false;
    int64_t bytes = -7;
    handshake(&bytes);
    // With synchronisation off, the handshake reports 0 bytes to download but still merges the
    // device reply and logs nothing.
    EXPECT_EQ(0, bytes);
    EXPECT_EQ("v", properties.getString("k", ""));
    EXPECT_TRUE(log.lines().empty());

    float fraction = -1.0f;
    int64_t total = -2;
    int64_t done = -3;
    // No synchronisation was set up, so all three out-values keep what the test put in.
    gateway.getSyncProgress(&fraction, &total, &done);
    EXPECT_EQ(-1.0f, fraction);
    EXPECT_EQ(-2, total);
    EXPECT_EQ(-3, done);
}

TEST_F(NetworkGatewayTest, FreshGatewayHasNoProgressAndNothingToSynchronise) {
    float fraction = 0.5f;
    int64_t total = 11;
    int64_t done = 22;
    gateway.getSyncProgress(&fraction, &total, &done);
    EXPECT_EQ(0.5f, fraction);
    EXPECT_EQ(11, total);
    EXPECT_EQ(22, done);
    // Cancelling when nothing runs must return without throwing.
    gateway.cancelSync();
    // Calling synchronize before any handshake is a fatal sync error.
    expectThrown(thrownBy([&] { gateway.synchronize(); }),
                 {ErrorKeys::SyncErrorDialog, "No replo instance.", true});
}

TEST_F(NetworkGatewayTest, SecondHostServesWhenTheFirstFails) {
    // The tests that need a served tree are skipped when nginx is not installed.
    if (!nginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    const std::map<std::string, std::string> files = {{"localization/strings_en.xml", "<resources/>"},
                                                      {"compare/top-results.sqlite", std::string(5000, 'c')},
                                                      {"image/device/quillon_vela_7.png", "png"}};
    SyncServer server(SYNC_SERVER_SCRIPT, servedTree(files));
    ASSERT_FALSE(server.address().empty()) << server.output();
    const std::string bad = server.url("/bad/index.json");
    // The refused index comes first, so the handshake must log its failure and go on to the second
    // host.
    settings(R"({"sync_hosts": [")" + bad + R"(", ")" + server.address() + R"("]})");

    int64_t bytes = -1;
    handshake(&bytes);
    // The sizes of the three files: 5000 bytes, 12 for "<resources/>" and 3 for "png".
    EXPECT_EQ(5000 + 12 + 3, bytes);
    EXPECT_EQ((std::vector<std::string>{"[INFO ]: Synchronizing from: " + bad,
                                        "[WARN ]: Synchronization failed: Version mismatch.",
                                        "[INFO ]: Synchronizing from: " + server.address()}),
              log.lines());

    gateway.synchronize();
    for (const auto& file : files) {
        EXPECT_EQ(file.second, readFile(config.syncPath + "/" + file.first)) << file.first;
    }
    float fraction = 0.0f;
    int64_t total = 0;
    int64_t done = 0;
    gateway.getSyncProgress(&fraction, &total, &done);
    // A finished sync reports a fraction of 1 and equal totals, both equal to what the handshake
    // announced.
    EXPECT_EQ(1.0f, fraction);
    EXPECT_EQ(bytes, total);
    EXPECT_EQ(bytes, done);
}

TEST_F(NetworkGatewayTest, SyncPathWithBlanksPercentHashAndQuestionMark) {
    if (!nginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    SyncServer server(SYNC_SERVER_SCRIPT, servedTree({{"localization/strings_de.xml", "<resources/>"}}));
    ASSERT_FALSE(server.address().empty()) << server.output();
    settings(R"({"sync_hosts": [")" + server.address() + R"("]})");
    // A folder name with blanks, a percent sign, a hash and a question mark. It is changed after
    // construction and must be used exactly as written.
    config.syncPath = dir.file("cache/Brasmel Ltd/Vistrel GL 100%41 #2?x=1/synchronized");

    int64_t bytes = -1;
    handshake(&bytes);
    EXPECT_EQ(12, bytes);
    gateway.synchronize();
    EXPECT_EQ("<resources/>", readFile(config.syncPath + "/localization/strings_de.xml"));
    // Exactly one file under the company folder, at the literal path, so no escaped or cut-off
    // copy of the path was created.
    EXPECT_EQ(std::set<std::string>{"Vistrel GL 100%41 #2?x=1/synchronized/localization/strings_de.xml"},
              filesBelow(dir.file("cache/Brasmel Ltd")));
}

TEST_F(NetworkGatewayTest, CancelSyncStopsALargeDownloadWithinASecond) {
    if (!nginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    // 16 GiB that take no disk space on the server side; the index names a
    // checksum that is never reached.
    const int64_t size = int64_t(16) << 30;
    const std::string www = dir.file("www");
    writeFile(www + "/index.json", R"({"version": 3, "files": {"required": [{"path": "data/large.bin",
        "md5": "0123456789abcdef0123456789abcdef", "size": )" +
                                       std::to_string(size) + "}]}}");
    writeFile(www + "/content/data/large.bin", "");
    // The file is created empty and then extended to the full size.
    Poco::File(www + "/content/data/large.bin").setSize(static_cast<Poco::File::FileSize>(size));
    SyncServer server(SYNC_SERVER_SCRIPT, www);
    ASSERT_FALSE(server.address().empty()) << server.output();
    settings(R"({"sync_hosts": [")" + server.address() + R"("]})");
    int64_t bytes = 0;
    handshake(&bytes);
    ASSERT_EQ(size, bytes);

    std::future<std::unique_ptr<BenchmarkException>> running =
        std::async(std::launch::async, [this] { return thrownBy([this] { gateway.synchronize(); }); });
    float fraction = 0.0f;
    int64_t total = 0;
    int64_t done = 0;
    const Clock::time_point bound = Clock::now() + std::chrono::seconds(30);
    // Polls once a millisecond until some bytes arrive, the synchronisation ends on its own, or 30
    // seconds pass.
    while (done == 0 && Clock::now() < bound &&
           running.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout) {
        gateway.getSyncProgress(&fraction, &total, &done);
    }
    ASSERT_GT(done, 0) << "the download never started";
    // The download is under way but not finished, so the cancel below interrupts it.
    ASSERT_LT(done, size);
    EXPECT_EQ(size, total);

    const Clock::time_point asked = Clock::now();
    gateway.cancelSync();
    const bool stopped = running.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    // When the one-second bound was missed, waiting for the rest still lets the thrown error be
    // checked below.
    if (!stopped) {
        running.wait();
    }
    std::cout << "synchronize returned " << took.count() << " ms after cancelSync, " << done
              << " bytes into the download" << std::endl;
    // Stores the measured stop time among the test's recorded properties.
    RecordProperty("stop_ms", static_cast<int>(took.count()));
    EXPECT_TRUE(stopped) << "took " << took.count() << " ms";
    // Not fatal: closing the program is what asked for it.
    expectThrown(running.get(), {ErrorKeys::SyncErrorDialog, "user cancelled", false});
}

TEST_F(NetworkGatewayTest, LoginStatusBitsChooseTheErrorKey) {
    // Each call takes the next code in its list, the last being 0. So four failing logins come
    // before one that succeeds, and one failing logout before one that succeeds.
    settings(R"({"login": {"code": [1, 5, 4, 32, 0], "text": "login said no"},
                 "logout": {"code": [1, 0], "text": "logout said no"}})");
    config.syncEnabled = false;
    int64_t bytes = 0;
    handshake(&bytes);
    // In the order of the codes: 1 and 5 give InvalidCredentials, 4 and 32 give NetworkError. None
    // of them is fatal.
    const Expected expected[] = {{ErrorKeys::InvalidCredentials, "login said no", false},
                                 {ErrorKeys::InvalidCredentials, "login said no", false},
                                 {ErrorKeys::NetworkError, "login said no", false},
                                 {ErrorKeys::NetworkError, "login said no", false}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        expectThrown(thrownBy([&] { gateway.login("ann", "secret"); }), e);
        // A failed login stores no user name.
        EXPECT_EQ("", gateway.getStoredUserName());
    }
    gateway.login("ann", "secret");
    EXPECT_EQ("ann", gateway.getStoredUserName());

    expectThrown(thrownBy([&] { gateway.logout(); }), {ErrorKeys::NetworkError, "logout said no", false});
    // A failed logout keeps the stored user name.
    EXPECT_EQ("ann", gateway.getStoredUserName());
    gateway.logout();
    EXPECT_EQ("", gateway.getStoredUserName());
}

TEST_F(NetworkGatewayTest, SignUpStatusBitsChooseTheErrorKeyInOrder) {
    // Seven failing codes followed by 0, taken one per registerUser call.
    settings(R"({"register": {"code": [12, 8, 24, 16, 17, 1, 32, 0], "text": "sign-up said no"}})");
    config.syncEnabled = false;
    int64_t bytes = 0;
    handshake(&bytes);
    // In the order of the codes 12, 8, 24, 16, 17, 1 and 32, the error key each failing sign-up
    // must throw.
    const char* const keys[] = {ErrorKeys::UsernameTakenDialog, ErrorKeys::EmailTakenDialog,
                                ErrorKeys::EmailTakenDialog,    ErrorKeys::InvalidEmailDialog,
                                ErrorKeys::InvalidEmailDialog,  ErrorKeys::InvalidCredentials,
                                ErrorKeys::NetworkError};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        expectThrown(thrownBy([&] { gateway.registerUser("ann@example.org", "ann", "secret"); }),
                     {key, "sign-up said no", false});
    }
    gateway.registerUser("ann@example.org", "ann", "secret");
    // The successful sign-up stores the user name, as a login does.
    EXPECT_EQ("ann", gateway.getStoredUserName());
}

TEST_F(NetworkGatewayTest, JournalShowsTheHandshakeTextsInOrderAndNoPassword) {
    const std::string password = "Pa55 word-7f3c";
    properties.setString("device/name", "Nembrano Slate 10");
    properties.setString("appinfo/locale", "pt-BR");
    // Synchronisation is off, so the journal holds only the calls below, in the order they were
    // made.
    config.syncEnabled = false;
    int64_t bytes = 0;
    handshake(&bytes);
    gateway.login("ann", password);
    gateway.registerUser("ann@example.org", "ann", password);

    const std::vector<qel::JsonValue> entries = journalEntries(journal());
    std::vector<std::string> calls;
    for (const qel::JsonValue& entry : entries) {
        calls.push_back(entry["call"].string(""));
    }
    EXPECT_EQ((std::vector<std::string>{"initialize", "handshake", "getDeviceInfo", "login", "registerUser"}),
              calls);
    // The data path appears twice, two arguments are empty, and the fifth is written as
    // "<redacted>".
    EXPECT_EQ((std::vector<std::string>{config.appDataPath, config.appDataPath, "", "", "<redacted>"}),
              texts(entries.at(0)["args"]));
    // The platform, benchmark id, version, device name and locale from the fixture, then the store
    // name twice and the package name.
    EXPECT_EQ((std::vector<std::string>{"linux", "gl_40", "4.0.13", "Nembrano Slate 10", "pt-BR", "direct",
                                        "direct", "org.brasmel.vistrelgl"}),
              texts(entries.at(1)["args"]));
    // The login arguments show the user name, with the password replaced.
    EXPECT_EQ((std::vector<std::string>{"ann", "<redacted>"}), texts(entries.at(3)["args"]));

    // Nowhere: not in the journal, the log or any file of the data path.
    std::vector<std::string> places = {journal()};
    // Every file the library left under the data path is searched, as well as the journal.
    for (const std::string& file : filesBelow(config.appDataPath)) {
        places.push_back(config.appDataPath + "/" + file);
    }
    for (const std::string& place : places) {
        EXPECT_EQ(std::string::npos, readFile(place).find(password)) << place;
    }
    // The captured log lines are searched as well.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(std::string::npos, line.find(password)) << line;
    }
}

}  // namespace
