// The sync tree as the program receives it: built by make-sync-tree, served
// by scripts/sync-server.sh (nginx), mirrored by libreplo.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/StreamCopier.h>
#include <Poco/TemporaryFile.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "comparedatabase.h"
#include "datagateway.h"
#include "pngwriter.h"
#include "replo.h"
#include "resultitem.h"
#include "sampledevices.h"
#include "syncserver.h"

namespace {

std::string readFile(const std::string& path) {
    Poco::FileInputStream in(path, std::ios::binary);
    std::string text;
    Poco::StreamCopier::copyToString(in, text);
    return text;
}

void collectFiles(const std::string& root, const std::string& relative, std::set<std::string>& files) {
    for (Poco::DirectoryIterator it(root + "/" + relative), end; it != end; ++it) {
        const std::string path = relative.empty() ? it.name() : relative + "/" + it.name();
        if (it->isDirectory()) {
            collectFiles(root, path, files);
        } else {
            files.insert(path);
        }
    }
}

std::uint32_t bigEndianAt(const std::string& bytes, size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

TEST(SyncTree, ServedByNginxAndMirroredWithEveryChecksumChecked) {
    if (!nginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    Poco::TemporaryFile work;
    const std::string tree = work.path() + "/served tree";
    std::string out;
    ASSERT_EQ(0, runProgram(MAKE_SYNC_TREE, {tree, "300"}, out)) << out;
    SyncServer server(SYNC_SERVER_SCRIPT, tree);
    ASSERT_EQ(0u, server.address().find("http://127.0.0.1:")) << server.address();
    ASSERT_EQ("/index.json", server.address().substr(server.address().size() - 11));

    const std::string target = work.path() + "/cache/synchronized";
    std::unique_ptr<replo::Replo> sync(
        replo::ReploFactory::createSync(server.address(), "file://" + target + "/"));
    ASSERT_TRUE(sync);
    const replo::SyncInfo connected = sync->connect();
    ASSERT_EQ(0, connected.code) << connected.message;
    ASSERT_EQ(0, sync->check().code);
    const replo::SyncResult result = sync->sync();
    ASSERT_EQ(0, result.code) << result.message;

    // The mirror holds exactly the served files, byte for byte.
    std::set<std::string> served;
    collectFiles(tree + "/content", "", served);
    std::set<std::string> mirrored;
    collectFiles(target, "", mirrored);
    EXPECT_EQ(served, mirrored);
    EXPECT_EQ(static_cast<int>(served.size()), connected.fileCount);
    for (const std::string& path : served) {
        ASSERT_EQ(readFile(tree + "/content/" + path), readFile(target + "/" + path)) << path;
    }
    EXPECT_TRUE(served.count("localization/strings_en.xml"));
    EXPECT_TRUE(served.count("compare/top-results.sqlite"));

    // A fresh check finds every file's MD5 equal to the index: nothing to fetch.
    std::unique_ptr<replo::Replo> again(
        replo::ReploFactory::createSync(server.address(), "file://" + target + "/"));
    ASSERT_EQ(0, again->connect().code);
    const replo::SyncInfo checked = again->check();
    EXPECT_EQ(0, checked.fileCount);
    EXPECT_EQ(connected.fileCount, checked.upToDateCount);
    EXPECT_EQ(checked.totalTransferBytes, checked.upToDateTransferBytes);

    // The nginx state next to the tree is never served.
    EXPECT_FALSE(mirrored.count(".sync-server/nginx.conf"));
}

// The compare and duel queries of the results store read the database.
TEST(SyncTree, CompareDatabaseAnswersTheCompareAndDuelQueries) {
    Poco::TemporaryFile work;
    work.createDirectories();
    const std::vector<SampleDevice> devices = makeSampleDevices(300);
    const std::vector<CompareResultId> ids = embeddedResultIds();
    const std::string path = work.path() + "/top-results.sqlite";
    writeCompareDatabase(path, devices, ids);

    std::set<std::string> names;
    std::set<std::string> formFactors;
    for (const SampleDevice& device : devices) {
        names.insert(device.name);
        formFactors.insert(device.formFactor);
    }
    EXPECT_EQ(devices.size(), names.size());
    EXPECT_EQ((std::set<std::string>{"desktop", "laptop", "phone", "tablet"}), formFactors);

    DataGateway gateway;
    gateway.open(work.path());
    gateway.attachCompareDatabase(path);
    for (const CompareResultId& id : ids) {
        SCOPED_TRACE(id.testBase + " " + id.variant + " " + id.subType);
        ResultItem item;
        item.test_name = id.api + "_" + id.testBase;
        item.test_base = id.testBase;
        item.variant_postfixes = {id.variant == "off" ? "_off" : ""};
        item.results = {ResultInfo{id.subType.empty() ? "" : "_" + id.subType, id.unit}};
        item.setVariantIndex(0);
        item.setResultIndex(0);
        const std::vector<CompareResult> all = gateway.getCompareResults(item, "", false);
        const std::vector<CompareResult> mobile = gateway.getCompareResults(item, "", true);
        ASSERT_FALSE(all.empty());
        EXPECT_LT(mobile.size(), all.size() + (id.testBase.find("battery") != std::string::npos ? 1 : 0));
        EXPECT_GE(all.front().getPrimaryScore(), all.back().getPrimaryScore());
        EXPECT_GT(all.back().getPrimaryScore(), 0.0);
    }
    const std::vector<CompareResult> duel = gateway.getDuelResults("gl", devices.front().name);
    EXPECT_GE(duel.size(), ids.size() - 3);
    EXPECT_EQ("devices/" + devices.front().slug + ".png", duel.front().getIcon());
}

TEST(SyncTree, DevicePicturesArePngFiles) {
    for (const SampleDevice& device : makeSampleDevices(4)) {
        const std::string png = encodePng(drawDevice(device));
        ASSERT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
        ASSERT_EQ("IHDR", png.substr(12, 4));
        EXPECT_EQ(48u, bigEndianAt(png, 16));
        EXPECT_EQ(48u, bigEndianAt(png, 20));
        const size_t idat = png.find("IDAT");
        ASSERT_NE(std::string::npos, idat);
        const std::uint32_t length = bigEndianAt(png, idat - 4);
        std::string raw(48 * (1 + 48 * 4), '\0');
        uLongf rawSize = static_cast<uLongf>(raw.size());
        ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(&raw[0]), &rawSize,
                                   reinterpret_cast<const Bytef*>(png.data() + idat + 4), length));
        EXPECT_EQ(raw.size(), rawSize);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + idat), length + 4);
        EXPECT_EQ(crc, bigEndianAt(png, idat + 4 + length));
    }
}

}  // namespace

