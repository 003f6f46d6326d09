#pragma once

#include <string>
#include <vector>

#include "serializable.h"

namespace tfw {

// Graphics details of a result.
class GfxResult : public Serializable {
public:
    // Empty parts are not written; frametimes, cpufreqs and is_vsync_limited
    // do not count.
    bool isEmpty() const;

    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    double fps = -1;
    int frame_count = -1;
    int egl_config_id = -1;
    std::vector<int> frametimes;
    std::string vendor;
    std::string renderer;
    std::string graphics_version;
    int surface_width = -1;
    int surface_height = -1;
    std::vector<std::string> extra_data;
    std::vector<std::vector<int>> cpufreqs;
    bool is_vsync_limited = false;
};

}  // namespace tfw
