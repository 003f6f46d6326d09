/*
 * Parses a test-list JSON text into TestList, TestInfo and ResultInfo values. readTestList parses
 * the root and reads each element of "tests" through readTestInfo, which in turn reads each result
 * column through readResultInfo. Every required field's JSON type is checked in a fixed order, and
 * the first mismatch throws std::runtime_error with a fixed text. The optional "featured" and
 * "minimum_compute_api" fields are dropped without error when they have the wrong type.
 */
#include "testlist.h"

#include <algorithm>
#include <stdexcept>

#include "error.h"
#include "jsonfields.h"

namespace {

// The error texts are fixed, the two blanks after "field" in some of them
// included, so each one is spelled out where it is thrown.
[[noreturn]] void fail(const std::string& text) {
    throw std::runtime_error(text);
}

// Reads object[key] as a list of strings. arrayText is thrown when the value is not an array, and
// elementText at the first element that is not a string. An empty array gives an empty vector.
std::vector<std::string> readStrings(const qel::JsonValue& object, const char* key,
                                     const std::string& arrayText, const std::string& elementText) {
    const qel::JsonValue& array = object[key];
    if (!array.isArray()) {
        fail(arrayText);
    }
    std::vector<std::string> strings;
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].isString()) {
            fail(elementText);
        }
        strings.push_back(array[i].string());
    }
    return strings;
}

// The caller has already checked that the value is an array. Each element is parsed by
// ApiDefinition::fromJson, and anything it throws passes through.
std::vector<tfw::ApiDefinition> readApis(const qel::JsonValue& array) {
    std::vector<tfw::ApiDefinition> apis;
    for (size_t i = 0; i < array.size(); ++i) {
        tfw::ApiDefinition api;
        api.fromJson(array[i]);
        apis.push_back(api);
    }
    return apis;
}

}  // namespace

TestList readTestList(const std::string& text) {
    qel::JsonValue root;
    root.parse(text.c_str(), qel::throwOnError);
    // The inserting lookup: a root of another kind than object fails its
    // require check, and a null root reads as an empty object.
    const qel::JsonValue& tests = root["tests"];
    if (!tests.isArray()) {
        fail("Type of json object is incorrect: 'TestList[].tests");
    }
    TestList list;
    for (size_t i = 0; i < tests.size(); ++i) {
        list.tests.push_back(readTestInfo(tests[i]));
    }
    // This goes through the const overload. A "featured" value that is missing or of any type but
    // string leaves hasFeatured false and featured empty.
    const qel::JsonValue& featured = static_cast<const qel::JsonValue&>(root)["featured"];
    if (featured.isString()) {
        list.hasFeatured = true;
        list.featured = featured.string();
    }
    return list;
}

TestInfo readTestInfo(const qel::JsonValue& object) {
    TestInfo info;
    const qel::JsonValue& name = object["test_name"];
    if (!name.isString()) {
        fail("Type of required field is incorrect: 'TestInfo.test_name'");
    }
    info.test_name = name.string();

    const qel::JsonValue& group = object["group_name"];
    if (!group.isString()) {
        fail("Type of required field  is incorrect: 'TestInfo.group_name'");
    }
    info.group_name = group.string();

    const qel::JsonValue& runOrder = object["run_order"];
    if (!runOrder.isNumber()) {
        fail("Type of required field is incorrect: 'TestInfo.run_order'");
    }
    info.run_order = tfw::jsonfields::toInt(runOrder.number());

    info.variant_postfixes = readStrings(object, "variant_postfixes",
                                         "Type of json object is incorrect: 'TestInfo.variant_postfixes'",
                                         "Type of json object is incorrect: 'TestInfo.variant_postfixes[]'");

    const qel::JsonValue& minimumApi = object["minimum_api"];
    if (!minimumApi.isArray()) {
        fail("Type of json object is incorrect: 'TestInfo.minimum_api'");
    }
    info.minimum_api = readApis(minimumApi);

    // Optional: anything but an array leaves the test without a compute API.
    const qel::JsonValue& computeApi = object["minimum_compute_api"];
    if (computeApi.isArray()) {
        info.minimum_compute_api = readApis(computeApi);
    }

    info.requirements =
        readStrings(object, "requirements", "Type of json object is incorrect: 'TestInfo.requirements'",
                    "Type of json object is incorrect: 'TestInfo.requirements[]'");
    // The sort is needed because updateTestAvailability runs std::set_difference on these
    // requirements, and that requires sorted input.
    std::sort(info.requirements.begin(), info.requirements.end());

    const qel::JsonValue& results = object["results"];
    if (!results.isArray()) {
        fail("Type of required field  is incorrect: 'TestInfo.results'");
    }
    // The result columns keep their document order, and an empty array gives a test with no result
    // columns.
    for (size_t i = 0; i < results.size(); ++i) {
        info.results.push_back(readResultInfo(results[i]));
    }

    // The name is split after its first underscore, and the prefix keeps the underscore. For
    // example, "gl_manhattan_off" gives test_prefix "gl_" and test_base "manhattan_off". A name
    // with no underscore becomes test_base whole, and test_prefix is left as constructed.
    const size_t underscore = info.test_name.find('_');
    if (underscore == std::string::npos) {
        info.test_base = info.test_name;
    } else {
        info.test_prefix = info.test_name.substr(0, underscore + 1);
        info.test_base = info.test_name.substr(underscore + 1);
    }
    return info;
}

// Only "result_postfix" and "unit" are read, both must be strings, and any other keys of the
// object are ignored.
ResultInfo readResultInfo(const qel::JsonValue& object) {
    ResultInfo info;
    const qel::JsonValue& postfix = object["result_postfix"];
    if (!postfix.isString()) {
        fail("Type of required field is incorrect: 'ResultInfo.result_postfix'");
    }
    info.result_postfix = postfix.string();
    const qel::JsonValue& unit = object["unit"];
    if (!unit.isString()) {
        fail("Type of required field is incorrect: 'ResultInfo.unit'");
    }
    info.unit = unit.string();
    return info;
}
