#pragma once

#include "serializable.h"

namespace tfw {

// The framebuffer format a test asks for; -1 means no preference.
class Config : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    int red_size = 5;
    int green_size = 6;
    int blue_size = 5;
    int depth_size = 16;
    int alpha_size = -1;
    int stencil_size = -1;
    int samples = -1;
    bool exact = false;
};

}  // namespace tfw
