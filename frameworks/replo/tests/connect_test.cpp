#include "httpfixture.h"
#include "replo.h"
#include "testtree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using replotest::entryJson;
using replotest::HttpFixture;
using replotest::indexJson;
using replotest::ServedFile;
using replotest::TempDir;
using testing::HasSubstr;

namespace {

const char kJsonError[] = "Failed to parse response (JSON error)";
const char kVersionMismatch[] = "Version mismatch.";

class ConnectTest : public testing::Test {
protected:
    std::unique_ptr<replo::Replo> open(const std::string& path) {
        std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(server.url(path), dir.uri()));
        EXPECT_TRUE(sync);
        return sync;
    }

    replo::SyncInfo connectTo(const std::string& body, const std::string& contentType = "application/json") {
        server.serve("/index.json", body, contentType);
        return open("/index.json")->connect();
    }

    HttpFixture server;
    TempDir dir;
};

TEST_F(ConnectTest, ReadsAPlainIndexIntoTheRecord) {
    const std::string index =
        indexJson({entryJson("a.txt", "alpha"), entryJson("sub/b.bin", std::string(20, 'b'), "\"zsize\":7"),
                   entryJson("c.txt", "gamma", "\"zsize\":0")},
                  "\"last_update\":\"2024-03-01 10:00\",\"compression\":\"gzip\",\"stream\":\"stream.bin\"");
    server.serve("/pub/data/index.json", index, "application/json");
    auto sync = open("/pub/data/index.json");

    const replo::SyncInfo info = sync->connect();

    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.message, "");
    EXPECT_EQ(info.sourceUri, server.url("/pub/data/index.json"));
    EXPECT_EQ(info.targetPath, dir.path() + "/");
    EXPECT_EQ(info.lastUpdate, "2024-03-01 10:00");
    EXPECT_EQ(info.fileCount, 3);
    EXPECT_EQ(info.totalTransferBytes, 5 + 7 + 5);
    EXPECT_EQ(info.totalBytes, 5 + 20 + 5);
    EXPECT_EQ(info.upToDateCount, 0);
    EXPECT_EQ(info.upToDateTransferBytes, 0);
    EXPECT_EQ(info.upToDateBytes, 0);

    // The index's bytes count as done while fraction stays 0.
    const replo::SyncProgress progress = sync->getProgress();
    EXPECT_EQ(progress.doneBytes, static_cast<std::int64_t>(index.size()));
    EXPECT_EQ(progress.fraction, 0.0f);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].uri, "/pub/data/index.json");
    EXPECT_EQ(requests[0].header("User-Agent"), "ReploHttp");
    EXPECT_STRCASEEQ(requests[0].header("Connection").c_str(), "close");
}

TEST_F(ConnectTest, SendsTheQueryAndTheEncodedPathOfTheSource) {
    server.serve("/pub/my index.json", indexJson({}), "application/json");
    auto sync = open("/pub/my%20index.json?v=2");
    EXPECT_EQ(sync->connect().code, 0);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].uri, "/pub/my%20index.json?v=2");
}

struct GzipCase {
    const char* path;
    const char* contentType;
    bool compressed;
    int code;
    const char* message;
};

void PrintTo(const GzipCase& c, std::ostream* os) {
    *os << c.path << " as " << c.contentType << (c.compressed ? ", gzip" : ", plain");
}

class ConnectGzip : public ConnectTest, public testing::WithParamInterface<GzipCase> {};

