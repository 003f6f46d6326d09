/*
 * Writes a test descriptor to JSON, reads it back, and gives typed access to raw_config, the
 * free-form JSON object of engine settings. fromJson always overwrites version, test_id,
 * factory_method, jclass and raw_config. data_prefix, env and preload_libs keep their current
 * values when their key is absent or of another type. The raw getters that take a fallback return
 * it for a missing or mistyped key, while the others throw std::runtime_error naming the key. The
 * array getters check each element and throw at the first one of the wrong type, so a caller never
 * gets a partial list.
 */
#include "descriptor.h"

#include <stdexcept>

#include "jsonfields.h"

namespace tfw {

qel::JsonValue Descriptor::toJson() const {
    qel::JsonValue json;
    json["version"] = static_cast<double>(version);
    json["test_id"] = test_id.c_str();
    json["factory_method"] = factory_method.c_str();
    json["data_prefix"] = data_prefix.c_str();
    json["env"] = env.toJson();
    json["raw_config"] = raw_config;
    json["jclass"] = jclass.c_str();
    // An empty preload_libs is left out of the output, and reading that output back keeps whatever
    // list the object already held.
    if (!preload_libs.empty()) {
        json["preload_libs"] = jsonfields::stringArray(preload_libs);
    }
    return json;
}

void Descriptor::fromJson(const qel::JsonValue& json) {
    // A null document is rejected before any member changes, so the object stays as it was.
    if (json.isNull()) {
        throw std::runtime_error("Object is null.");
    }
    version = jsonfields::requiredInt(json, "version", "version");
    test_id = jsonfields::requiredString(json, "test_id", "test_id");
    factory_method = jsonfields::requiredString(json, "factory_method", "factory_method");
    jclass = jsonfields::stringOr(json["jclass"], "");
    raw_config = json["raw_config"];
    const qel::JsonValue& libs = json["preload_libs"];
    if (libs.isArray()) {
        // The list is built separately and swapped in only after every element has passed, so a
        // bad element throws with preload_libs untouched.
        std::vector<std::string> list;
        for (size_t i = 0; i < libs.size(); ++i) {
            if (!libs[i].isString()) {
                throw std::runtime_error("preload_libs array must contain strings");
            }
            list.push_back(libs[i].string());
        }
        preload_libs.swap(list);
    }
    if (json["data_prefix"].isString()) {
        data_prefix = json["data_prefix"].string();
    }
    // A null or missing env leaves the previous environment in place instead of resetting it.
    if (!json["env"].isNull()) {
        env.fromJson(json["env"]);
    }
}

const qel::JsonValue& Descriptor::rawValue(const std::string& key) const {
    return raw_config[key.c_str()];
}

// A key set to JSON null counts as not set, the same as a missing key.
bool Descriptor::hasRawValue(const std::string& key) const {
    return !rawValue(key).isNull();
}

double Descriptor::getRawNumber(const std::string& key, double fallback) const {
    return rawValue(key).number(fallback);
}

bool Descriptor::getRawBool(const std::string& key, bool fallback) const {
    return rawValue(key).boolean(fallback);
}

std::string Descriptor::getRawString(const std::string& key, const std::string& fallback) const {
    return jsonfields::stringOr(rawValue(key), fallback);
}

// Unlike the fallback overload, a missing key and a value of another type both throw with the same
// message; for example "samples": "4" fails because a string is not a number.
double Descriptor::getRawNumber(const std::string& key) const {
    const qel::JsonValue& value = rawValue(key);
    if (!value.isNumber()) {
        throw std::runtime_error("'" + key + "' not set or invalid type");
    }
    return value.number();
}

bool Descriptor::getRawBool(const std::string& key) const {
    const qel::JsonValue& value = rawValue(key);
    if (!value.isBoolean()) {
        throw std::runtime_error("'" + key + "' not set or invalid type");
    }
    return value.boolean();
}

std::string Descriptor::getRawString(const std::string& key) const {
    const qel::JsonValue& value = rawValue(key);
    if (!value.isString()) {
        throw std::runtime_error("'" + key + "' not set or invalid type");
    }
    return value.string();
}

// Shared by the three array getters; an empty array passes and yields an empty vector.
const qel::JsonValue& Descriptor::rawArray(const std::string& key) const {
    const qel::JsonValue& value = rawValue(key);
    if (!value.isArray()) {
        throw std::runtime_error("'" + key + "' not set or not array type");
    }
    return value;
}

std::vector<std::string> Descriptor::getRawStringArray(const std::string& key) const {
    const qel::JsonValue& array = rawArray(key);
    std::vector<std::string> items;
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].isString()) {
            throw std::runtime_error("array element is not type of string");
        }
        items.push_back(array[i].string());
    }
    return items;
}

std::vector<bool> Descriptor::getRawBoolArray(const std::string& key) const {
    const qel::JsonValue& array = rawArray(key);
    std::vector<bool> items;
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].isBoolean()) {
            throw std::runtime_error("array element is not boolean value");
        }
        items.push_back(array[i].boolean());
    }
    return items;
}

std::vector<double> Descriptor::getRawNumberArray(const std::string& key) const {
    const qel::JsonValue& array = rawArray(key);
    std::vector<double> items;
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].isNumber()) {
            throw std::runtime_error("array element is not number value");
        }
        items.push_back(array[i].number());
    }
    return items;
}

}  // namespace tfw
