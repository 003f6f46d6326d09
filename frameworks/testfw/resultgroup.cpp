/*
 * Builds, merges and serializes a test's ResultGroup. merge removes duplicates by result_id for
 * results and by chart_id for charts through one template helper. toJson always writes results,
 * and writes charts and flags only when non-empty. fromJson requires a results array and fills the
 * group's test_id from the first result when the JSON lacks one.
 */
#include "resultgroup.h"

#include <stdexcept>

#include "jsonfields.h"

namespace tfw {
namespace {

// Appends the items whose key `own` lacks, counting items appended earlier in
// the same call.
template <class Item, class Key>
void appendUnknown(std::vector<Item>& own, const std::vector<Item>& other, Key key) {
    // Quadratic scan. Because own grows inside the loop, a later item in other whose key was
    // already appended is also skipped. Example: own {a}, other {b, a, b} appends only the first
    // b.
    for (const Item& item : other) {
        bool known = false;
        for (const Item& existing : own) {
            known = known || key(existing) == key(item);
        }
        if (!known) {
            own.push_back(item);
        }
    }
}

}  // namespace

void ResultGroup::addResult(const Result& result) {
    results.push_back(result);
}

void ResultGroup::addChart(const Chart& chart) {
    charts.push_back(chart);
}

void ResultGroup::merge(const ResultGroup& other) {
    // Existing items win: an incoming result with a known id is dropped, not updated.
    appendUnknown(results, other.results,
                  [](const Result& result) -> const std::string& { return result.result_id; });
    appendUnknown(charts, other.charts,
                  [](const Chart& chart) -> const std::string& { return chart.chart_id; });
}

qel::JsonValue ResultGroup::toJson() const {
    qel::JsonValue json;
    json["configuration"] = configuration.c_str();
    qel::JsonValue list = jsonfields::emptyArray();
    for (const Result& result : results) {
        list.push_back(result.toJson());
    }
    json["results"] = list;
    // An explicit group id wins; otherwise the first result's id is written, and with no results
    // the key is left out.
    if (!test_id.empty()) {
        json["test_id"] = test_id.c_str();
    } else if (!results.empty()) {
        json["test_id"] = results.front().test_id.c_str();
    }
    if (!charts.empty()) {
        qel::JsonValue chartList = jsonfields::emptyArray();
        for (const Chart& chart : charts) {
            chartList.push_back(chart.toJson());
        }
        json["charts"] = chartList;
    }
    if (!flags.empty()) {
        json["flags"] = jsonfields::stringArray(flags);
    }
    return json;
}

void ResultGroup::fromJson(const qel::JsonValue& json) {
    // Only results is cleared up front, and before the null check, so a throw leaves it empty or
    // partly filled. Charts, flags and configuration keep their old values when their keys are
    // absent.
    results.clear();
    if (json.isNull()) {
        throw std::runtime_error("Object is null: json for object 'TestResult'");
    }
    const qel::JsonValue& list = json["results"];
    if (!list.isArray()) {
        jsonfields::throwWrongType("results");
    }
    const qel::JsonValue& flagList = json["flags"];
    if (flagList.isArray()) {
        // Non-string flag entries become empty strings rather than failing the read.
        flags.resize(flagList.size());
        for (size_t i = 0; i < flags.size(); ++i) {
            flags[i] = jsonfields::stringOr(flagList[i], "");
        }
    }
    results.resize(list.size());
    for (size_t i = 0; i < results.size(); ++i) {
        results[i].fromJson(list[i]);
    }
    const qel::JsonValue& chartList = json["charts"];
    if (!chartList.isNull()) {
        if (!chartList.isArray()) {
            throw std::runtime_error("results[].charts is not an array");
        }
        charts.resize(chartList.size());
        for (size_t i = 0; i < charts.size(); ++i) {
            charts[i].fromJson(chartList[i]);
        }
    }
    const qel::JsonValue& configurationValue = json["configuration"];
    if (!configurationValue.isNull()) {
        if (!configurationValue.isString()) {
            jsonfields::throwWrongType("results[].configuration");
        }
        configuration = configurationValue.string();
    }
    // An engine may leave the group's test id out; the first result names it.
    // With neither, at() throws std::out_of_range as callers expect.
    const qel::JsonValue& id = json["test_id"];
    test_id = id.isString() ? std::string(id.string()) : results.at(0).test_id;
}

}  // namespace tfw
