// The test model trusts the embedded lists: a test named in a list without a
// descriptor ends the session when its turn comes, a wrong minimum API hides
// a test from machines that could run it, and the list order is the order
// the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apidefinition.h"
#include "embeddedtestsupport.h"

using embeddedtest::apiText;
using embeddedtest::embeddedText;
using embeddedtest::keysOf;
using embeddedtest::parseJson;

namespace {

using Strings = std::vector<std::string>;
using Results = std::vector<std::pair<std::string, std::string>>;

// What one list entry must say about a test: its group, run order, postfixes, minimum API as the
// text apiText renders, requirements, and result postfix/unit pairs.
struct ListedTest {
    std::string group;
    int runOrder;
    Strings postfixes;
    std::string minimumApi;
    Strings requirements;
    Results results;
};

// Shared expectations: kBoth is a test with a default and an _off variant, and the battery tests
// report two results, each with its own postfix.
const Strings kBoth = {"", "_off"};
const Results kFrames = {{"", "Frames"}};
const Results kBattery = {{"_performance", "Frame"}, {"_lifetime", "min"}};

// Keyed by test name, so an entry's settings are checked in whichever list it appears, and a test
// must carry the same settings in every list.
const std::map<std::string, ListedTest> kTests = {
    {"gl_4", {"group_high_level", 1, kBoth, "GL 4.3, ES 3.1", {}, kFrames}},
    {"gl_nightgrid311_wqhd", {"group_high_level", 1, {"_off"}, "GL 4.3, ES 3.1", {}, kFrames}},
    {"gl_nightgrid31", {"group_high_level", 1, kBoth, "GL 4.3, ES 3.1", {}, kFrames}},
    {"gl_nightgrid", {"group_high_level", 1, kBoth, "GL 4.1, ES 3.0", {}, kFrames}},
    {"gl_fernwood", {"group_high_level", 1, kBoth, "GL 3.0, ES 2.0", {}, kFrames}},
    {"gl_tess", {"group_low_level", 0, kBoth, "GL 4.0, ES 3.1", {}, kFrames}},
    {"gl_alu2", {"group_low_level", 0, kBoth, "GL 3.0, ES 3.0", {}, kFrames}},
    {"gl_driver2", {"group_low_level", 0, kBoth, "GL 3.0, ES 3.0", {}, kFrames}},
    {"gl_fill2", {"group_low_level", 0, kBoth, "GL 3.0, ES 3.0", {}, {{"", "MTexel/s"}}}},
    {"gl_alu", {"group_low_level", 0, kBoth, "GL 3.0, ES 2.0", {}, kFrames}},
    {"gl_blending", {"group_low_level", 0, kBoth, "GL 3.0, ES 2.0", {}, {{"", "MB/s"}}}},
    {"gl_driver", {"group_low_level", 0, kBoth, "GL 3.0, ES 2.0", {}, kFrames}},
    {"gl_fill", {"group_low_level", 0, kBoth, "GL 3.0, ES 2.0", {}, {{"", "MTexel/s"}}}},
    {"gl_fernwood_qmatch", {"group_special", 2, {""}, "GL 3.0, ES 2.0", {}, {{"", "mB PSNR"}}}},
    {"gl_fernwood_qmatch_highp", {"group_special", 2, {""}, "GL 3.0, ES 2.0", {}, {{"", "mB PSNR"}}}},
    {"gl_nightgrid31_battery",
     {"group_battery", 3, {""}, "GL 4.3, ES 3.1", {"battery", "runalone"}, kBattery}},
    {"gl_fernwood_battery", {"group_battery", 3, {""}, "GL 3.0, ES 2.0", {"battery", "runalone"}, kBattery}},
};

// One embedded list file, whether its lines end in CR LF, and its test names in the order they
// must appear.
struct ListCase {
    const char* file;
    bool crlf;
    Strings tests;
};

// Lets gtest print the file name for a failing parameter instead of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.file;
}

const ListCase kLists[] = {
    {"testlist_2.0.json",
     false,
     {"gl_fernwood", "gl_alu", "gl_blending", "gl_driver", "gl_fill", "gl_fernwood_qmatch",
      "gl_fernwood_qmatch_highp", "gl_fernwood_battery"}},
    {"testlist_3.0.json",
     false,
     {"gl_nightgrid", "gl_fernwood", "gl_alu2", "gl_driver2", "gl_fill2", "gl_fernwood_qmatch",
      "gl_fernwood_qmatch_highp", "gl_fernwood_battery"}},
    {"testlist_3.1.json",
     false,
     {"gl_nightgrid31", "gl_nightgrid", "gl_fernwood", "gl_alu2", "gl_driver2", "gl_fill2",
      "gl_fernwood_qmatch", "gl_fernwood_qmatch_highp", "gl_nightgrid31_battery", "gl_fernwood_battery"}},
    {"testlist_4.0.json",
     true,
     {"gl_4", "gl_nightgrid311_wqhd", "gl_nightgrid31", "gl_nightgrid", "gl_fernwood", "gl_tess", "gl_alu2",
      "gl_driver2", "gl_fill2", "gl_fernwood_qmatch", "gl_fernwood_qmatch_highp", "gl_nightgrid31_battery",
      "gl_fernwood_battery"}},
};

