#include "descriptorlist.h"

namespace tfw {

// An empty list writes JSON null, not an empty array: readers expect that.
qel::JsonValue DescriptorList::toJson() const {
    qel::JsonValue json;
    for (const Descriptor& descriptor : descriptors) {
        json.push_back(descriptor.toJson());
    }
    return json;
}

void DescriptorList::fromJson(const qel::JsonValue& json) {
    descriptors.resize(json.size());
    for (size_t i = 0; i < descriptors.size(); ++i) {
        descriptors[i].fromJson(json[i]);
    }
}

}  // namespace tfw
