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

    // The desktop OpenGL context a test gets for this requirement.
    struct GlContext {
        int major;
        int minor;
        bool core;
    };
    // The last desktop GL entry of versions decides: from 4.0 on and at
    // exactly 3.3 a core context of that version (a missing minor counts as
    // 0), anything else (3.0 to 3.2, 2.x, 1.x, no GL entry) a 2.1
    // compatibility context.
    GlContext glContext() const;

    std::vector<ApiDefinition> versions;
    Config config;
    bool fullscreen = false;
};

}  // namespace tfw
