/*
 * Serializes a compute result, treating one with iteration_count -1 and no device name or driver
 * as empty. Such a result writes an empty JSON value, and a null value on reading leaves the
 * fields untouched. Any other value must be an object, and all eight fields are read through the
 * required readers.
 */
#include "computeresult.h"

#include "jsonfields.h"

namespace tfw {

bool ComputeResult::isEmpty() const {
    // Vendor, type and the three ids are not consulted.
    return iteration_count == -1 && device_name.empty() && device_driver.empty();
}

qel::JsonValue ComputeResult::toJson() const {
    qel::JsonValue json;
    if (isEmpty()) {
        return json;
    }
    json["configId"] = static_cast<double>(configId);
    json["platformId"] = static_cast<double>(platformId);
    json["deviceId"] = static_cast<double>(deviceId);
    json["iteration_count"] = static_cast<double>(iteration_count);
    json["device_vendor"] = device_vendor.c_str();
    json["device_name"] = device_name.c_str();
    json["device_type"] = device_type.c_str();
    json["device_driver"] = device_driver.c_str();
    return json;
}

void ComputeResult::fromJson(const qel::JsonValue& json) {
    static const std::string prefix = "results[].compute_result";
    if (json.isNull()) {
        return;
    }
    if (!json.isObject()) {
        jsonfields::throwWrongType(prefix);
    }
    // Each lambda hands the reader the key along with its full path, such as
    // "results[].compute_result.configId".
    auto number = [&](const char* key) { return jsonfields::requiredInt(json, key, prefix + "." + key); };
    auto text = [&](const char* key) { return jsonfields::requiredString(json, key, prefix + "." + key); };
    configId = number("configId");
    platformId = number("platformId");
    deviceId = number("deviceId");
    iteration_count = number("iteration_count");
    device_vendor = text("device_vendor");
    device_name = text("device_name");
    device_type = text("device_type");
    device_driver = text("device_driver");
}

}  // namespace tfw
