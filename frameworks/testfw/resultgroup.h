#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart.h"
#include "result.h"
#include "serializable.h"

namespace tfw {

// Everything one run of a test produced, as the engine returns it and as the
// results database stores it.
class ResultGroup : public Serializable {
public:
    void addResult(const Result& result);
    void addChart(const Chart& chart);
    // Appends the other group's results and charts whose ids this group lacks.
    void merge(const ResultGroup& other);

    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    // Row of the results database the group was read from; never serialized.
    int64_t rowId = -1;
    std::string configuration;
    std::vector<Result> results;
    std::vector<Chart> charts;
    std::vector<std::string> flags;
    std::string test_id;
};

}  // namespace tfw
