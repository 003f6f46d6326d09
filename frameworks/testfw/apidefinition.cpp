/*
 * Implements ApiDefinition around one table that pairs each interface bit with its serialized text
 * and its display prefix. typeFromString and typeToString translate through that table, toString
 * prints the prefix with the version and any extensions, and toJson and fromJson carry the type as
 * that text. parseVersion fills major and minor from a probed version text. satisfies ranks a
 * capability against a requirement by type, then version, then extensions.
 */
#include "apidefinition.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "jsonfields.h"

namespace tfw {
namespace {

// text is the name used in JSON and by typeFromString; displayName ends in a space so toString can
// append the version directly.
struct TypeEntry {
    ApiDefinition::Type type;
    const char* text;
    const char* displayName;
};

const TypeEntry typeTable[] = {
    {ApiDefinition::GL, "GL", "OpenGL "},   {ApiDefinition::ES, "ES", "OpenGL ES "},
    {ApiDefinition::DX, "DX", "DirectX "},  {ApiDefinition::METAL, "METAL", "Metal "},
    {ApiDefinition::CL, "CL", "OpenCL "},   {ApiDefinition::RS, "RS", "RenderScript "},
    {ApiDefinition::CUDA, "CUDA", "CUDA "}, {ApiDefinition::VULKAN, "VULKAN", "VULKAN "},
};

// Linear search by exact value, so a combined set such as GL | ES, or any unknown value, gives
// null.
const TypeEntry* findType(int type) {
    for (const TypeEntry& entry : typeTable) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

// Saturates instead of overflowing: a probed version text is outside input.
int parseDigits(const std::string& text, size_t& pos) {
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Clamps at every digit, so "99999999999" yields INT_MAX while the loop still consumes
        // every digit and leaves pos after the run.
        value = std::min<long long>(value * 10 + (text[pos] - '0'), INT_MAX);
        ++pos;
    }
    return static_cast<int>(value);
}

}  // namespace

ApiDefinition::ApiDefinition(Type type, int major, int minor, const std::vector<std::string>& extensions)
    : type(type), major(major), minor(minor), extensions(extensions) {}

void ApiDefinition::parseVersion(const std::string& version) {
    int numbers[2];
    int found = 0;
    size_t pos = 0;
    // Skips non-digits and stops after two digit runs: for "OpenCL 1.2 AMD-APP (1800.11)" it reads
    // 1 and 2 and never reaches 1800. With one run only major changes; with none, both keep their
    // old values.
    while (pos < version.size() && found < 2) {
        if (version[pos] >= '0' && version[pos] <= '9') {
            numbers[found++] = parseDigits(version, pos);
        } else {
            ++pos;
        }
    }
    if (found >= 1) {
        major = numbers[0];
    }
    if (found == 2) {
        minor = numbers[1];
    }
}

ApiDefinition::Type ApiDefinition::typeFromString(const std::string& text) {
    for (const TypeEntry& entry : typeTable) {
        if (text == entry.text) {
            return entry.type;
        }
    }
    // Matching is exact and case-sensitive, so "gl" throws.
    throw std::runtime_error("Incorrect api type string");
}

std::string ApiDefinition::typeToString(int type) {
    const TypeEntry* entry = findType(type);
    return entry ? entry->text : "";
}

std::string ApiDefinition::toString() const {
    const TypeEntry* entry = findType(type);
    std::string text = entry ? entry->displayName : "Unknown API ";
    text += std::to_string(major) + "." + std::to_string(minor);
    if (!extensions.empty()) {
        text += " extensions: ";
        for (size_t i = 0; i < extensions.size(); ++i) {
            text += (i ? ", " : "") + extensions[i];
        }
    }
    return text;
}

bool ApiDefinition::satisfies(const ApiDefinition& required) const {
    if (type != required.type) {
        return false;
    }
    if (major != required.major) {
        // A higher major satisfies whatever the minor, so 4.0 satisfies a 3.2 requirement;
        // extensions are checked only when both numbers are equal.
        return major > required.major;
    }
    if (minor != required.minor) {
        return minor > required.minor;
    }
    for (const std::string& name : required.extensions) {
        if (std::find(extensions.begin(), extensions.end(), name) == extensions.end()) {
            return false;
        }
    }
    return true;
}

qel::JsonValue ApiDefinition::toJson() const {
    qel::JsonValue json;
    json["type"] = typeToString(type).c_str();
    json["major"] = static_cast<double>(major);
    json["minor"] = static_cast<double>(minor);
    if (!extensions.empty()) {
        json["extensions"] = jsonfields::stringArray(extensions);
    }
    return json;
}

void ApiDefinition::fromJson(const qel::JsonValue& json) {
    const qel::JsonValue& typeValue = json["type"];
    if (!typeValue.isString()) {
        throw std::runtime_error("Type of required field is incorrect: 'type'");
    }
    type = typeFromString(typeValue.string());
    // -1 is passed as the fallback, the same value the header gives an unset version.
    major = jsonfields::intOr(json["major"], -1);
    minor = jsonfields::intOr(json["minor"], -1);
    const qel::JsonValue& list = json["extensions"];
    // Entries are appended, so extensions already held stay in front of the ones read here.
    if (list.isArray()) {
        for (size_t i = 0; i < list.size(); ++i) {
            extensions.push_back(jsonfields::stringOr(list[i], ""));
        }
    }
}

}  // namespace tfw
