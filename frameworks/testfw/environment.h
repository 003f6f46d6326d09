/*
 * Holds the run-time settings handed to a test engine: surface size, paths, the nested graphics
 * and compute parts, and several text fields, each written to and read from JSON.
 */
#pragma once

#include <string>

#include "compute.h"
#include "graphics.h"
#include "serializable.h"

namespace tfw {

// The run-time environment handed to a test engine.
class Environment : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    int width = 0;
    int height = 0;
    std::string read_path;
    std::string write_path;
    Graphics graphics;
    Compute compute;
    std::string locale;
    std::string device;
    std::string os;
    std::string timestamp;
};

}  // namespace tfw
