/*
 * Checks how ResultGroup, Result and their graphics, compute, chart and sample parts read from and
 * write to JSON through fromJson and toJson, and how merge combines two groups. Inputs are built
 * from member maps with object, withMember and groupOf, so each case differs from a valid result
 * in one member. Errors are compared as exact what() texts through errorOf. The tests fix which
 * members are required and the error text for each, which members fall back to defaults when
 * absent or of the wrong kind, which parts are left out of written JSON, and how merge skips ids
 * the group already holds.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "require.h"
#include "resultgroup.h"
#include "testsupport.h"

using tfw::Result;
using tfw::ResultGroup;
using tfwtest::compact;
using tfwtest::errorOf;
using tfwtest::parseJson;

namespace {

using Members = std::map<std::string, std::string>;

// A JSON object from member texts; an empty text leaves the member out.
std::string object(const Members& members) {
    // Members come out in the map's ascending key order; the size check adds a comma only after
    // something beyond the opening brace has been written.
    std::string text = "{";
    for (const auto& member : members) {
        if (!member.second.empty()) {
            text += (text.size() > 1 ? "," : "") + ("\"" + member.first + "\":") + member.second;
        }
    }
    return text + "}";
}

// A result that reads without error; each case changes one member of it with withMember.
Members validResult() {
    return {{"version", "3"},          {"benchmark_version", "\"4.0\""},
            {"test_id", "\"gl_alu\""}, {"result_id", "\"gl_alu\""},
            {"status", "\"OK\""},      {"error_string", "\"\""}};
}

// A valid compute_result part, to be nested inside a result the same way.
Members validCompute() {
    return {{"configId", "0"},          {"platformId", "1"},        {"deviceId", "2"},
            {"iteration_count", "10"},  {"device_vendor", "\"v\""}, {"device_name", "\"n\""},
            {"device_type", "\"GPU\""}, {"device_driver", "\"d\""}};
}

// The map is taken by value, so the shared valid sets stay unchanged; an empty value makes object
// leave the key out, which reads as a missing member.
Members withMember(Members members, const std::string& key, const std::string& value) {
    members[key] = value;
    return members;
}

std::string groupOf(const std::string& resultText) {
    return R"({"results":[)" + resultText + "]}";
}

ResultGroup readGroup(const std::string& json) {
    ResultGroup group;
    group.fromJson(parseJson(json));
    return group;
}

TEST(ResultGroupTest, GroupAndResultErrorTexts) {
    struct Case {
        std::string json;
        std::string error;
    };
    // Errors on the group's own members name the member directly, while members inside a result
    // carry the results[] prefix. An empty desc object fails on 'version' with no prefix at all.
    // Leaving benchmark_version out is reported as null, so an absent member and a null one share
    // one text.
    std::vector<Case> cases = {
        {R"({"test_id":"a"})", "Type of required field  is incorrect: 'results'"},
        {R"({"results":{}})", "Type of required field  is incorrect: 'results'"},
        {R"({"results":[],"test_id":"a","charts":{}})", "results[].charts is not an array"},
        {R"({"results":[],"test_id":"a","configuration":5})",
         "Type of required field  is incorrect: 'results[].configuration'"},
        {groupOf(object(withMember(validResult(), "status", "\"ok\""))),
         "Value of required field is incorrect: 'results[].status'"},
        {groupOf(object(withMember(validResult(), "status", "0"))),
         "Type of required field  is incorrect: 'results[].status'"},
        {groupOf(object(withMember(validResult(), "benchmark_version", ""))),
         "Value of required field is null: 'results[].benchmark_version'"},
        {groupOf(object(withMember(validResult(), "compute_result", "\"cpu\""))),
         "Type of required field  is incorrect: 'results[].compute_result'"},
        {groupOf(object(withMember(validResult(), "desc", "{}"))),
         "Value of required field is null: 'version'"},
        {groupOf("null"), "Value of required field is null: 'results[].version'"},
    };
    // Every required member of a result and of its compute part, missing and of the wrong kind.
    const std::pair<const char*, bool> resultKeys[] = {{"version", true},       {"test_id", false},
                                                       {"result_id", false},    {"status", false},
                                                       {"error_string", false}, {"benchmark_version", false}};
    // key.second marks a numeric member, so the wrong kind is the string "3" for those and the
    // number 3 for string members.
    for (const auto& key : resultKeys) {
        const std::string path = std::string("results[].") + key.first;
        cases.push_back({groupOf(object(withMember(validResult(), key.first, "null"))),
                         "Value of required field is null: '" + path + "'"});
        cases.push_back({groupOf(object(withMember(validResult(), key.first, key.second ? "\"3\"" : "3"))),
                         "Type of required field  is incorrect: '" + path + "'"});
    }
    const std::pair<const char*, bool> computeKeys[] = {
        {"configId", true},       {"platformId", true},   {"deviceId", true},     {"iteration_count", true},
        {"device_vendor", false}, {"device_name", false}, {"device_type", false}, {"device_driver", false}};
    for (const auto& key : computeKeys) {
        const std::string path = std::string("results[].compute_result.") + key.first;
        // Each compute member is left out entirely here, and its error path runs through
        // results[].compute_result.
        cases.push_back({groupOf(object(withMember(validResult(), "compute_result",
                                                   object(withMember(validCompute(), key.first, ""))))),
                         "Value of required field is null: '" + path + "'"});
        cases.push_back({groupOf(object(withMember(
                             validResult(), "compute_result",
                             object(withMember(validCompute(), key.first, key.second ? "\"1\"" : "1"))))),
                         "Type of required field  is incorrect: '" + path + "'"});
    }
    for (const Case& c : cases) {
        // A case that throws nothing yields "<no error>" and so fails the comparison.
        EXPECT_EQ(errorOf([&] { readGroup(c.json); }), c.error) << c.json;
    }
    // A null JSON value is rejected under the object name TestResult.
    EXPECT_EQ(errorOf([] { ResultGroup().fromJson(qel::JsonValue()); }),
              "Object is null: json for object 'TestResult'");
}

TEST(ResultGroupTest, FailedReadLeavesNoStaleResults) {
    ResultGroup group = readGroup(groupOf(object(validResult())));
    ASSERT_EQ(group.results.size(), 1u);
    // A failed read clears results instead of keeping the earlier entry, both when results is
    // missing and when the whole value is null.
    EXPECT_ANY_THROW(group.fromJson(parseJson(R"({"test_id":"a"})")));
    EXPECT_TRUE(group.results.empty());
    EXPECT_ANY_THROW(group.fromJson(qel::JsonValue()));
    EXPECT_TRUE(group.results.empty());
}

TEST(ResultGroupTest, TestIdFallsBackToTheFirstResult) {
    // test_id comes from the group's own member if present, otherwise from the first result; with
    // neither, reading throws std::out_of_range.
    EXPECT_EQ(readGroup(R"({"results":[],"test_id":"gl_tess"})").test_id, "gl_tess");
    EXPECT_EQ(readGroup(groupOf(object(validResult()))).test_id, "gl_alu");
    EXPECT_THROW(readGroup(R"({"results":[]})"), std::out_of_range);

    ResultGroup group;
    // An empty group writes no test_id, only configuration and results.
    EXPECT_TRUE(group.toJson()["test_id"].isNull());
    EXPECT_EQ(compact(group.toJson()), R"({"configuration":"","results":[]})");
    Result result;
    result.test_id = "from_result";
    // Writing takes test_id from the first added result until the group's own test_id is set.
    group.addResult(result);
    EXPECT_EQ(std::string(group.toJson()["test_id"].string()), "from_result");
    group.test_id = "own";
    EXPECT_EQ(std::string(group.toJson()["test_id"].string()), "own");
    EXPECT_EQ(group.rowId, -1);
}

TEST(ResultGroupTest, ResultMembersReadLeniently) {
    // Each altered member checks a fallback: a left-out benchmark_version becomes "1.0.0", an
    // absent score -1, and 12.7 for load_time is cut to 12. A numeric unit becomes empty, a string
    // fps -1 and a string inside frametimes 0, while the nested cpufreqs lists are kept.
    Members members = validResult();
    members["version"] = "1";
    members["benchmark_version"] = "";
    members["load_time"] = "12.7";
    members["unit"] = "5";
    members["gfx_result"] =
        R"({"fps":"x","frametimes":[16,17,"s"],"cpufreqs":[[800,1200],[1600]],"vendor":"m"})";
    const ResultGroup group = readGroup(groupOf(object(members)));
    const Result& result = group.results.at(0);
    EXPECT_EQ(result.version, 1);
    EXPECT_EQ(result.benchmark_version, "1.0.0");
    EXPECT_EQ(result.score, -1);
    EXPECT_EQ(result.load_time, 12);
    EXPECT_EQ(result.unit, "");
    EXPECT_EQ(result.status, Result::OK);
    EXPECT_EQ(result.gfx_result.fps, -1);
    EXPECT_EQ(result.gfx_result.vendor, "m");
    EXPECT_EQ(result.gfx_result.frametimes, (std::vector<int>{16, 17, 0}));
    EXPECT_EQ(result.gfx_result.cpufreqs, (std::vector<std::vector<int>>{{800, 1200}, {1600}}));
    // When written back, cpufreqs stays a list of lists.
    EXPECT_EQ(compact(result.toJson()["gfx_result"]["cpufreqs"]), "[[800,1200],[1600]]");

    // A number has no members, so every graphics member takes its fallback.
    Result scalarGfx;
    scalarGfx.gfx_result.vendor = "old";
    // A gfx_result given as a number resets vendor to empty, but null on the next read leaves the
    // earlier value in place.
    scalarGfx.fromJson(parseJson(object(withMember(validResult(), "gfx_result", "5"))));
    EXPECT_EQ(scalarGfx.gfx_result.vendor, "");
    scalarGfx.gfx_result.vendor = "kept";
    scalarGfx.fromJson(parseJson(object(withMember(validResult(), "gfx_result", "null"))));
    EXPECT_EQ(scalarGfx.gfx_result.vendor, "kept");

    // Reading twice into the same result replaces the lists instead of appending.
    Result twice;
    const std::string text = object(withMember(validResult(), "gfx_result", R"({"frametimes":[1,2]})"));
    twice.fromJson(parseJson(text));
    twice.fromJson(parseJson(text));
    EXPECT_EQ(twice.gfx_result.frametimes, (std::vector<int>{1, 2}));

    // An inner cpufreqs entry that is not a list throws require_failed rather than falling back.
    EXPECT_THROW(readGroup(groupOf(object(withMember(validResult(), "gfx_result", R"({"cpufreqs":[5]})")))),
                 qel::require_failed);

    const std::pair<const char*, Result::Status> statuses[] = {{"OK", Result::OK},
                                                               {"INCOMPATIBLE", Result::INCOMPATIBLE},
                                                               {"CANCELLED", Result::CANCELLED},
                                                               {"FAILED", Result::FAILED}};
    // Each status name reads to its enum value, and statusToString gives the same name back.
    for (const auto& status : statuses) {
        Result read;
        read.fromJson(
            parseJson(object(withMember(validResult(), "status", std::string("\"") + status.first + "\""))));
        EXPECT_EQ(read.status, status.second);
        EXPECT_EQ(read.statusToString(), status.first);
    }
}

TEST(ResultGroupTest, EmptyPartsAreNotWritten) {
    // A default Result writes status FAILED, score -1 and a desc object, but no gfx_result or
    // compute_result.
    Result result;
    const qel::JsonValue json = result.toJson();
    EXPECT_EQ(std::string(json["status"].string()), "FAILED");
    EXPECT_EQ(json["score"].number(), -1);
    EXPECT_TRUE(json["gfx_result"].isNull());
    EXPECT_TRUE(json["compute_result"].isNull());
    EXPECT_TRUE(json["desc"].isObject());

    // These members alone are not enough for either part to be written.
    result.gfx_result.frametimes = {16};
    result.gfx_result.is_vsync_limited = true;
    result.compute_result.device_type = "GPU";
    result.compute_result.configId = 3;
    EXPECT_TRUE(result.toJson()["gfx_result"].isNull());
    EXPECT_TRUE(result.toJson()["compute_result"].isNull());

    // Setting extra_data brings gfx_result out, and setting device_driver brings compute_result
    // out with configId included.
    result.gfx_result.extra_data = {"x"};
    result.compute_result.device_driver = "d";
    EXPECT_FALSE(result.toJson()["gfx_result"].isNull());
    EXPECT_EQ(result.toJson()["compute_result"]["configId"].number(), 3);

    // A status outside the enum writes an empty name.
    result.status = static_cast<Result::Status>(9);
    EXPECT_EQ(std::string(result.toJson()["status"].string()), "");
}

TEST(ResultGroupTest, SeriesAndCharts) {
    tfw::Samples samples;
    // values given as an object yields one -1 per member; non-numeric entries in a list also
    // become -1, and an absent name is reset to empty rather than kept.
    samples.fromJson(parseJson(R"({"name":"s","values":{"a":1,"b":2}})"));
    EXPECT_EQ(samples.values, (std::vector<double>{-1, -1}));
    samples.fromJson(parseJson(R"({"values":[1.5,"x"]})"));
    EXPECT_EQ(samples.values, (std::vector<double>{1.5, -1}));
    EXPECT_EQ(samples.name, "");
    // A samples object with no values member throws.
    EXPECT_THROW(samples.fromJson(parseJson(R"({"name":"s"})")), qel::require_failed);

    tfw::Chart chart;
    // A chart with no domain member throws; the chart read below, which has a domain but no axis
    // names, succeeds.
    EXPECT_THROW(chart.fromJson(parseJson(R"({"chart_id":"c","values":[]})")), qel::require_failed);

    // Charts are refilled in place and surplus ones dropped.
    ResultGroup group;
    group.addChart(tfw::Chart());
    group.addChart(tfw::Chart());
    // The two pre-added charts are refilled from the one JSON chart and the surplus is dropped; a
    // numeric flag becomes an empty string.
    group.fromJson(
        parseJson(R"({"results":[],"test_id":"t","charts":[{"chart_id":"c","domain":{"values":[1]},)"
                  R"("values":[{"name":"v","values":[2]}]}],"flags":["x",1]})"));
    ASSERT_EQ(group.charts.size(), 1u);
    EXPECT_EQ(group.charts[0].chart_id, "c");
    EXPECT_EQ(group.charts[0].values.at(0).values, std::vector<double>{2});
    EXPECT_EQ(group.flags, (std::vector<std::string>{"x", ""}));
}

TEST(ResultGroupTest, MergeSkipsKnownIds) {
    auto result = [](const char* id) {
        Result r;
        r.result_id = id;
        return r;
    };
    auto chart = [](const char* id) {
        tfw::Chart c;
        c.chart_id = id;
        return c;
    };
    struct Case {
        std::vector<const char*> own;
        std::vector<const char*> other;
        std::vector<std::string> merged;
    };
    // own and other are the ids put into the target and the source, and merged lists the target's
    // ids afterward, for results and charts alike. Source ids already in the target are skipped,
    // repeats within the source are added once, the target's own repeats stay, and new ids follow
    // in source order.
    const Case cases[] = {
        {{}, {"a", "b", "a"}, {"a", "b"}},
        {{"b"}, {"a", "b", "c"}, {"b", "a", "c"}},
        {{"a"}, {}, {"a"}},
        {{"a", "a"}, {"a"}, {"a", "a"}},
    };
    for (const Case& c : cases) {
        ResultGroup target;
        ResultGroup source;
        target.configuration = "mine";
        target.test_id = "t";
        source.configuration = "theirs";
        source.flags = {"f"};
        for (const char* id : c.own) {
            target.addResult(result(id));
            target.addChart(chart(id));
        }
        for (const char* id : c.other) {
            source.addResult(result(id));
            source.addChart(chart(id));
        }
        target.merge(source);
        std::vector<std::string> resultIds;
        std::vector<std::string> chartIds;
        for (const Result& r : target.results) {
            resultIds.push_back(r.result_id);
        }
        for (const tfw::Chart& ch : target.charts) {
            chartIds.push_back(ch.chart_id);
        }
        EXPECT_EQ(resultIds, c.merged);
        EXPECT_EQ(chartIds, c.merged);
        // The target keeps its own configuration and does not take the source's flags.
        EXPECT_EQ(target.configuration, "mine");
        EXPECT_TRUE(target.flags.empty());
    }
}

}  // namespace