namespace {

// Pids of the processes whose command line names the text.
std::vector<int> processesNaming(const std::string& text) {
    std::vector<int> pids;
    for (Poco::DirectoryIterator it(std::string("/proc")), end; it != end; ++it) {
        const int pid = std::atoi(it.name().c_str());
        if (pid <= 0) {
            continue;
        }
        std::string commandLine;
        try {
            commandLine = readFile(it.path().toString() + "/cmdline");
        } catch (const std::exception&) {
            continue;  // ended meanwhile
        }
        if (commandLine.find(text) != std::string::npos) {
            pids.push_back(pid);
        }
    }
    return pids;
}

}  // namespace

// A test process that is killed never runs its destructors: the server it
// started must end with it all the same.
TEST(SyncServer, EndsWhenTheTestProcessIsKilled) {
    if (!nginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    Poco::TemporaryFile work;
    const std::string tree = work.path() + "/tree";
    Poco::File(tree).createDirectories();
    std::ofstream(tree + "/index.json") << "{}";
    const std::string configuration = tree + "/.sync-server/nginx.conf";

    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        SyncServer server(SYNC_SERVER_SCRIPT, tree);
        const std::string line = server.address() + "\n";
        if (::write(fds[1], line.data(), line.size()) < 0) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(fds[1]);
    std::string address;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        address += c;
    }
    ::close(fds[0]);
    ASSERT_EQ(0u, address.find("http://127.0.0.1:")) << address;
    EXPECT_EQ(1u, processesNaming(configuration).size());

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    std::vector<int> left = processesNaming(configuration);
    for (int i = 0; i < 50 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = processesNaming(configuration);
    }
    EXPECT_TRUE(left.empty()) << "nginx " << left.front() << " outlived the test that started it";
}
