#pragma once

#include <string>

#include "computeresult.h"
#include "descriptor.h"
#include "gfxresult.h"
#include "serializable.h"

namespace tfw {

// One scored outcome of a test run; a test may report several.
class Result : public Serializable {
public:
    enum Status : int { OK = 0, INCOMPATIBLE = 1, CANCELLED = 2, FAILED = 3 };

    // The JSON text of status; empty for a code outside the table.
    std::string statusToString() const;

    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    int version = 3;
    std::string benchmark_version = "1.0.0";
    std::string test_id;
    std::string result_id;
    Status status = FAILED;
    std::string error_string;
    double score = -1;
    std::string unit;
    int load_time = -1;
    int elapsed_time = -1;
    int measured_time = -1;
    GfxResult gfx_result;
    ComputeResult compute_result;
    Descriptor desc;
};

}  // namespace tfw
