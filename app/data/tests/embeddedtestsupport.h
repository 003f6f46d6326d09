#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apidefinition.h"
#include "embeddedfiles.h"
#include "error.h"
#include "json/jsonvalue.h"

namespace embeddedtest {

// The embedded bytes of `name`, or a test failure and the empty text.
inline std::string embeddedText(const std::string& name) {
    int size = -1;
    const void* data = findEmbeddedResource(name.c_str(), &size);
    if (data == nullptr) {
        ADD_FAILURE() << name << " is not embedded";
        return std::string();
    }
    return std::string(static_cast<const char*>(data), size);
}

// Parses with the program's own reader in throwing mode, so a file the
// program would silently replace by defaults fails the test instead.
inline qel::JsonValue parseJson(const std::string& text) {
    qel::JsonValue value;
    value.parse(text.c_str(), qel::throwOnError);
    return value;
}

inline std::set<std::string> keysOf(const qel::JsonValue& object) {
    std::set<std::string> keys;
    for (auto it = object.beginObject(); it != object.endObject(); ++it) {
        keys.insert(it->first);
    }
    return keys;
}

// "GL 4.3, ES 3.1": type, version and extensions of each definition in order.
inline std::string apiText(const std::vector<tfw::ApiDefinition>& apis) {
    std::string text;
    for (const tfw::ApiDefinition& api : apis) {
        if (!text.empty()) {
            text += ", ";
        }
        text += tfw::ApiDefinition::typeToString(api.type) + " " + std::to_string(api.major) + "." +
                std::to_string(api.minor);
        for (const std::string& extension : api.extensions) {
            text += " +" + extension;
        }
    }
    return text;
}

}  // namespace embeddedtest
