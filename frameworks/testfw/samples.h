#pragma once

#include <string>
#include <vector>

#include "serializable.h"

namespace tfw {

// A named series of numbers.
class Samples : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    std::vector<double> values;
    std::string name;
};

}  // namespace tfw
