#pragma once

#include <string>

#include "serializable.h"

namespace tfw {

// Compute details of a result.
class ComputeResult : public Serializable {
public:
    // Empty parts are not written; only iteration_count, device_name and
    // device_driver count.
    bool isEmpty() const;

    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    int configId = -1;
    int platformId = -1;
    int deviceId = -1;
    int iteration_count = -1;
    std::string device_vendor;
    std::string device_name;
    std::string device_type;
    std::string device_driver;
};

}  // namespace tfw