TEST_P(ConnectGzip, InflatesByNameOrByExactContentType) {
    const std::string index = indexJson({entryJson("a.txt", "alpha")});
    const GzipCase& c = GetParam();
    server.serve(c.path, c.compressed ? HttpFixture::gzip(index) : index, c.contentType);
    const replo::SyncInfo info = open(c.path)->connect();
    EXPECT_EQ(info.code, c.code);
    EXPECT_EQ(info.message, c.code == 0 ? "" : c.message + (": " + server.url(c.path)));
    if (c.code == 0) {
        EXPECT_EQ(info.fileCount, 1);
        EXPECT_EQ(info.totalBytes, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ConnectGzip,
    testing::Values(GzipCase{"/pub/index.json.gz", "application/octet-stream", true, 0, ""},
                    GzipCase{"/pub/index.json.gz", "application/json", true, 0, ""},
                    GzipCase{"/pub/index.json", "application/x-gzip", true, 0, ""},
                    // With a parameter the type is not exactly gzip: read as it comes.
                    GzipCase{"/pub/index.json", "application/x-gzip; charset=binary", true, -1,
                             "Failed to parse response (JSON error) at byte 0"},
                    GzipCase{"/pub/index.json", "application/json", false, 0, ""},
                    // A name that promises gzip over plain text is a broken stream.
                    GzipCase{"/pub/index.json.gz", "application/json", false, -1,
                             "gzip data error: incorrect header check"}));

TEST_F(ConnectTest, AGzipBodyCutShortFailsRatherThanPassingAsAShortIndex) {
    ServedFile cut;
    cut.body = HttpFixture::gzip(indexJson({entryJson("a.txt", "alpha")}) + std::string(100000, ' '));
    cut.cutAfter = cut.body.size() / 2;
    server.serve("/index.json.gz", cut);
    const replo::SyncInfo info = open("/index.json.gz")->connect();
    EXPECT_EQ(info.code, -1);
    EXPECT_EQ(info.message, "network error: connection closed after " + std::to_string(cut.cutAfter) +
                                " of " + std::to_string(cut.body.size()) +
                                " bytes of the body: " + server.url("/index.json.gz"));
}

TEST_F(ConnectTest, BodiesThatAreNotJsonGiveTheParseErrorAndWhere) {
    ServedFile deep;
    deep.body = "{\"version\":3,\"files\":{\"required\":[]},\"x\":" + std::string(1000000, '[') +
                std::string(1000000, ']') + "}";
    ServedFile badJson;
    badJson.body = "{\"version\":3, \"files\": {\"required\": [}}";
    ServedFile unfinished;
    unfinished.body = "{\"version\":3, \"files\": {\"required\": [";

    server.serve("/deep.json", deep);
    server.serve("/bad.json", badJson);
    server.serve("/unfinished.json", unfinished);
    const std::pair<const char*, std::string> cases[] = {
        // The reader's depth limit, 4096 open containers.
        {"/deep.json", "at byte " + std::to_string(41 + 4095)},
        {"/bad.json", "at byte 37"},
        {"/unfinished.json", "at the end of the text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const replo::SyncInfo info = open(c.first)->connect();
        EXPECT_EQ(info.code, -1);
        EXPECT_EQ(info.message, std::string(kJsonError) + " " + c.second + ": " + server.url(c.first));
    }
}

TEST_F(ConnectTest, VersionMustBeThreeToFive) {
    struct {
        const char* version;
        bool accepted;
    } cases[] = {{"3", true},      {"4", true},       {"5", true},     {"3.9", true},    {"5.99", true},
                 {"2", false},     {"2.99", false},   {"6", false},    {"\"4\"", false}, {"null", false},
                 {"1e300", false}, {"-1e300", false}, {"true", false}, {"-3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const replo::SyncInfo info =
            connectTo(std::string("{\"version\":") + c.version + ",\"files\":{\"required\":[]}}");
        EXPECT_EQ(info.code, c.accepted ? 0 : -1);
        EXPECT_EQ(info.message, c.accepted ? "" : kVersionMismatch);
    }
    EXPECT_EQ(connectTo("{\"files\":{\"required\":[]}}").message, kVersionMismatch);
}

TEST_F(ConnectTest, ReportsEachFaultOfTheIndexWithItsText) {
    const std::string noList = "Schema error. Missing \"required\" list in \"files\".";
    const std::string noSize = "Size missing or negative in entry: \"a.txt\"";
    struct {
        std::string body;
        std::string message;
    } cases[] = {
        {"{\"version\":3,\"compression\":\"zip\",\"files\":{\"required\":[]}}",
         "Unsupported compression: \"zip\""},
        {"[1,2,3]", "Schema error. The index is not a JSON object."},
        {"  ", "Schema error. The index is not a JSON object."},
        {"{\"version\":3}", noList},
        {"{\"version\":3,\"files\":{\"required\":\"a.txt\"}}", noList},
        {"{\"version\":3,\"files\":[]}", noList},
        {"{\"version\":3,\"files\":{\"required\":{\"a\":1}}}", "Schema error. Missing \"path\" element."},
        {indexJson({"{\"path\":\"a.txt\",\"size\":-1}"}), noSize},
        {indexJson({"{\"path\":\"a.txt\"}"}), noSize},
        {indexJson({"{\"path\":\"a.txt\",\"size\":\"12\"}"}), noSize},
        {indexJson({"{\"path\":\"a.txt\",\"size\":1e300}"}), "Size out of range in entry: \"a.txt\""},
        {indexJson({"{\"path\":\"a.txt\",\"size\":1,\"zsize\":1e19}"}),
         "Size out of range in entry: \"a.txt\""},
        {indexJson({"{\"path\":\"a.txt\",\"size\":9.2e18}", "{\"path\":\"b.txt\",\"size\":9.2e18}"}),
         "Sizes in the index are out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const replo::SyncInfo info = connectTo(c.body);
        EXPECT_EQ(info.code, -1);
        EXPECT_EQ(info.message, c.message);
    }
}

TEST_F(ConnectTest, AnEntryWithoutPathStopsTheListWithTheEntriesBeforeIt) {
    server.serve(
        "/index.json",
        indexJson({entryJson("a.txt", "alpha"), "{\"md5\":\"x\",\"size\":3}", entryJson("c.txt", "gamma")}),
        "application/json");
    auto sync = open("/index.json");

    const replo::SyncInfo info = sync->connect();
    EXPECT_EQ(info.code, -1);
    EXPECT_EQ(info.message, "Schema error. Missing \"path\" element.");
    EXPECT_EQ(info.fileCount, 3);
    EXPECT_EQ(info.totalBytes, 5);

    // Only the first entry was kept.
    const replo::SyncInfo checked = sync->check();
    EXPECT_EQ(checked.fileCount, 1);
    EXPECT_EQ(checked.totalBytes, 5);
    EXPECT_EQ(checked.code, -1);
}

TEST_F(ConnectTest, AnotherConnectReplacesTheEntries) {
    server.serve("/index.json", indexJson({entryJson("a.txt", "alpha"), entryJson("b.txt", "beta")}),
                 "application/json");
    auto sync = open("/index.json");
    EXPECT_EQ(sync->connect().fileCount, 2);
    EXPECT_EQ(sync->check().fileCount, 2);

    server.serve("/index.json", indexJson({entryJson("c.txt", "gamma")}), "application/json");
    EXPECT_EQ(sync->connect().fileCount, 1);
    const replo::SyncInfo checked = sync->check();
    EXPECT_EQ(checked.fileCount, 1);
    EXPECT_EQ(checked.totalBytes, 5);
}

TEST_F(ConnectTest, ARefusedConnectionIsReported) {
    const std::uint16_t port = HttpFixture::closedPort();
    std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(
        "http://127.0.0.1:" + std::to_string(port) + "/index.json", dir.uri()));
    ASSERT_TRUE(sync);
    const replo::SyncInfo info = sync->connect();
    EXPECT_EQ(info.code, -1);
    EXPECT_EQ(info.message, "Connection refused: http://127.0.0.1:" + std::to_string(port) + "/index.json");
}

TEST_F(ConnectTest, AnInflatedIndexPastTheCapIsRefused) {
    const std::string huge =
        "{\"version\":3,\"files\":{\"required\":[]}}" + std::string(64u * 1024u * 1024u + 1u, ' ');
    server.serve("/index.json.gz", HttpFixture::gzip(huge), "application/octet-stream");
    const replo::SyncInfo info = open("/index.json.gz")->connect();
    EXPECT_EQ(info.code, -1);
    EXPECT_EQ(info.message, "Index too large (more than 64 MiB): " + server.url("/index.json.gz"));
}

TEST_F(ConnectTest, ACancelledObjectStillAsksThenReportsUserCancelled) {
    server.serve("/index.json", indexJson({entryJson("a.txt", "alpha")}), "application/json");
    auto sync = open("/index.json");
    sync->cancel();

    const replo::SyncInfo info = sync->connect();
    EXPECT_EQ(info.code, 1);
    EXPECT_EQ(info.message, "User cancelled");
    EXPECT_EQ(info.fileCount, 0);
    // The request went out; the server may log it after connect returned.
    EXPECT_TRUE(server.waitForRequests(1));
    // Cancelled for good.
    EXPECT_EQ(sync->connect().code, 1);
}

TEST_F(ConnectTest, ACancelDuringTheTransferIsNoticed) {
    ServedFile held;
    held.body = indexJson({entryJson("a.txt", "alpha")});
    held.contentType = "application/json";
    held.holdAfter = 10;
    server.serve("/index.json", held);
    auto sync = open("/index.json");

    replo::SyncInfo info;
    std::thread worker([&] { info = sync->connect(); });
    EXPECT_TRUE(server.waitUntilHeld());
    sync->cancel();
    server.resume();
    worker.join();

    EXPECT_EQ(info.code, 1);
    EXPECT_EQ(info.message, "User cancelled");
}

}  // namespace
