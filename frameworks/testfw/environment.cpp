/*
 * Writes every environment member to a JSON object, nesting the graphics and compute parts through
 * their own toJson, and reads it back. Scalars and strings are always overwritten, falling back to
 * 0 or an empty string. Graphics and compute are read only when their key is non-null, so a
 * missing part keeps its previous contents.
 */
#include "environment.h"

#include "jsonfields.h"

namespace tfw {

qel::JsonValue Environment::toJson() const {
    qel::JsonValue json;
    json["width"] = static_cast<double>(width);
    json["height"] = static_cast<double>(height);
    json["read_path"] = read_path.c_str();
    json["write_path"] = write_path.c_str();
    json["graphics"] = graphics.toJson();
    json["compute"] = compute.toJson();
    json["locale"] = locale.c_str();
    json["device"] = device.c_str();
    json["os"] = os.c_str();
    json["timestamp"] = timestamp.c_str();
    return json;
}

void Environment::fromJson(const qel::JsonValue& json) {
    using jsonfields::intOr;
    using jsonfields::stringOr;
    width = intOr(json["width"], 0);
    height = intOr(json["height"], 0);
    read_path = stringOr(json["read_path"], "");
    write_path = stringOr(json["write_path"], "");
    if (!json["graphics"].isNull()) {
        graphics.fromJson(json["graphics"]);
    }
    if (!json["compute"].isNull()) {
        compute.fromJson(json["compute"]);
    }
    locale = stringOr(json["locale"], "");
    device = stringOr(json["device"], "");
    os = stringOr(json["os"], "");
    timestamp = stringOr(json["timestamp"], "");
}

}  // namespace tfw
