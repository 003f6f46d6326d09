/*
 * Converts the compute settings to JSON and back. Type codes and their JSON names meet only
 * through typeNames, indexed by code, so its order must match the enum from UNSET = 0 to RS = 5.
 * fromJson insists on a known type text and reads each other field with a fallback equal to the
 * header's default.
 */
#include "compute.h"

#include <stdexcept>

#include "jsonfields.h"

namespace tfw {
namespace {

const char* const typeNames[] = {"UNSET", "CL", "CS", "CU", "MTL", "RS"};
const unsigned typeCount = sizeof(typeNames) / sizeof(typeNames[0]);

}  // namespace

std::string Compute::typeToString(int type) {
    // Casting to unsigned puts negative codes out of range too: -1 becomes a huge value and yields
    // an empty text.
    return static_cast<unsigned>(type) < typeCount ? typeNames[type] : "";
}

qel::JsonValue Compute::toJson() const {
    qel::JsonValue json;
    // A code outside the table writes no type key at all.
    if (static_cast<unsigned>(type) < typeCount) {
        json["type"] = typeNames[type];
    }
    json["config_index"] = static_cast<double>(config_index);
    json["iter_count"] = static_cast<double>(iter_count);
    json["dump"] = dump;
    json["warmup"] = warmup;
    json["fastmath"] = fastmath;
    json["verify"] = verify;
    json["verifyEps"] = static_cast<double>(verifyEps);
    return json;
}

void Compute::fromJson(const qel::JsonValue& json) {
    const qel::JsonValue& typeValue = json["type"];
    if (typeValue.isNull()) {
        throw std::runtime_error("Required field is null: 'type'");
    }
    if (!typeValue.isString()) {
        throw std::runtime_error("Type of required field is incorrect: 'type'");
    }
    const std::string text = typeValue.string();
    unsigned code = 0;
    // Exact, case-sensitive search; "UNSET" is accepted and maps to code 0.
    while (code < typeCount && text != typeNames[code]) {
        ++code;
    }
    if (code == typeCount) {
        throw std::runtime_error("Value of required field is incorrect: 'type'");
    }
    type = static_cast<Type>(code);
    config_index = jsonfields::intOr(json["config_index"], 0);
    iter_count = jsonfields::intOr(json["iter_count"], -1);
    dump = json["dump"].boolean(false);
    warmup = json["warmup"].boolean(true);
    fastmath = json["fastmath"].boolean(true);
    verify = json["verify"].boolean(false);
    verifyEps = static_cast<float>(json["verifyEps"].number(0.0));
}

}  // namespace tfw
