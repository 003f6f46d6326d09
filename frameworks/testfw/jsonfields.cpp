/*
 * Converts JSON numbers to ints and reads required or defaulted fields. It throws runtime_error
 * with the field path when a required field is null, missing or of another kind.
 */
#include "jsonfields.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace tfw {
namespace jsonfields {

int toInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // INT_MAX and INT_MIN are exact in a double, so these compares saturate: 3e9 gives INT_MAX,
    // and -2.7 truncates to -2.
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Any non-number, null included, gives the fallback.
int intOr(const qel::JsonValue& value, int fallback) {
    return value.isNumber() ? toInt(value.number()) : fallback;
}

std::string stringOr(const qel::JsonValue& value, const std::string& fallback) {
    return value.isString() ? std::string(value.string()) : fallback;
}

void throwNull(const std::string& path) {
    throw std::runtime_error("Value of required field is null: '" + path + "'");
}

void throwWrongType(const std::string& path) {
    throw std::runtime_error("Type of required field  is incorrect: '" + path + "'");
}

double requiredNumber(const qel::JsonValue& json, const char* key, const std::string& path) {
    const qel::JsonValue& value = json[key];
    // Null is tested first, so a missing key is reported as null, not as the wrong type.
    if (value.isNull()) {
        throwNull(path);
    }
    if (!value.isNumber()) {
        throwWrongType(path);
    }
    return value.number();
}

int requiredInt(const qel::JsonValue& json, const char* key, const std::string& path) {
    return toInt(requiredNumber(json, key, path));
}

std::string requiredString(const qel::JsonValue& json, const char* key, const std::string& path) {
    const qel::JsonValue& value = json[key];
    if (value.isNull()) {
        throwNull(path);
    }
    if (!value.isString()) {
        throwWrongType(path);
    }
    return value.string();
}

qel::JsonValue emptyArray() {
    qel::JsonValue array;
    // setArray makes the value an array even when no items follow.
    array.setArray();
    return array;
}

qel::JsonValue stringArray(const std::vector<std::string>& items) {
    qel::JsonValue array = emptyArray();
    for (const std::string& item : items) {
        array.push_back(item.c_str());
    }
    return array;
}

}  // namespace jsonfields
}  // namespace tfw
