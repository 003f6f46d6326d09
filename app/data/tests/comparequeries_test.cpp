/*
 * Tests DataGateway's compare and duel queries against a compare database attached from a file a
 * server would send. The fixture opens a gateway in a temporary folder and writes a server-made
 * compare file. Each test attaches that file, or a hostile one, and reads rows through
 * getCompareResults or getDuelResults. Besides ranking and filtering, the tests cover the attach
 * rules, the checker's refusals and read-only access. They also cover interrupting a running
 * query, limits on row size and scores, and a gateway built with a key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "communitydatagateway.h"
#include "comparequeries.h"
#include "databaseexception.h"
#include "comparefilesupport.h"
#include "databasetestsupport.h"
#include "datagateway.h"

using dbtest::codeOf;
using dbtest::Connection;
using dbtest::TempDir;

namespace {

// A compare database as the server makes it, plus `extra` statements.
std::string buildCompareDatabase(const TempDir& dir, const std::string& name, const std::string& extra = "") {
    const std::string path = dir.file(name);
    dbtest::writeCompareFile(path, extra);
    return path;
}

ResultItem makeItem(const std::string& testBase, int variant, const std::string& resultPostfix) {
    ResultItem item;
    // The test name is "gl" plus the base, with two variants: index 0 has no postfix, index 1 has
    // "_off"; the single result's postfix selects the sub type.
    item.test_name = "gl" + testBase;
    item.test_base = testBase;
    item.variant_postfixes = {"", "_off"};
    item.results = {ResultInfo{resultPostfix, "Frames"}};
    // The indexes choose which postfixes the queries use, so they are set after the lists they
    // index.
    item.setVariantIndex(variant);
    item.setResultIndex(0);
    return item;
}

std::vector<std::string> titles(const std::vector<CompareResult>& rows) {
    std::vector<std::string> names;
    for (const CompareResult& row : rows) {
        names.push_back(row.getTitle());
    }
    return names;
}

class CompareQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh folder, gateway and compare file, with nothing attached yet.
        gateway.open(dir.path());
        comparePath = buildCompareDatabase(dir, "top-results.sqlite");
    }

    TempDir dir;
    DataGateway gateway;
    std::string comparePath;
};

TEST(TrimUnderscores, OneAtEachEndAtMost) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"_a_", "a"}, {"__a", "_a"}, {"a__", "a_"}, {"_", ""}, {"__", ""}, {"", ""}, {"a_b", "a_b"}};
    // At most one underscore goes from each end: "__a" keeps "_a", and both "__" and "_" become
    // empty.
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, trimUnderscores(c.first)) << c.first;
    }
}

TEST_F(CompareQueriesTest, CompareListBestFirstWithFilterAndDesktopClause) {
    gateway.attachCompareDatabase(comparePath);
    struct Case {
        std::string testBase;
        int variant;
        std::string resultPostfix;
        std::string filter;
        bool hideDesktop;
        std::vector<std::string> titles;
        double maxScore;
    };
    // The nightgrid "on" scores are Beta Desktop 300, Gamma Tablet 200, Alpha Phone 100 and
    // alpha_tab 50, so the full list runs in that order with 300 as the best.
    const std::vector<Case> cases = {
        {"nightgrid", 0, "", "", false, {"Beta Desktop", "Gamma Tablet", "Alpha Phone", "alpha_tab"}, 300},
        // The best score stays that of every device, also when the filter hides it.
        {"_nightgrid_", 0, "", "ALPHA", false, {"Alpha Phone", "alpha_tab"}, 300},
        // "_" in the filter is a wildcard; "a T" matches as well.
        {"nightgrid", 0, "", "a_t", false, {"Gamma Tablet", "alpha_tab"}, 300},
        // A NULL form factor is hidden with the desktops.
        {"nightgrid", 0, "", "", true, {"Alpha Phone", "alpha_tab"}, 100},
        {"nightgrid", 1, "", "", false, {"Alpha Phone"}, 80},
        {"alu", 0, "_fill_", "", false, {"Alpha Phone"}, 7},
        {"alu", 0, "", "", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testBase + " " + c.filter);
        // Each row carries the best score of its list. It is 300 for the full list and the
        // name-filtered ones, and 100 once desktops and NULL form factors are hidden. It is 80 for
        // the "off" variant and 7 for alu's fill result. alu without a postfix finds nothing,
        // because its only result has sub type "fill".
        const std::vector<CompareResult> rows = gateway.getCompareResults(
            makeItem(c.testBase, c.variant, c.resultPostfix), c.filter, c.hideDesktop);
        EXPECT_EQ(c.titles, titles(rows));
        for (const CompareResult& row : rows) {
            EXPECT_EQ(c.maxScore, row.getMaxScore());
        }
    }

    // Result 14 is Alpha Phone's "off" run: score 80, with its fps of 8 as the secondary score;
    // compare rows carry no unit.
    const std::vector<CompareResult> off = gateway.getCompareResults(makeItem("nightgrid", 1, ""), "", false);
    ASSERT_EQ(1u, off.size());
    EXPECT_EQ(14, off[0].getId());
    EXPECT_EQ("img/devices/alpha.png", off[0].getIcon());
    EXPECT_EQ("gl", off[0].getApi());
    EXPECT_EQ("nightgrid", off[0].getTestBase());
    EXPECT_EQ("off", off[0].getVariant());
    EXPECT_EQ("", off[0].getSubType());
    EXPECT_EQ(80.0, off[0].getPrimaryScore());
    EXPECT_EQ(8.0, off[0].getSecondaryScore());
    EXPECT_EQ("", off[0].getPrimaryUnit());

    // For variant 0 the row's variant reads empty although the file stores "on", and Gamma
    // Tablet's NULL picture reads as an empty icon.
    const std::vector<CompareResult> on =
        gateway.getCompareResults(makeItem("nightgrid", 0, ""), "Gamma", false);
    ASSERT_EQ(1u, on.size());
    EXPECT_EQ("", on[0].getVariant());
    EXPECT_EQ("", on[0].getIcon());
}

TEST_F(CompareQueriesTest, DuelListsOneDeviceExactly) {
    gateway.attachCompareDatabase(comparePath);
    // The duel lists every result of one device under one API, matched by the device's name.
    std::vector<CompareResult> rows = gateway.getDuelResults("gl", "Alpha Phone");
    // Sorted by id, since the duel's own order is not under test here.
    std::sort(rows.begin(), rows.end(),
              [](const CompareResult& a, const CompareResult& b) { return a.getId() < b.getId(); });
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(10, rows[0].getId());
    EXPECT_EQ(14, rows[1].getId());
    EXPECT_EQ(15, rows[2].getId());
    EXPECT_EQ("fill", rows[2].getSubType());
    for (const CompareResult& row : rows) {
        EXPECT_EQ(row.getPrimaryScore(), row.getMaxScore());
    }
    // Matching is case-sensitive and takes "%" literally, so neither call finds the device; "es"
    // has only result 16, and "vk" has none.
    EXPECT_TRUE(gateway.getDuelResults("gl", "alpha phone").empty());
    EXPECT_TRUE(gateway.getDuelResults("gl", "Alpha%").empty());
    EXPECT_EQ(1u, gateway.getDuelResults("es", "Alpha Phone").size());
    EXPECT_TRUE(gateway.getDuelResults("vk", "Alpha Phone").empty());
}

TEST_F(CompareQueriesTest, QueriesNeedTheAttachAndAttachOnlyOnce) {
    // Queries fail before any attach instead of returning empty lists.
    EXPECT_EQ(SQLITE_ERROR,
              codeOf([&] { gateway.getCompareResults(makeItem("nightgrid", 0, ""), "", false); }));
    EXPECT_EQ(SQLITE_ERROR, codeOf([&] { gateway.getDuelResults("gl", "Alpha Phone"); }));
    // The failed attach does not create the missing file, as the stat that follows confirms.
    EXPECT_EQ(SQLITE_CANTOPEN, codeOf([&] { gateway.attachCompareDatabase(dir.file("missing.sqlite")); }));
    struct stat info;
    EXPECT_NE(0, stat(dir.file("missing.sqlite").c_str(), &info));

    gateway.attachCompareDatabase(comparePath);
    // A second attach is refused, while the first one stays usable.
    EXPECT_EQ(SQLITE_ERROR, codeOf([&] { gateway.attachCompareDatabase(comparePath); }));
    EXPECT_EQ(4u, gateway.getCompareResults(makeItem("nightgrid", 0, ""), "", false).size());
}

TEST_F(CompareQueriesTest, AttachedFileIsReadOnlyWhateverItsPathSays) {
    // Characters that would end or extend a URI's path stay part of the name.
    const std::string odd = dir.file("sync?mode=rw#x%41");
    ASSERT_EQ(0, mkdir(odd.c_str(), 0700));
    const std::string path = odd + "/top-results.sqlite";
    dbtest::writeCompareFile(path);
    gateway.attachCompareDatabase(path);
    EXPECT_EQ(4u, gateway.getCompareResults(makeItem("nightgrid", 0, ""), "", false).size());
    // Writing through the gateway's connection is refused with SQLITE_READONLY, and a separate
    // connection still counts all 7 results.
    EXPECT_EQ(SQLITE_READONLY, sqlite3_exec(gateway.getDatabase(), "DELETE FROM CompareDatabase.result",
                                            nullptr, nullptr, nullptr));
    Connection db(path);
    EXPECT_EQ("7", db.value("SELECT count(*) FROM result"));
}

TEST_F(CompareQueriesTest, RefusedFilesStayDetachedAndTheProgramGoesOn) {
    const struct {
        const char* name;
        void (*write)(const std::string&);
        const char* reason;
    } refused[] = {
        {"crafted.sqlite", dbtest::writeCraftedSchemaFile, "the check ended by signal 11"},
        {"disguised.sqlite", dbtest::writeDisguisedViewFile, "unexpected schema row: table result"},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        const std::string path = dir.file(file.name);
        file.write(path);
        try {
            // Each hostile file must be refused before it is attached.
            gateway.attachCompareDatabase(path);
            ADD_FAILURE() << "attached";
        } catch (const DatabaseException& e) {
            // A refusal by the checker carries code 0, not an SQLite code, with the checker's
            // reason as its text.
            EXPECT_EQ(0, e.code());
            EXPECT_THAT(e.what(), testing::StartsWith(file.reason));
        }
        // Refused means absent: the queries fail as without any attach.
        EXPECT_EQ(SQLITE_ERROR, codeOf([&] { gateway.getDuelResults("gl", "Alpha Phone"); }));
    }
    // A refusal leaves the attach free, so the good file still attaches afterwards.
    gateway.attachCompareDatabase(comparePath);
    EXPECT_EQ(3u, gateway.getDuelResults("gl", "Alpha Phone").size());
}

// The endless view attached behind the checker's back stands for any query
// that takes too long: the stop ends it, and every later one, at once.
TEST_F(CompareQueriesTest, InterruptEndsTheRunningQueryAndLaterOnes) {
    const std::string path = dir.file("disguised.sqlite");
    dbtest::writeDisguisedViewFile(path);
    // The raw ATTACH bypasses the checker, so the endless view becomes reachable.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(gateway.getDatabase(),
                                      ("ATTACH DATABASE '" + path + "' AS CompareDatabase").c_str(), nullptr,
                                      nullptr, nullptr));

    // Runs the endless query on its own thread; if it is still running after 300 ms, it does not
    // end by itself.
    auto query = std::async(std::launch::async, [&] {
        return codeOf([&] { gateway.getCompareResults(makeItem("nightgrid", 0, ""), "", false); });
    });
    EXPECT_EQ(std::future_status::timeout, query.wait_for(std::chrono::milliseconds(300)));
    gateway.interruptQueries();
    const bool ended = query.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // If the gateway's interrupt did not end the query, SQLite is interrupted directly so the task
    // can finish; a future from std::async waits for its task when destroyed, which would hang the
    // test.
    if (!ended) {
        sqlite3_interrupt(gateway.getDatabase());
    }
    ASSERT_TRUE(ended) << "the query ran on after the interrupt";
    EXPECT_EQ(SQLITE_INTERRUPT, query.get());
    // The interrupted state persists: a later read fails at once as well.
    EXPECT_EQ(SQLITE_INTERRUPT, codeOf([&] { gateway.getDuelResults("gl", "Alpha Phone"); }));

    // Writes go on: results of a stopped session are still stored.
    gateway.setMetadata("hideDesktop", 1);
    // The stored 1 reads back, not the default 0.
    EXPECT_EQ(1, gateway.getMetadata("hideDesktop", 0));
}

// Files a hostile server could send, each through the checker, the attach
// and the compare and duel queries of a gateway of its own: whatever the file
// holds, a row stays small, holds a finite score, and nothing is written
// beside the file.
TEST(CompareFiles, RowsStayBoundedAndNothingIsWrittenBeside) {
    struct Case {
        const char* name;
        std::string extra;
        void (*write)(const std::string&, const std::string&);
        size_t rows;
        double maxScore;
        // The length of the best device's name as listed, and the number of
        // its results in the duel list; 0 when not checked.
        size_t title;
        size_t duel;
        // Empty: attached.
        std::string refusal;
    };
    // plain passes extra on to writeCompareFile; wal ignores it and writes a WAL-mode file.
    const auto plain = [](const std::string& path, const std::string& extra) {
        dbtest::writeCompareFile(path, extra);
    };
    const auto wal = [](const std::string& path, const std::string&) { dbtest::writeWalFile(path); };
    // rows counts nightgrid "on" rows: the 4 standard devices plus device 5's results, such as 4 +
    // 1000 = 1004. The best score is 1000 - 1 * 1e-3 = 999.999. With 1,000,000 results the list
    // stops at 100,000. 2 << 20 is 2 MiB and 200 << 10 is 200 KiB of name.
    const std::vector<Case> cases = {
        {"2 MiB name x 1,000 results", dbtest::longNameRows(2 << 20, 1000), plain, 1004, 999.999, 256, 1000, ""},
        {"200 KiB name x 10,000 results", dbtest::longNameRows(200 << 10, 10000), plain, 10004, 999.999, 256, 10000, ""},
        // The best 100,000 only, in either list.
        {"1,000,000 results", dbtest::longNameRows(8, 1000000), plain, 100000, 999.999, 8, 100000, ""},
        // SQLite stores NaN as NULL; 9e999 is an infinity.
        {"scores that are no finite numbers",
         "INSERT INTO result VALUES (20, 4, NULL, 1, 'gl', 'nightgrid', 'on', '');"
         "INSERT INTO result VALUES (21, 4, 'many', 1, 'gl', 'nightgrid', 'on', '');"
         "INSERT INTO result VALUES (22, 4, '12 frames', 1, 'gl', 'nightgrid', 'on', '');"
         "INSERT INTO result VALUES (23, 4, 9e999, 1, 'gl', 'nightgrid', 'on', '');"
         "INSERT INTO result VALUES (24, 4, -9e999, 1, 'gl', 'nightgrid', 'on', '');"
         "INSERT INTO result VALUES (25, 4, x'4142', 1, 'gl', 'nightgrid', 'on', '');"
         "INSERT INTO result VALUES (26, 4, 0.0 / 0, 1, 'gl', 'nightgrid', 'on', '');"
         // Listed, without a frame rate.
         "UPDATE result SET fps = 9e999 WHERE _id = 13;",
         plain, 4, 300, 0, 0, ""},
        {"WAL mode", "", wal, 0, 0, 0, 0, "not in rollback-journal mode (file format 2/2, WAL)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Each case has its own folder holding only the compare file, so any file SQLite puts
        // beside it shows up in the final listing.
        const std::string folder = dir.file("compare");
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        const std::string path = folder + "/top-results.sqlite";
        c.write(path, c.extra);
        DataGateway gateway;
        gateway.open(dir.path());
        if (!c.refusal.empty()) {
            try {
                gateway.attachCompareDatabase(path);
                ADD_FAILURE() << "attached";
            } catch (const DatabaseException& e) {
                // The refusal text must match exactly.
                EXPECT_EQ(c.refusal, e.what());
            }
        } else {
            gateway.attachCompareDatabase(path);
            const std::vector<CompareResult> rows =
                gateway.getCompareResults(makeItem("nightgrid", 0, ""), "", false);
            EXPECT_EQ(c.rows, rows.size());
            size_t longest = 0;
            size_t otherMaximum = 0;
            size_t notFinite = 0;
            for (const CompareResult& row : rows) {
                // The longest title, icon or API over all rows must stay within 256 characters,
                // however long the stored text is.
                longest = std::max({longest, row.getTitle().size(), row.getIcon().size(), row.getApi().size()});
                // Every row must report the same best score; in the non-finite case that is still
                // Beta Desktop's 300, so the bad scores neither rank nor raise it.
                otherMaximum += row.getMaxScore() != c.maxScore ? 1 : 0;
                // A row counts when either of its scores is NaN or infinite.
                notFinite += std::isfinite(row.getPrimaryScore()) && std::isfinite(row.getSecondaryScore()) ? 0 : 1;
            }
            EXPECT_LE(longest, 256u);
            EXPECT_EQ(0u, otherMaximum);
            EXPECT_EQ(0u, notFinite);
            // A title of 0 skips this check, as in the non-finite case.
            if (c.title > 0 && !rows.empty()) {
                // A long name is cut, and the duel finds the device by the name listed.
                const std::string& title = rows.front().getTitle();
                EXPECT_EQ(std::string(c.title, 'W'), title);
                // The duel lookup uses the 256-character name as listed and still finds all of
                // device 5's results.
                EXPECT_EQ(c.duel, gateway.getDuelResults("gl", title).size());
            }
        }
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path().filename().string());
        }
        // The gateway is still open here with the file attached, yet only the compare file may be
        // in the folder: no journal, WAL or shared-memory file.
        EXPECT_EQ(std::vector<std::string>{"top-results.sqlite"}, files);
    }
}

TEST_F(CompareQueriesTest, EncryptedGatewayAttachesThePlainFile) {
    TempDir own;
    // A gateway made with a key still attaches the plain compare file and reads Alpha Phone's
    // three gl results from it.
    CommunityDataGateway encrypted(dbtest::testKey());
    encrypted.open(own.path());
    encrypted.attachCompareDatabase(comparePath);
    EXPECT_EQ(3u, encrypted.getDuelResults("gl", "Alpha Phone").size());
    // The second attach is refused here as well.
    EXPECT_EQ(SQLITE_ERROR, codeOf([&] { encrypted.attachCompareDatabase(comparePath); }));
}

}  // namespace
