/*
 * Writes the API version list, the framebuffer config and the fullscreen flag to JSON and reads
 * them back. From the version list it also works out the desktop GL context a test gets.
 */
#include "graphics.h"

#include "jsonfields.h"

namespace tfw {

Graphics::GlContext Graphics::glContext() const {
    int major = -1;
    int minor = -1;
    for (const ApiDefinition& version : versions) {
        if (version.type == ApiDefinition::GL) {
            major = version.major;
            minor = version.minor;
        }
    }
    if (major > 3 || (major == 3 && minor == 3)) {
        return GlContext{major, minor < 0 ? 0 : minor, true};
    }
    return GlContext{2, 1, false};
}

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
    // A null config keeps the current one, defaults included.
    if (!json["config"].isNull()) {
        config.fromJson(json["config"]);
    }
    fullscreen = json["fullscreen"].boolean(false);
}

}  // namespace tfw
