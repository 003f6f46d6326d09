#pragma once

#include <vector>

#include "descriptor.h"
#include "serializable.h"

namespace tfw {

// A list of descriptors with a JSON array form.
class DescriptorList : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    std::vector<Descriptor> descriptors;
};

}  // namespace tfw
