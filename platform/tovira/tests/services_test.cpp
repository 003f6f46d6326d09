// The network-services library as the gateway sees it: answers from a
// settings file, the remembered user name, and the journal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/StreamCopier.h>
#include <Poco/TemporaryFile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tovira.h"

namespace {

std::string readFile(const std::string& path) {
    Poco::FileInputStream in(path);
    std::string text;
    Poco::StreamCopier::copyToString(in, text);
    return text;
}

void writeFile(const std::string& path, const std::string& text) {
    Poco::FileOutputStream out(path);
    out << text;
}

// A data path of its own with the journal in it; the settings file, when a
// test writes one, is the default "tovira.json" there.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.createDirectories();
        ::unsetenv("TOVIRA_SETTINGS");
        ::setenv("TOVIRA_JOURNAL", journalPath().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("TOVIRA_JOURNAL"); }

    std::string path() const { return dir.path(); }
    std::string journalPath() const { return dir.path() + "/journal.jsonl"; }
    tovira::Status start(const std::string& settings = "") {
        if (!settings.empty()) {
            writeFile(path() + "/tovira.json", settings);
        }
        return services->initialize(path(), path(), tovira::Proxy{"", "", ""});
    }
    tovira::Status handshake(std::vector<std::string>& hosts) {
        std::string message;
        std::string timestamp;
        return services->handshake("linux", "gl_40", "4.0.13", "Quillon Q7", "en", "store", "store", "pkg",
                                   message, timestamp, hosts);
    }

    Poco::TemporaryFile dir;
    tovira::Services* services = tovira::Services::instance();
};

TEST_F(ServicesTest, WithoutSettingsEveryCallSucceedsAndNothingIsServed) {
    EXPECT_FALSE(start().error());
    std::vector<std::string> hosts = {"stale"};
    EXPECT_FALSE(handshake(hosts).error());
    EXPECT_TRUE(hosts.empty());
    std::string reply;
    EXPECT_FALSE(services->getDeviceInfo("{\"device/name\":\"x\"}", reply).error());
    EXPECT_EQ("{}", reply);
}

TEST_F(ServicesTest, SettingsGiveHostsMessageReplyAndCodesInOrder) {
    ASSERT_FALSE(start(R"({"sync_hosts": ["http://127.0.0.1:1/a.json", "http://127.0.0.1:2/b.json"],
        "handshake": {"message": "hello", "message_timestamp": "2026-01-02"},
        "device_info": {"reply": {"server/restriction_reason/gl_tess": "blocked", "n": 3}},
        "login": {"code": [1, 4, 0], "text": "refused"},
        "register": {"code": 24}})")
                     .error());
    std::vector<std::string> hosts;
    std::string message;
    std::string timestamp;
    ASSERT_FALSE(services->handshake("", "", "", "", "", "", "", "", message, timestamp, hosts).error());
    EXPECT_EQ((std::vector<std::string>{"http://127.0.0.1:1/a.json", "http://127.0.0.1:2/b.json"}), hosts);
    EXPECT_EQ("hello", message);
    EXPECT_EQ("2026-01-02", timestamp);
    std::string reply;
    ASSERT_FALSE(services->getDeviceInfo("{}", reply).error());
    EXPECT_EQ(R"({"n":3,"server/restriction_reason/gl_tess":"blocked"})", reply);

    // The list is used in order; its last code stays.
    std::vector<int> codes;
    for (int i = 0; i < 4; ++i) {
        codes.push_back(services->login({"ann", "secret"}).code);
    }
    EXPECT_EQ((std::vector<int>{1, 4, 0, 0}), codes);
    const tovira::Status refused = services->registerUser("a@b", {"ann", "secret"});
    EXPECT_EQ(24, refused.code);
    EXPECT_EQ("register failed with code 24", refused.toString());

    // A new initialize starts the list again.
    start();
    EXPECT_EQ("refused", services->login({"ann", "secret"}).toString());
}

