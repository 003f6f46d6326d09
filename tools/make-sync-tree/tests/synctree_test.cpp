// The sync tree as the program receives it: built by make-sync-tree, served
// by scripts/sync-server.sh (nginx), mirrored by libreplo.
#include <gtest/gtest.h>
#include <png.h>
#include <sqlite3.h>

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
#include "picture.h"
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

// Recurses through subfolders and records only files, as paths relative to root joined with '/'.
// Empty folders add nothing.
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

TEST(SyncTree, ServedByNginxAndMirroredWithEveryChecksumChecked) {
    if (!nginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    Poco::TemporaryFile work;
    // The space in the folder name has to survive both serving and mirroring.
    const std::string tree = work.path() + "/served tree";
    std::string out;
    ASSERT_EQ(0, runProgram(MAKE_SYNC_TREE, {tree, "300"}, out)) << out;
    SyncServer server(SYNC_SERVER_SCRIPT, tree);
    ASSERT_EQ(0u, server.address().find("http://127.0.0.1:")) << server.address();
    // The last 11 characters are exactly "/index.json".
    ASSERT_EQ("/index.json", server.address().substr(server.address().size() - 11));

    const std::string target = work.path() + "/cache/synchronized";
    std::unique_ptr<replo::Replo> sync(
        replo::ReploFactory::createSync(server.address(), "file://" + target + "/"));
    ASSERT_TRUE(sync);
    // connect, check and sync run in that order, each checked before the next.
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
    // connect's file count equals the number of files below content, so the index lists each
    // served file.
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
    // Nothing is left to fetch, and all transfer bytes count as up to date.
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
    // 300 devices are enough for all four form factors to appear.
    EXPECT_EQ((std::set<std::string>{"desktop", "laptop", "phone", "tablet"}), formFactors);

    DataGateway gateway;
    gateway.open(work.path());
    gateway.attachCompareDatabase(path);
    for (const CompareResultId& id : ids) {
        SCOPED_TRACE(id.testBase + " " + id.variant + " " + id.subType);
        ResultItem item;
        item.test_name = id.api + "_" + id.testBase;
        item.test_base = id.testBase;
        // The off variant is addressed by the "_off" postfix, and the on variant by none.
        item.variant_postfixes = {id.variant == "off" ? "_off" : ""};
        // A sub type is prefixed with an underscore, and an empty one stays empty.
        item.results = {ResultInfo{id.subType.empty() ? "" : "_" + id.subType, id.unit}};
        item.setVariantIndex(0);
        item.setResultIndex(0);
        const std::vector<CompareResult> all = gateway.getCompareResults(item, "", false);
        const std::vector<CompareResult> mobile = gateway.getCompareResults(item, "", true);
        ASSERT_FALSE(all.empty());
        // The mobile list must be strictly shorter, except for battery tests, where the extra 1
        // lets both lengths be equal.
        EXPECT_LT(mobile.size(), all.size() + (id.testBase.find("battery") != std::string::npos ? 1 : 0));
        // Results come sorted from highest to lowest primary score, all above zero.
        EXPECT_GE(all.front().getPrimaryScore(), all.back().getPrimaryScore());
        EXPECT_GT(all.back().getPrimaryScore(), 0.0);
    }
    const std::vector<CompareResult> duel = gateway.getDuelResults("gl", devices.front().name);
    // The first device has duel results for all but at most three of the tests.
    EXPECT_GE(duel.size(), ids.size() - 3);
    EXPECT_EQ("devices/" + devices.front().slug + ".png", duel.front().getIcon());
}

// Past the 25,056 combinations of brand, series, number and suffix the
// names go on with model numbers, and the names of a shorter list stay
// those it had.
TEST(SyncTree, DeviceNamesStayUniqueForAnyCount) {
    const std::vector<SampleDevice> many = makeSampleDevices(40000);
    ASSERT_EQ(40000u, many.size());
    std::set<std::string> names;
    std::set<std::string> slugs;
    int models = 0;
    for (const SampleDevice& device : many) {
        names.insert(device.name);
        slugs.insert(device.slug);
        models += device.name.find(" Mk ") != std::string::npos;
    }
    EXPECT_EQ(many.size(), names.size());
    EXPECT_EQ(many.size(), slugs.size());
    // With only 25,056 base names, at least 40,000 - 25,056 = 14,944 names need a model number.
    // The test expects more than that.
    EXPECT_GT(models, 40000 - 25056);

    const std::vector<SampleDevice> few = makeSampleDevices(320);
    // The 320-device list must be exactly the start of the 40,000 one, names and power alike.
    for (size_t i = 0; i < few.size(); ++i) {
        ASSERT_EQ(few[i].name, many[i].name) << i;
        EXPECT_EQ(few[i].power, many[i].power);
    }
}

// Scores follow the device's power and the test's weight, with noise; on
// screen only devices fast enough reach their display's refresh rate.
TEST(SyncTree, SampleScoresVaryWithTheDeviceAndTheTest) {
    Poco::TemporaryFile work;
    work.createDirectories();
    const std::string path = work.path() + "/top-results.sqlite";
    const std::vector<SampleDevice> devices = makeSampleDevices(400);
    writeCompareDatabase(path, devices, embeddedResultIds());
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    // Closes the database however the test returns, ASSERT included.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    // Runs a query and returns the first column of its first row as a number.
    auto number = [db](const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr)) << sql;
        EXPECT_EQ(SQLITE_ROW, sqlite3_step(statement)) << sql;
        const double value = sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
        return value;
    };
    // On-screen runs of the main result only. The test base is appended already quoted, as in the
    // cases below.
    const std::string onscreen = " FROM result WHERE variant = 'on' AND sub_type = '' AND test_base = ";
    struct Case {
        const char* testBase;
        // Least share of devices at their refresh rate, and most.
        double minCapped;
        double maxCapped;
    };
    // The light scene is capped on the faster devices, the heaviest scene
    // on none; every test spreads its scores.
    for (const Case c : {Case{"'fernwood'", 0.1, 0.6}, Case{"'4'", 0.0, 0.0}, Case{"'alu2'", 0.0, 0.3}}) {
        SCOPED_TRACE(c.testBase);
        const double count = number("SELECT count(*)" + onscreen + c.testBase);
        // Most of the 400 devices have a score for each of these tests.
        ASSERT_GT(count, 300);
        // More than 60% of the scores are distinct, so the scores are spread rather than bunched.
        EXPECT_GT(number("SELECT count(DISTINCT score)" + onscreen + c.testBase), count * 0.6);
        // At 59 fps or more, a run counts as held at the refresh rate, 60 Hz being the lowest one
        // drawn.
        const double capped = number("SELECT count(*)" + onscreen + c.testBase + " AND fps >= 59");
        EXPECT_GE(capped / count, c.minCapped);
        EXPECT_LE(capped / count, c.maxCapped);
        // No on-screen run beats 165, the fastest refresh rate drawn.
        EXPECT_LE(number("SELECT max(fps)" + onscreen + c.testBase), 165);
    }
    // Desktops outscore phones on average, and the heaviest scene is the
    // slowest.
    const std::string offscreen =
        "SELECT avg(score) FROM result JOIN device ON device._id = device_id WHERE variant = 'off' AND "
        "test_base = 'alu2' AND form_factor = ";
    // Off screen, desktops score on average more than twice what phones score.
    EXPECT_GT(number(offscreen + "'desktop'"), 2 * number(offscreen + "'phone'"));
    EXPECT_LT(number("SELECT avg(fps) FROM result WHERE variant = 'off' AND test_base = '4'"),
              number("SELECT avg(fps) FROM result WHERE variant = 'off' AND test_base = 'nightgrid'"));
}

