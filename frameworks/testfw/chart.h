#pragma once

#include <string>
#include <vector>

#include "samples.h"
#include "serializable.h"

namespace tfw {

// One chart of a result group: a domain series and value series over it.
class Chart : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    Samples domain;
    std::vector<Samples> values;
    std::string chart_id;
    std::string domain_axis;
    std::string sample_axis;
};

}  // namespace tfw
