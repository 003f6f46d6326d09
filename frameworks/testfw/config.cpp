/*
 * Converts the framebuffer request to and from a JSON object with one key per member. Numbers are
 * written as doubles and read back through intOr, each with the member's own default, so reading
 * an empty object gives a 5-6-5 colour request with 16-bit depth and no preference for alpha,
 * stencil or samples.
 */
#include "config.h"

#include "jsonfields.h"

namespace tfw {

qel::JsonValue Config::toJson() const {
    qel::JsonValue json;
    json["red_size"] = static_cast<double>(red_size);
    json["green_size"] = static_cast<double>(green_size);
    json["blue_size"] = static_cast<double>(blue_size);
    json["depth_size"] = static_cast<double>(depth_size);
    json["alpha_size"] = static_cast<double>(alpha_size);
    json["stencil_size"] = static_cast<double>(stencil_size);
    json["samples"] = static_cast<double>(samples);
    json["exact"] = exact;
    return json;
}

// Every member is overwritten, so a missing or ill-typed one restores its default.
void Config::fromJson(const qel::JsonValue& json) {
    using jsonfields::intOr;
    red_size = intOr(json["red_size"], 5);
    green_size = intOr(json["green_size"], 6);
    blue_size = intOr(json["blue_size"], 5);
    depth_size = intOr(json["depth_size"], 16);
    alpha_size = intOr(json["alpha_size"], -1);
    stencil_size = intOr(json["stencil_size"], -1);
    samples = intOr(json["samples"], -1);
    exact = json["exact"].boolean(false);
}

}  // namespace tfw