// A host list with an entry that is no string is no usable reply: the
// handshake fails naming the entry, and serves nothing.
TEST_F(ServicesTest, AHostThatIsNoStringFailsTheHandshakeNamingIt) {
    ASSERT_FALSE(start(R"({"sync_hosts": ["http://127.0.0.1:1/a.json", 7], "handshake": {"message": "hi"}})").error());
    std::vector<std::string> hosts = {"left over"};
    std::string message;
    std::string timestamp;
    const tovira::Status status = services->handshake("", "", "", "", "", "", "", "", message, timestamp, hosts);
    EXPECT_EQ(tovira::eServiceFailure, status.code);
    EXPECT_EQ("sync_hosts entry 2 is not a string: 7", status.toString());
    EXPECT_TRUE(hosts.empty());
    EXPECT_TRUE(message.empty());
}

TEST_F(ServicesTest, HandshakeFailureServesNothing) {
    start(R"({"sync_hosts": ["http://127.0.0.1:1/a.json"], "handshake": {"code": 2, "text": "too old"}})");
    std::vector<std::string> hosts;
    const tovira::Status status = handshake(hosts);
    EXPECT_TRUE(status.error());
    EXPECT_EQ(2, status.code);
    EXPECT_EQ("too old", status.toString());
    EXPECT_TRUE(hosts.empty());
}

TEST_F(ServicesTest, UnusableSettingsFailEveryCall) {
    for (const std::string settings : {"{not json", "[1, 2]"}) {
        SCOPED_TRACE(settings);
        EXPECT_EQ(tovira::eServiceFailure, start(settings).code);
        std::vector<std::string> hosts;
        EXPECT_EQ(tovira::eServiceFailure, handshake(hosts).code);
        EXPECT_EQ(tovira::eServiceFailure, services->login({"ann", "secret"}).code);
    }
}

// The settings path comes from the environment: whatever it names that is
// not a small regular file must fail at once with the file's name, never
// wait on a FIFO's writer or read a device without end.
TEST_F(ServicesTest, SettingsThatAreNoSmallRegularFileFailNamingTheFile) {
    const std::string fifo = path() + "/fifo.json";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string directory = path() + "/directory.json";
    Poco::File(directory).createDirectory();
    const std::string large = path() + "/large.json";
    writeFile(large, "{\"pad\": \"" + std::string(1024 * 1024, 'x') + "\"}");

    const std::vector<std::pair<std::string, std::string>> cases = {
        {fifo, "not a regular file"},
        {directory, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {large, "larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ::setenv("TOVIRA_SETTINGS", c.first.c_str(), 1);
        const tovira::Status status = services->initialize(path(), path(), tovira::Proxy{"", "", ""});
        ::unsetenv("TOVIRA_SETTINGS");
        EXPECT_EQ(tovira::eServiceFailure, status.code);
        EXPECT_EQ("tovira: settings file " + c.first + " unusable: " + c.second, status.toString());
        std::vector<std::string> hosts;
        EXPECT_EQ(tovira::eServiceFailure, handshake(hosts).code);
    }
}

TEST_F(ServicesTest, SettingsNamedByTheEnvironmentWin) {
    const std::string named = path() + "/elsewhere.json";
    writeFile(named, R"({"sync_hosts": ["http://127.0.0.1:9/i.json"]})");
    writeFile(path() + "/tovira.json", R"({"sync_hosts": []})");
    ::setenv("TOVIRA_SETTINGS", named.c_str(), 1);
    services->initialize(path(), path(), tovira::Proxy{"", "", ""});
    ::unsetenv("TOVIRA_SETTINGS");
    std::vector<std::string> hosts;
    handshake(hosts);
    EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1:9/i.json"}, hosts);
}

TEST_F(ServicesTest, AccountRulesAndTheRememberedName) {
    start();
    EXPECT_EQ(tovira::eInvalidCredentials, services->login({"ann", ""}).code);
    EXPECT_EQ(tovira::eInvalidCredentials, services->login({"", "secret"}).code);
    EXPECT_EQ("", services->getStoredUserName());
    EXPECT_EQ(tovira::eInvalidEmail, services->registerUser("nobody", {"bob", "pw"}).code);
    EXPECT_EQ(tovira::eInvalidCredentials, services->registerUser("b@c", {"bob", ""}).code);

    ASSERT_FALSE(services->login({"ann", "secret"}).error());
    EXPECT_EQ("ann", services->getStoredUserName());
    struct stat st;
    ASSERT_EQ(0, ::stat((path() + "/tovira_user").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    ASSERT_FALSE(services->registerUser("b@c", {"bob", "pw"}).error());
    EXPECT_EQ("bob", services->getStoredUserName());
    ASSERT_FALSE(services->logout().error());
    EXPECT_EQ("", services->getStoredUserName());
    EXPECT_FALSE(Poco::File(path() + "/tovira_user").exists());
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// A name's size and last bytes, bytes from 0x80 on as \xHH: enough to see
// where a name was cut, which printing it whole would bury.
std::string ending(const std::string& name) {
    std::string text = std::to_string(name.size()) + " bytes ending \"";
    for (size_t i = name.size() - std::min<size_t>(name.size(), 12); i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        text += byte < 0x80 ? std::string(1, name[i]) : std::string(hex);
    }
    return text + "\"";
}

// "tester" and 1,000 times "Ünïcødé用户": 9,006 characters, 17,006 bytes.
std::string seventeenThousandBytes() {
    return "tester" + repeated("Ünïcødé用户", 1000);
}

// A name is remembered whole or not at all, across a restart: up to 256
// characters of any width are kept; a longer name leaves no name behind,
// neither a cut one nor the one stored before it.
TEST_F(ServicesTest, TheRememberedNameComesBackWholeAfterARestart) {
    const struct {
        const char* name;
        std::string user;
        bool kept;
    } cases[] = {
        {"256 ASCII characters", std::string(256, 'a'), true},
        {"256 characters of two bytes", repeated("ü", 256), true},
        {"256 characters of three bytes", repeated("用", 256), true},
        {"256 characters of four bytes", repeated("😀", 256), true},
        {"257 characters", "b" + repeated("😀", 256), false},
        {"17,006 bytes", seventeenThousandBytes(), false},
        {"4,096th byte inside a character", std::string(4094, 'a') + "用", false},
    };
    ASSERT_EQ(17006u, seventeenThousandBytes().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool registering : {false, true}) {
            SCOPED_TRACE(registering ? "registered" : "logged in");
            start();
            ASSERT_FALSE(services->login({"ann", "pw"}).error());
            const tovira::Status status =
                registering ? services->registerUser("a@b", {c.user, "pw"}) : services->login({c.user, "pw"});
            ASSERT_FALSE(status.error());
            start();
            const std::string wanted = c.kept ? c.user : std::string();
            const std::string stored = services->getStoredUserName();
            EXPECT_TRUE(stored == wanted) << "read " << ending(stored) << ", wanted " << ending(wanted);
        }
    }
}

// What an earlier program left, or a damaged disk: a file that holds no
// whole name of at most 256 characters is no stored user, never a name cut
// somewhere or with a character no one typed.
TEST_F(ServicesTest, AStoredFileThatIsNoWholeNameIsNoStoredUser) {
    const std::string longest = repeated("😀", 256);
    const struct {
        const char* name;
        std::string content;
        std::string read;
    } cases[] = {
        {"256 characters of four bytes", longest, longest},
        {"the 17,006-byte name", seventeenThousandBytes(), ""},
        {"that name cut at 4,096 bytes", seventeenThousandBytes().substr(0, 4096), ""},
        {"a name cut inside its last character", longest.substr(0, longest.size() - 1), ""},
        {"a byte that is no UTF-8", "ann\xFF", ""},
        {"an overlong form", "ann\xC0\xAF", ""},
        {"a surrogate", "ann\xED\xA0\x80", ""},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path() + "/tovira_user", c.content);
        const std::string stored = services->getStoredUserName();
        EXPECT_TRUE(stored == c.read) << "read " << ending(stored) << ", wanted " << ending(c.read);
    }
}

// Whatever else stands in the file's place is no stored user, read without
// waiting: a FIFO would hold the program at start-up for a writer that never
// comes.
TEST_F(ServicesTest, AStoredNameThatIsNoRegularFileIsNoStoredUser) {
    start();
    const std::string stored = path() + "/tovira_user";
    const struct {
        const char* name;
        int (*make)(const std::string& path);
    } cases[] = {
        {"a FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600); }},
        {"a folder", [](const std::string& at) { return ::mkdir(at.c_str(), 0700); }},
        {"a link to a name", [](const std::string& at) {
             writeFile(at + ".target", "ann");
             return ::symlink((at + ".target").c_str(), at.c_str());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, c.make(stored));
        EXPECT_EQ("", services->getStoredUserName());
        Poco::File(stored).remove(true);
    }
}

// A link put in the file's place is not followed even when it comes between
// the store's look at the name and its reading: the file is swapped, over and
// over, between a regular file holding one name and a link to another's.
TEST_F(ServicesTest, ALinkPutInPlaceWhileTheNameIsReadIsNeverFollowed) {
    start();
    const std::string stored = path() + "/tovira_user";
    const std::string linked = path() + "/linked_name";
    writeFile(linked, "eve");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string plain = stored + ".plain";
        const std::string link = stored + ".link";
        while (!done) {
            writeFile(plain, "ann");
            std::rename(plain.c_str(), stored.c_str());
            ::symlink(linked.c_str(), link.c_str());
            std::rename(link.c_str(), stored.c_str());
        }
    });
    int plainReads = 0;
    int linkedReads = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = services->getStoredUserName();
        plainReads += name == "ann";
        linkedReads += name == "eve";
    }
    done = true;
    swapper.join();
    EXPECT_EQ(0, linkedReads) << "of " << plainReads + linkedReads << " names read";
    EXPECT_GT(plainReads, 0);
}

TEST_F(ServicesTest, JournalKeepsCallsInOrderAndNoPassword) {
    const std::string password = "pa55-w0rd-never-stored";
    start();
    services->login({"ann", password});
    services->registerUser("a@b", {"ann", password});
    services->logout();
    const std::string journal = readFile(journalPath());
    EXPECT_NE(std::string::npos, journal.find(R"({"args":["ann","<redacted>"],"call":"login"})"));
    EXPECT_NE(std::string::npos,
              journal.find(R"({"args":["a@b","ann","<redacted>"],"call":"registerUser"})"));
    EXPECT_LT(journal.find("\"login\""), journal.find("\"registerUser\""));
    EXPECT_LT(journal.find("\"registerUser\""), journal.find("\"logout\""));
    for (Poco::DirectoryIterator it(path()), end; it != end; ++it) {
        if (it->isFile()) {
            EXPECT_EQ(std::string::npos, readFile(it->path()).find(password)) << it->path();
        }
    }
}

}  // namespace
