#pragma once

#include <string>

#include "serializable.h"

namespace tfw {

// The compute settings of a test.
class Compute : public Serializable {
public:
    enum Type : int { UNSET = 0, CL = 1, CS = 2, CU = 3, MTL = 4, RS = 5 };

    // The JSON text of a type code; empty for a code outside the table.
    static std::string typeToString(int type);

    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    Type type = UNSET;
    int config_index = 0;
    int iter_count = -1;
    bool dump = false;
    bool warmup = true;
    bool fastmath = true;
    bool verify = false;
    float verifyEps = 0.0f;
};

}  // namespace tfw
