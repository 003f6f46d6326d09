#pragma once

#include <vector>

#include "apidefinition.h"
#include "config.h"
#include "serializable.h"

namespace tfw {

// The graphics API versions a test can run on and the framebuffer it wants.
class Graphics : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    std::vector<ApiDefinition> versions;
    Config config;
    bool fullscreen = false;
};

}  // namespace tfw
