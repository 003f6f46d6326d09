#include "graphics.h"

#include "jsonfields.h"

namespace tfw {

qel::JsonValue Graphics::toJson() const {
    qel::JsonValue json;
    qel::JsonValue list = jsonfields::emptyArray();
    for (const ApiDefinition& version : versions) {
        list.push_back(version.toJson());
    }
    json["versions"] = list;
    json["config"] = config.toJson();
    json["fullscreen"] = fullscreen;
    return json;
}

void Graphics::fromJson(const qel::JsonValue& json) {
    const qel::JsonValue& list = json["versions"];
    // Fresh definitions: ApiDefinition::fromJson appends extensions, so reusing
    // the old elements would duplicate them when a descriptor is read twice.
    versions.assign(list.isArray() ? list.size() : 0, ApiDefinition());
    for (size_t i = 0; i < versions.size(); ++i) {
        versions[i].fromJson(list[i]);
    }
    if (!json["config"].isNull()) {
        config.fromJson(json["config"]);
    }
    fullscreen = json["fullscreen"].boolean(false);
}

}  // namespace tfw
