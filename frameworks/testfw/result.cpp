/*
 * Converts a Result to and from JSON. Status travels as text through one name table indexed by the
 * enum value. toJson omits empty compute and gfx results but always writes the descriptor;
 * fromJson requires the identity and status fields and leaves nested members untouched when their
 * keys are absent.
 */
#include "result.h"

#include <stdexcept>

#include "jsonfields.h"

namespace tfw {
namespace {

// Order must match the Status values, since a code indexes this table directly.
const char* const statusNames[] = {"OK", "INCOMPATIBLE", "CANCELLED", "FAILED"};
const unsigned statusCount = sizeof(statusNames) / sizeof(statusNames[0]);

}  // namespace

std::string Result::statusToString() const {
    // The unsigned cast turns a negative code into a huge value, so one comparison rejects both
    // ends: status -1 or 4 gives empty text.
    return static_cast<unsigned>(status) < statusCount ? statusNames[status] : "";
}

qel::JsonValue Result::toJson() const {
    qel::JsonValue json;
    json["version"] = static_cast<double>(version);
    json["benchmark_version"] = benchmark_version.c_str();
    json["test_id"] = test_id.c_str();
    json["result_id"] = result_id.c_str();
    json["status"] = statusToString().c_str();
    json["error_string"] = error_string.c_str();
    json["score"] = score;
    json["unit"] = unit.c_str();
    json["load_time"] = static_cast<double>(load_time);
    json["elapsed_time"] = static_cast<double>(elapsed_time);
    json["measured_time"] = static_cast<double>(measured_time);
    if (!compute_result.isEmpty()) {
        json["compute_result"] = compute_result.toJson();
    }
    if (!gfx_result.isEmpty()) {
        json["gfx_result"] = gfx_result.toJson();
    }
    json["desc"] = desc.toJson();
    return json;
}

void Result::fromJson(const qel::JsonValue& json) {
    using jsonfields::requiredString;
    version = jsonfields::requiredInt(json, "version", "results[].version");
    // Format version 1 had no benchmark version.
    if (version > 1) {
        benchmark_version = requiredString(json, "benchmark_version", "results[].benchmark_version");
    }
    test_id = requiredString(json, "test_id", "results[].test_id");
    result_id = requiredString(json, "result_id", "results[].result_id");
    const std::string statusText = requiredString(json, "status", "results[].status");
    unsigned code = 0;
    // Exact-text linear match: "CANCELLED" stops at 2, while "ok" runs to statusCount and throws
    // below.
    while (code < statusCount && statusText != statusNames[code]) {
        ++code;
    }
    if (code == statusCount) {
        throw std::runtime_error("Value of required field is incorrect: 'results[].status'");
    }
    status = static_cast<Status>(code);
    error_string = requiredString(json, "error_string", "results[].error_string");
    // Optional fields: -1 and empty match the defaults the header declares.
    score = json["score"].number(-1);
    load_time = jsonfields::intOr(json["load_time"], -1);
    elapsed_time = jsonfields::intOr(json["elapsed_time"], -1);
    measured_time = jsonfields::intOr(json["measured_time"], -1);
    unit = jsonfields::stringOr(json["unit"], "");
    // Absent nested objects are not reset, so a reused Result keeps their earlier contents.
    if (!json["compute_result"].isNull()) {
        compute_result.fromJson(json["compute_result"]);
    }
    if (!json["gfx_result"].isNull()) {
        gfx_result.fromJson(json["gfx_result"]);
    }
    if (!json["desc"].isNull()) {
        desc.fromJson(json["desc"]);
    }
}

}  // namespace tfw