// Each device's picture reads back, through libpng, as the picture drawn.
TEST(SyncTree, DevicePicturesArePngFiles) {
    for (const SampleDevice& device : makeSampleDevices(4)) {
        SCOPED_TRACE(device.name);
        const Picture picture = drawDevice(device);
        const std::string png = picture.png();
        // png_image must start zeroed, with its version set before begin_read.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
        EXPECT_EQ(48u, image.width);
        EXPECT_EQ(48u, image.height);
        // Asks libpng for 8-bit RGBA whatever the PNG stores, so it can be compared with
        // picture.pixels byte for byte.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        // A stride of 0 means rows packed one after another, with no background and no colour map.
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
        EXPECT_EQ(picture.pixels, pixels);
    }
}

}  // namespace

namespace {

// Pids of the processes whose command line names the text.
std::vector<int> processesNaming(const std::string& text) {
    std::vector<int> pids;
    for (Poco::DirectoryIterator it(std::string("/proc")), end; it != end; ++it) {
        // Only the numbered entries of /proc are processes, and atoi gives 0 for the others.
        const int pid = std::atoi(it.name().c_str());
        if (pid <= 0) {
            continue;
        }
        std::string commandLine;
        try {
            // cmdline holds the arguments separated by NUL bytes, and find still matches text
            // inside one argument.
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
    // While the server runs, exactly one process names this file on its command line, which is how
    // the test finds nginx.
    const std::string configuration = tree + "/.sync-server/nginx.conf";

    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    // The child starts the server, hands its address back through the pipe and then waits in pause
    // until it is killed, so it never runs SyncServer's destructor.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        SyncServer server(SYNC_SERVER_SCRIPT, tree);
        const std::string line = server.address() + "\n";
        // A child that cannot report leaves at once through _exit, skipping exit handlers
        // inherited from the parent.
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
    // Reads the address one byte at a time up to the newline. End of file from a child that died
    // leaves the address short.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        address += c;
    }
    ::close(fds[0]);
    ASSERT_EQ(0u, address.find("http://127.0.0.1:")) << address;
    EXPECT_EQ(1u, processesNaming(configuration).size());

    ::kill(child, SIGKILL);
    int status = 0;
    // Reaps the killed child before looking for anything that outlived it.
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    std::vector<int> left = processesNaming(configuration);
    // Polls up to 50 times, 20 ms apart, giving nginx about a second to end.
    for (int i = 0; i < 50 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = processesNaming(configuration);
    }
    EXPECT_TRUE(left.empty()) << "nginx " << left.front() << " outlived the test that started it";
}