// Every element is expected to be a string. A non-string is reported and still pushed through
// string(""), so the vector stays as long as the array.
Strings stringsOf(const qel::JsonValue& array) {
    Strings strings;
    for (size_t i = 0; i < array.size(); ++i) {
        EXPECT_TRUE(array[i].isString());
        strings.push_back(array[i].string(""));
    }
    return strings;
}

class TestListTest : public testing::TestWithParam<ListCase> {};

TEST_P(TestListTest, ListsItsTestsInOrderWithTheirSettings) {
    // The top level must hold exactly the keys tests and version, with version equal to 1.
    const qel::JsonValue root = parseJson(embeddedText(GetParam().file));
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(keysOf(root), (std::set<std::string>{"tests", "version"}));
    EXPECT_EQ(root["version"].number(0), 1);
    const qel::JsonValue& tests = root["tests"];
    ASSERT_TRUE(tests.isArray());

    Strings names;
    for (size_t i = 0; i < tests.size(); ++i) {
        const qel::JsonValue& test = tests[i];
        const std::string name = test["test_name"].string("");
        SCOPED_TRACE(name);
        names.push_back(name);
        const auto listed = kTests.find(name);
        // ASSERT ends this parameter's run at the first unknown test, because there are no
        // settings to compare it with.
        ASSERT_NE(listed, kTests.end());
        const ListedTest& expected = listed->second;

        EXPECT_EQ(keysOf(test), (std::set<std::string>{"group_name", "minimum_api", "requirements", "results",
                                                       "run_order", "test_name", "variant_postfixes"}));
        EXPECT_EQ(test["group_name"].string(""), expected.group);
        EXPECT_TRUE(test["run_order"].isNumber());
        EXPECT_EQ(test["run_order"].number(-1), expected.runOrder);
        EXPECT_EQ(stringsOf(test["variant_postfixes"]), expected.postfixes);
        EXPECT_EQ(stringsOf(test["requirements"]), expected.requirements);

        // Each minimum_api element is read into its own ApiDefinition. apiText renders them
        // together, so the result is compared as one string such as "GL 4.3, ES 3.1".
        std::vector<tfw::ApiDefinition> apis(test["minimum_api"].size());
        for (size_t k = 0; k < apis.size(); ++k) {
            apis[k].fromJson(test["minimum_api"][k]);
        }
        EXPECT_EQ(apiText(apis), expected.minimumApi);

        Results results;
        const qel::JsonValue& resultArray = test["results"];
        for (size_t k = 0; k < resultArray.size(); ++k) {
            EXPECT_TRUE(resultArray[k]["result_postfix"].isString());
            EXPECT_TRUE(resultArray[k]["unit"].isString());
            results.emplace_back(resultArray[k]["result_postfix"].string(""),
                                 resultArray[k]["unit"].string(""));
        }
        EXPECT_EQ(results, expected.results);
    }
    // Order matters: the names must match the expected list entry for entry.
    EXPECT_EQ(names, GetParam().tests);
}

// A session loads "config/" + test id + ".json" for every variant it runs.
TEST_P(TestListTest, EveryTestIdHasADescriptorNamingIt) {
    const qel::JsonValue root = parseJson(embeddedText(GetParam().file));
    const qel::JsonValue& tests = root["tests"];
    for (size_t i = 0; i < tests.size(); ++i) {
        const qel::JsonValue& postfixes = tests[i]["variant_postfixes"];
        for (size_t k = 0; k < postfixes.size(); ++k) {
            // The test id is the name plus each postfix. For example, gl_alu with _off gives
            // gl_alu_off, so config/gl_alu_off.json must exist and its test_id must repeat that
            // id.
            const std::string testId =
                std::string(tests[i]["test_name"].string("")) + postfixes[k].string("");
            const std::string name = "config/" + testId + ".json";
            // ASSERT stops here, before embeddedText is asked for a resource that is absent.
            ASSERT_NE(findEmbeddedResource(name.c_str(), nullptr), nullptr) << name;
            EXPECT_EQ(parseJson(embeddedText(name))["test_id"].string(""), testId);
        }
    }
}

TEST_P(TestListTest, KeepsItsLineEnds) {
    const std::string text = embeddedText(GetParam().file);
    size_t lineFeeds = 0;
    size_t crlfs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lineFeeds;
            // The bool adds 1 only for a line feed that follows a carriage return; the i > 0 check
            // covers the first character.
            crlfs += i > 0 && text[i - 1] == '\r';
        }
    }
    EXPECT_GT(lineFeeds, 0u);
    // In a CR LF file every line feed is paired, in a plain file none is, and the carriage return
    // count rules out stray CRs anywhere else.
    EXPECT_EQ(crlfs, GetParam().crlf ? lineFeeds : 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(crlfs));
}

INSTANTIATE_TEST_SUITE_P(Embedded, TestListTest, testing::ValuesIn(kLists),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             std::string name = info.param.file;
                             // gtest parameter names may hold only letters, digits and
                             // underscores. So "testlist_2.0.json" is cut from index 9 to "2.0"
                             // and its dot is replaced, naming the instance 2_0.
                             return name.substr(9, 3).replace(1, 1, "_");
                         });

}  // namespace
