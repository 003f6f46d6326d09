/*
 * Tests the test model's result views against a results database holding two stored sessions and
 * an attached compare database. SetUp adds a GPU configuration, stores sessions 1000 and 2000 with
 * their result groups through the gateway, and builds the compare database from the schema rows
 * plus device and result rows before attaching it. Each test then reads through the model only:
 * the session list, best results, per-session rows, one best result by title, compare rows and
 * duel rows. The helpers build results, groups and sessions, and flatten rows to titles or
 * "title=score" strings so that whole lists compare in one assertion.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compareschema.h"
#include "support/testmodelsupport.h"
#include "testmodel.h"

namespace {

using servicetest::gl;
using servicetest::makeConfiguration;
using servicetest::Strings;

// Only the ids, status and score are set; every other field keeps its default.
tfw::Result makeResult(const std::string& testId, const std::string& resultId, double score,
                       tfw::Result::Status status = tfw::Result::OK) {
    tfw::Result result;
    result.test_id = testId;
    result.result_id = resultId;
    result.status = status;
    result.score = score;
    return result;
}

// Every group carries the configuration "GPU", the same name as the configuration added in SetUp
// and the one each session is stored under.
tfw::ResultGroup makeGroup(const std::vector<tfw::Result>& results) {
    tfw::ResultGroup group;
    for (const tfw::Result& result : results) {
        group.addResult(result);
    }
    group.configuration = "GPU";
    return group;
}

Session makeSession(int64_t id) {
    Session session;
    session.setId(id);
    session.setConfigurationName("GPU");
    session.setFinished(true);
    return session;
}

// Keeps row order, so the tests check ordering as well as membership.
Strings titlesOf(const std::vector<ResultItem>& rows) {
    Strings titles;
    for (const ResultItem& row : rows) {
        titles.push_back(row.getTitle());
    }
    return titles;
}

// The rows that carry a stored group, as "title=score".
Strings scoresOf(const std::vector<ResultItem>& rows) {
    Strings scores;
    for (const ResultItem& row : rows) {
        // Rows with status 0 have no stored result, as the gl_4 check in BestResultByTitle shows.
        // The int cast drops fractions, so 12.0 prints as "gl_tess=12".
        if (row.getStatus() != 0) {
            scores.push_back(row.getTitle() + "=" + std::to_string(static_cast<int>(row.getPrimaryScore())));
        }
    }
    return scores;
}

// A results database with two sessions, and a compare database as the
// server ships it, in files of the test's own directory.
class TestModelResultsTest : public servicetest::TestModelFixture {
protected:
    // Each session is stored before its groups. Session 1000 holds the richer set, and session
    // 2000 holds only a lower fernwood score, so the best results must choose between the two.
    void SetUp() override {
        load("testlist_4.0.json");
        model.addConfiguration(makeConfiguration("GPU", {gl(4, 6)}, {"battery"}));

        const Session first = makeSession(1000);
        gateway.storeSession(first);
        // 50 here against 40 in session 2000, so the best result for gl_fernwood is 50.
        gateway.storeResults(first, makeGroup({makeResult("gl_fernwood", "fernwood", 50)}));
        gateway.storeResults(
            first, makeGroup({makeResult("gl_fernwood_off", "fernwood_off", 70, tfw::Result::FAILED)}));
        // One group with two results of the same test id, which become the two battery columns.
        gateway.storeResults(
            first, makeGroup({makeResult("gl_fernwood_battery", "fernwood_battery_performance", 900),
                              makeResult("gl_fernwood_battery", "fernwood_battery_lifetime", 300)}));
        // Matched by its result id although a group of the test id comes first.
        gateway.storeResults(first, makeGroup({makeResult("gl_tess", "tess", 11)}));
        gateway.storeResults(first, makeGroup({makeResult("other", "gl_tess", 12)}));

        const Session second = makeSession(2000);
        gateway.storeSession(second);
        gateway.storeResults(second, makeGroup({makeResult("gl_fernwood", "fernwood", 40)}));

        const std::string comparePath = dir.file("top-results.sqlite");
        dbtest::Connection compare(comparePath);
        // The schema statements run in order before any inserts, because the inserts need its
        // tables.
        for (size_t i = 0; i < compareSchemaRowCount; ++i) {
            compare.exec(compareSchemaRows[i].sql);
        }
        // Devices 1 and 2 differ in icon path and in type, and 'phone' drives the phone-only
        // filter. Rows 10 to 13 give both devices fernwood scores for 'on' and 'off'. Rows 14 and
        // 15 give device 1 a tess score under both 'gl' and 'es'.
        compare.exec(
            "INSERT INTO device VALUES (1, 'Alpha', 'img/devices/abc.png', 'phone');"
            "INSERT INTO device VALUES (2, 'Beta', 'abc.png', 'desktop');"
            "INSERT INTO result VALUES (10, 1, 45, 4.5, 'gl', 'fernwood', 'on', '');"
            "INSERT INTO result VALUES (11, 2, 30, 3.0, 'gl', 'fernwood', 'on', '');"
            "INSERT INTO result VALUES (12, 1, 60, 6.0, 'gl', 'fernwood', 'off', '');"
            "INSERT INTO result VALUES (13, 2, 80, 8.0, 'gl', 'fernwood', 'off', '');"
            "INSERT INTO result VALUES (14, 1, 20, 2.0, 'gl', 'tess', 'on', '');"
            "INSERT INTO result VALUES (15, 1, 99, 9.9, 'es', 'tess', 'on', '');");
        gateway.attachCompareDatabase(comparePath);
    }
};

// The synthetic best-results entry has id -1, an empty configuration and is finished, and it
// always comes first. Stored sessions follow with the higher id first.
TEST_F(TestModelResultsTest, SessionsAreLedByTheBestResults) {
    const std::vector<Session> sessions = model.getSessions();
    ASSERT_EQ(3u, sessions.size());
    EXPECT_EQ(-1, sessions[0].getId());
    EXPECT_EQ("BestResults", sessions[0].getTitle());
    EXPECT_EQ("", sessions[0].getConfigurationName());
    EXPECT_TRUE(sessions[0].isFinished());
    EXPECT_EQ(2000, sessions[1].getId());
    EXPECT_EQ(1000, sessions[2].getId());
}

TEST_F(TestModelResultsTest, BestResultsListEveryRowSessionsOnlyStoredOnes) {
    const std::vector<ResultItem> best = model.getBestResults();
    // 19 single-column test variants and two battery tests with two columns each.
    ASSERT_EQ(23u, best.size());
    const Strings titles = titlesOf(best);
    // The first and last titles follow the test list's order, not the order in which results were
    // stored.
    EXPECT_EQ((Strings{"gl_4", "gl_4_off", "gl_nightgrid311_wqhd_off"}),
              Strings(titles.begin(), titles.begin() + 3));
    EXPECT_EQ((Strings{"gl_nightgrid31_battery_performance", "gl_nightgrid31_battery_lifetime",
                       "gl_fernwood_battery_performance", "gl_fernwood_battery_lifetime"}),
              Strings(titles.end() - 4, titles.end()));
    // Scores appear only for stored rows. The FAILED fernwood_off still shows its 70 here, and
    // gl_tess takes the 12 that was matched by result id.
    EXPECT_EQ((Strings{"gl_fernwood=50", "gl_fernwood_off=70", "gl_tess=12",
                       "gl_fernwood_battery_performance=900", "gl_fernwood_battery_lifetime=300"}),
              scoresOf(best));
    for (const ResultItem& row : best) {
        EXPECT_EQ("img", row.imageDirectory);
    }
    // Session id -1 returns the same rows as getBestResults.
    EXPECT_EQ(titlesOf(best), titlesOf(model.getResultsForSession(-1)));

    const std::vector<ResultItem> first = model.getResultsForSession(1000);
    // Session 1000 lists its five stored rows in test-list order, although gl_tess was stored
    // after the battery group.
    EXPECT_EQ((Strings{"gl_fernwood", "gl_fernwood_off", "gl_tess", "gl_fernwood_battery_performance",
                       "gl_fernwood_battery_lifetime"}),
              titlesOf(first));
    EXPECT_EQ((Strings{"gl_fernwood=50", "gl_fernwood_off=70", "gl_tess=12",
                       "gl_fernwood_battery_performance=900", "gl_fernwood_battery_lifetime=300"}),
              scoresOf(first));
    EXPECT_EQ(Strings{"gl_fernwood=40"}, scoresOf(model.getResultsForSession(2000)));
    // An unknown session gives no rows rather than an error.
    EXPECT_TRUE(model.getResultsForSession(3000).empty());
}

TEST_F(TestModelResultsTest, BestResultByTitle) {
    EXPECT_EQ(50.0, model.getBestResult("gl_fernwood").getPrimaryScore());
    EXPECT_EQ(300.0, model.getBestResult("gl_fernwood_battery_lifetime").getPrimaryScore());
    // A title with nothing stored still returns a row, with status 0.
    EXPECT_EQ(0, model.getBestResult("gl_4").getStatus());
    try {
        // gl_fernwood_battery is only a test id; its rows are titled by result id, so this lookup
        // throws.
        model.getBestResult("gl_fernwood_battery");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Best result \"gl_fernwood_battery\" not found.", e.what());
    }
}

TEST_F(TestModelResultsTest, CompareRowsTakeTheUnitsTheBestScoreAndALocalIcon) {
    const std::vector<CompareResult> on = model.getCompareResults("gl_fernwood", "", false);
    ASSERT_EQ(2u, on.size());
    EXPECT_EQ("Alpha", on[0].getTitle());
    EXPECT_EQ("Beta", on[1].getTitle());
    for (const CompareResult& row : on) {
        EXPECT_EQ("Frames", row.getPrimaryUnit());
        EXPECT_EQ("Fps", row.getSecondaryUnit());
        // This device's 50 beats every other device's best.
        EXPECT_EQ(50.0, row.getMaxScore());
    }
    EXPECT_EQ("/sync/image/device/abc.png", on[0].getIcon());
    EXPECT_EQ("/sync/image/deviceabc.png", on[1].getIcon());

    // The other devices' best of 80 stays above this device's 70.
    const std::vector<CompareResult> off = model.getCompareResults("gl_fernwood_off", "", false);
    ASSERT_EQ(2u, off.size());
    // The first row holds the highest device score, 80, and that stays the maximum over the own
    // 70.
    EXPECT_EQ(80.0, off[0].getMaxScore());
    EXPECT_EQ(80.0, off[0].getPrimaryScore());

    // Only Alpha is a phone, so its 60 is the only device score; the own 70 is then the maximum.
    const std::vector<CompareResult> phones = model.getCompareResults("gl_fernwood_off", "", true);
    ASSERT_EQ(1u, phones.size());
    EXPECT_EQ("Alpha", phones[0].getTitle());
    EXPECT_EQ(70.0, phones[0].getMaxScore());

    // A filter of "bet" leaves one of the two devices.
    EXPECT_EQ(1u, model.getCompareResults("gl_fernwood", "bet", false).size());
    // A title missing from the test list throws.
    EXPECT_THROW(model.getCompareResults("gl_nope", "", false), std::runtime_error);
}

TEST_F(TestModelResultsTest, DuelRowsOfOwnAndOtherDevices) {
    const std::vector<DuelItem> duel = model.getDuelResults("gl", "own", "gl", "Alpha");
    // One row per best-results row: 23, the same count as getBestResults.
    ASSERT_EQ(23u, duel.size());
    std::map<std::string, std::pair<double, double>> scores;
    for (const DuelItem& row : duel) {
        scores[row.title] = {row.scoreA, row.scoreB};
    }
    // A failed own result and a missing one both read as no score.
    EXPECT_EQ(std::make_pair(50.0, 45.0), scores["gl_fernwood"]);
    // The own 70 is FAILED, so it reads -1 even though the best results list it. Alpha's 'off'
    // score is 60.
    EXPECT_EQ(std::make_pair(-1.0, 60.0), scores["gl_fernwood_off"]);
    // The own 12 comes from the result-id match, and Alpha's 20 is its 'gl' row; its 'es' row is
    // 99 and is not used here.
    EXPECT_EQ(std::make_pair(12.0, 20.0), scores["gl_tess"]);
    EXPECT_EQ(std::make_pair(-1.0, -1.0), scores["gl_tess_off"]);
    // No compare row exists for battery tests, so side B is -1.
    EXPECT_EQ(std::make_pair(900.0, -1.0), scores["gl_fernwood_battery_performance"]);
    EXPECT_EQ("Frames", duel[0].unit);
    EXPECT_EQ("img/gl_4.png", duel[0].icon);

    // Two devices, each with its own key: Alpha read under "es" and Beta read under "gl". The map
    // is reused, so only the entries checked below are from this call.
    const std::vector<DuelItem> devices = model.getDuelResults("es", "Alpha", "gl", "Beta");
    for (const DuelItem& row : devices) {
        scores[row.title] = {row.scoreA, row.scoreB};
    }
    EXPECT_EQ(std::make_pair(-1.0, 30.0), scores["gl_fernwood"]);
    EXPECT_EQ(std::make_pair(-1.0, 80.0), scores["gl_fernwood_off"]);
    // Alpha's only "es" row is tess, 99, and Beta has no tess row at all.
    EXPECT_EQ(std::make_pair(99.0, -1.0), scores["gl_tess"]);
}

}  // namespace
