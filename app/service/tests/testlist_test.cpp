/*
 * Tests the test-list reader. readTestInfo and readResultInfo turn one JSON object into a TestInfo
 * or ResultInfo, including the name split, the run-order conversion and the sorted requirements.
 * The tests pin the exact error text for each bad field. readTestList is exercised on whole
 * documents, both hand-made and embedded.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "embeddedfiles.h"
#include "error.h"
#include "json/jsonvalue.h"
#include "require.h"
#include "testlist.h"

namespace {

using Strings = std::vector<std::string>;

qel::JsonValue parse(const std::string& text) {
    qel::JsonValue value;
    // With throwOnError, a syntax error surfaces as an exception rather than as a flag to check.
    value.parse(text.c_str(), qel::throwOnError);
    return value;
}

// Any JSON value, a scalar included (the parser takes only arrays and objects).
qel::JsonValue value(const std::string& text) {
    // Example: value("null") parses "[null]" and returns its only element, so a case can set a
    // field to null or to a bare number.
    return parse("[" + text + "]")[0];
}

// A test object with every field valid; each test below changes one field of a fresh parse of it.
// Its requirements are listed out of order, so the sorting shows in the result.
const char* const kGoodTest = R"({
    "test_name": "gl_nightgrid31_battery", "group_name": "group_battery", "run_order": 3,
    "variant_postfixes": ["", "_off"],
    "minimum_api": [{"type": "GL", "major": 4, "minor": 3}, {"type": "ES", "major": 3, "minor": 1,
                     "extensions": ["EXT_x"]}],
    "requirements": ["runalone", "battery"],
    "results": [{"result_postfix": "_performance", "unit": "Frame"}, {"result_postfix": "_lifetime", "unit": "min"}]
})";

// The message of the std::runtime_error that `call` throws, or "no error".
std::string errorOf(const std::function<void()>& call) {
    // Only std::runtime_error is caught; any other exception escapes errorOf and fails the test on
    // its own.
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

std::string embedded(const char* name) {
    // The size is filled in only when the resource is found, and a missing name yields an empty
    // string.
    int size = -1;
    const void* data = findEmbeddedResource(name, &size);
    return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
}

TEST(ReadTestInfo, ReadsEveryFieldAndSortsTheRequirements) {
    const TestInfo info = readTestInfo(parse(kGoodTest));
    EXPECT_EQ("gl_nightgrid31_battery", info.test_name);
    EXPECT_EQ("group_battery", info.group_name);
    // The prefix runs up to and including the first underscore, leaving "nightgrid31_battery" as
    // the base.
    EXPECT_EQ("gl_", info.test_prefix);
    EXPECT_EQ("nightgrid31_battery", info.test_base);
    EXPECT_EQ(3, info.run_order);
    EXPECT_EQ((Strings{"", "_off"}), info.variant_postfixes);
    ASSERT_EQ(2u, info.minimum_api.size());
    EXPECT_EQ(tfw::ApiDefinition::GL, info.minimum_api[0].type);
    EXPECT_EQ(4, info.minimum_api[0].major);
    EXPECT_EQ(3, info.minimum_api[0].minor);
    EXPECT_EQ(tfw::ApiDefinition::ES, info.minimum_api[1].type);
    EXPECT_EQ((Strings{"EXT_x"}), info.minimum_api[1].extensions);
    EXPECT_TRUE(info.minimum_compute_api.empty());
    // Read as runalone, battery and returned sorted.
    EXPECT_EQ((Strings{"battery", "runalone"}), info.requirements);
    ASSERT_EQ(2u, info.results.size());
    EXPECT_EQ("_performance", info.results[0].result_postfix);
    EXPECT_EQ("Frame", info.results[0].unit);
    EXPECT_EQ("_lifetime", info.results[1].result_postfix);
    EXPECT_EQ("min", info.results[1].unit);
}

TEST(ReadTestInfo, SplitsTheNameAtItsFirstUnderscore) {
    // With no underscore the prefix is empty and the base is the whole name. A leading underscore
    // gives the prefix "_". Only the first underscore counts, so "gl_a_b" keeps "a_b", and a
    // trailing underscore leaves the base empty.
    const std::vector<std::array<std::string, 3>> cases = {
        {"benchmark", "", "benchmark"}, {"_x", "_", "x"}, {"gl_a_b", "gl_", "a_b"}, {"x_", "x_", ""}};
    for (const auto& c : cases) {
        qel::JsonValue object = parse(kGoodTest);
        object["test_name"] = c[0].c_str();
        const TestInfo info = readTestInfo(object);
        EXPECT_EQ(c[1], info.test_prefix) << c[0];
        EXPECT_EQ(c[2], info.test_base) << c[0];
    }
}

TEST(ReadTestInfo, TruncatesTheRunOrderTowardZero) {
    // 2.9 becomes 2 and -1.7 becomes -1, so the fraction is cut toward zero, not floored. 1e12 is
    // clamped to the largest int.
    const std::vector<std::pair<double, int>> cases = {
        {2.9, 2}, {-0.5, 0}, {-1.7, -1}, {0, 0}, {1e12, 2147483647}};
    for (const auto& c : cases) {
        qel::JsonValue object = parse(kGoodTest);
        object["run_order"] = c.first;
        EXPECT_EQ(c.second, readTestInfo(object).run_order) << c.first;
    }
}

TEST(ReadTestInfo, ComputeApiIsOptionalAndReadWhenAnArray) {
    qel::JsonValue object = parse(kGoodTest);
    // A value that is not an array is ignored without error, unlike minimum_api, which throws when
    // it is not an array.
    object["minimum_compute_api"] = 5.0;
    EXPECT_TRUE(readTestInfo(object).minimum_compute_api.empty());

    object["minimum_compute_api"] = parse(R"([{"type": "CL", "major": 1, "minor": 2}])");
    const TestInfo info = readTestInfo(object);
    ASSERT_EQ(1u, info.minimum_compute_api.size());
    EXPECT_EQ(tfw::ApiDefinition::CL, info.minimum_compute_api[0].type);
    EXPECT_EQ(1, info.minimum_compute_api[0].major);
    EXPECT_EQ(2, info.minimum_compute_api[0].minor);
}

TEST(ReadTestInfo, EmptyArraysAreAccepted) {
    qel::JsonValue object = parse(kGoodTest);
    object["variant_postfixes"] = parse("[]");
    object["minimum_api"] = parse("[]");
    object["requirements"] = parse("[]");
    object["results"] = parse("[]");
    const TestInfo info = readTestInfo(object);
    EXPECT_TRUE(info.variant_postfixes.empty());
    EXPECT_TRUE(info.minimum_api.empty());
    EXPECT_TRUE(info.requirements.empty());
    EXPECT_TRUE(info.results.empty());
}

// Every field check in its order, each one reached with all earlier fields good.
TEST(ReadTestInfo, EachBadFieldThrowsItsOwnText) {
    struct Case {
        const char* key;
        const char* json;
        const char* text;
    };
    // Errors about an element of an array add "[]" after the field's path; errors about the field
    // itself do not.
    const std::vector<Case> cases = {
        {"test_name", "null", "Type of required field is incorrect: 'TestInfo.test_name'"},
        {"test_name", "1", "Type of required field is incorrect: 'TestInfo.test_name'"},
        {"group_name", "null", "Type of required field  is incorrect: 'TestInfo.group_name'"},
        {"group_name", "[]", "Type of required field  is incorrect: 'TestInfo.group_name'"},
        {"run_order", "\"2\"", "Type of required field is incorrect: 'TestInfo.run_order'"},
        {"run_order", "null", "Type of required field is incorrect: 'TestInfo.run_order'"},
        {"variant_postfixes", "\"\"", "Type of json object is incorrect: 'TestInfo.variant_postfixes'"},
        {"variant_postfixes", "[\"\", 1]",
         "Type of json object is incorrect: 'TestInfo.variant_postfixes[]'"},
        {"minimum_api", "{}", "Type of json object is incorrect: 'TestInfo.minimum_api'"},
        // The API reader's own text passes through.
        {"minimum_api", "[{\"major\": 4}]", "Type of required field is incorrect: 'type'"},
        {"minimum_api", "[{\"type\": \"XX\"}]", "Incorrect api type string"},
        {"minimum_compute_api", "[{\"type\": 16}]", "Type of required field is incorrect: 'type'"},
        {"requirements", "null", "Type of json object is incorrect: 'TestInfo.requirements'"},
        {"requirements", "[\"battery\", null]",
         "Type of json object is incorrect: 'TestInfo.requirements[]'"},
        {"results", "{}", "Type of required field  is incorrect: 'TestInfo.results'"},
        {"results", "[{\"unit\": \"Frames\"}]",
         "Type of required field is incorrect: 'ResultInfo.result_postfix'"},
        {"results", "[{\"result_postfix\": \"\", \"unit\": 1}]",
         "Type of required field is incorrect: 'ResultInfo.unit'"},
    };
    for (const Case& c : cases) {
        qel::JsonValue object = parse(kGoodTest);
        object[c.key] = value(c.json);
        EXPECT_EQ(c.text, errorOf([&] { readTestInfo(object); })) << c.key << " = " << c.json;
    }
}

TEST(ReadTestInfo, AMissingRequirementsKeyFails) {
    const char* const text =
        R"({"test_name": "gl_a", "group_name": "g", "run_order": 0, "variant_postfixes": [""],
                                 "minimum_api": [], "results": []})";
    // A missing key fails with the same text as a key of the wrong type.
    EXPECT_EQ("Type of json object is incorrect: 'TestInfo.requirements'",
              errorOf([&] { readTestInfo(parse(text)); }));
}

TEST(ReadResultInfo, NeedsTwoStrings) {
    // Both fields must be strings, and the first one that is wrong is named in the message.
    const ResultInfo info = readResultInfo(parse(R"({"result_postfix": "_x", "unit": "fps"})"));
    EXPECT_EQ("_x", info.result_postfix);
    EXPECT_EQ("fps", info.unit);
    // Input that is not an object fails at the first field read.
    EXPECT_EQ("Type of required field is incorrect: 'ResultInfo.result_postfix'",
              errorOf([] { readResultInfo(value("5")); }));
    EXPECT_EQ("Type of required field is incorrect: 'ResultInfo.unit'",
              errorOf([] { readResultInfo(parse(R"({"result_postfix": ""})")); }));
}

TEST(ReadTestList, ReadsTestsInOrderAndTheFeaturedId) {
    qel::JsonValue second = parse(kGoodTest);
    second["test_name"] = "gl_fernwood";
    // The second object is a reparsed kGoodTest under a new name, written back to text by
    // toString.
    const TestList list =
        readTestList(std::string(R"({"version": 1, "featured": "gl_fernwood_off", "tests": [)") + kGoodTest +
                     "," + second.toString(true) + "]}");
    ASSERT_EQ(2u, list.tests.size());
    EXPECT_EQ("gl_nightgrid31_battery", list.tests[0].test_name);
    EXPECT_EQ("gl_fernwood", list.tests[1].test_name);
    EXPECT_TRUE(list.hasFeatured);
    EXPECT_EQ("gl_fernwood_off", list.featured);

    // A featured value that is not a string is skipped: hasFeatured stays false and nothing is
    // thrown.
    const TestList plain = readTestList(R"({"featured": 7, "tests": []})");
    EXPECT_TRUE(plain.tests.empty());
    EXPECT_FALSE(plain.hasFeatured);
}

TEST(ReadTestList, DocumentErrors) {
    // A missing tests key and a tests value that is not an array both give this text.
    const char* const noTests = "Type of json object is incorrect: 'TestList[].tests";
    EXPECT_EQ(noTests, errorOf([] { readTestList("{}"); }));
    EXPECT_EQ(noTests, errorOf([] { readTestList(R"({"tests": {}})"); }));
    EXPECT_EQ("Type of required field is incorrect: 'TestInfo.test_name'",
              errorOf([] { readTestList(R"({"tests": [5]})"); }));
    // Truncated JSON throws a runtime_error whose exact text is not checked.
    EXPECT_NE("no error", errorOf([] { readTestList("{\"tests\": ["); }));
    // A root that is an array, even one holding a valid list, fails a require check and throws
    // qel::require_failed.
    EXPECT_THROW(readTestList("[]"), qel::require_failed);
    EXPECT_THROW(readTestList("[{\"tests\": []}]"), qel::require_failed);
    // The first bad element ends the reading, whatever follows.
    EXPECT_EQ("Type of required field  is incorrect: 'TestInfo.group_name'", errorOf([] {
                  readTestList(std::string(R"({"tests": [)") + kGoodTest + R"(, {"test_name": "x"}]})");
              }));
}

TEST(ReadTestList, ReadsEveryEmbeddedList) {
    // The expected number of tests in each embedded list. Every list ends with the battery test
    // and names no featured test.
    const std::vector<std::pair<const char*, size_t>> lists = {{"testlist_2.0.json", 8},
                                                               {"testlist_3.0.json", 8},
                                                               {"testlist_3.1.json", 10},
                                                               {"testlist_4.0.json", 13}};
    for (const auto& entry : lists) {
        SCOPED_TRACE(entry.first);
        const TestList list = readTestList(embedded(entry.first));
        ASSERT_EQ(entry.second, list.tests.size());
        EXPECT_FALSE(list.hasFeatured);
        EXPECT_EQ("gl_fernwood_battery", list.tests.back().test_name);
        EXPECT_EQ((Strings{"battery", "runalone"}), list.tests.back().requirements);
        for (const TestInfo& test : list.tests) {
            EXPECT_EQ("gl_", test.test_prefix);
            EXPECT_TRUE(test.minimum_compute_api.empty());
            EXPECT_EQ(2u, test.minimum_api.size()) << test.test_name;
        }
    }
}

}  // namespace
