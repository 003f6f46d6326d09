/*
 * Writes the graphics part of a result to JSON and reads it back. toJson writes a default (null)
 * value when isEmpty holds; otherwise it writes every scalar plus each list that is non-empty, and
 * cpufreqs becomes an array of integer arrays. fromJson ignores a null input, overwrites each
 * scalar with its -1, empty or false default when the key is missing, and replaces a list only
 * when its key holds an array.
 */
#include "gfxresult.h"

#include "jsonfields.h"
#include "require.h"

namespace tfw {
namespace {

// Starts from emptyArray rather than a default value, so an empty vector still comes out as an
// array; a default value with nothing pushed would stay null.
qel::JsonValue intArray(const std::vector<int>& items) {
    qel::JsonValue array = jsonfields::emptyArray();
    for (int item : items) {
        array.push_back(static_cast<double>(item));
    }
    return array;
}

// Each element goes through intOr with 0, so a non-integer entry becomes 0 instead of failing. The
// row itself is checked with QEL_REQUIRE to be an array.
std::vector<int> readIntRow(const qel::JsonValue& row) {
    QEL_REQUIRE(row.isArray());
    std::vector<int> items;
    for (size_t i = 0; i < row.size(); ++i) {
        items.push_back(jsonfields::intOr(row[i], 0));
    }
    return items;
}

}  // namespace

// A result that has only frametimes filled is therefore written as null, and its frame times are
// not written.
bool GfxResult::isEmpty() const {
    return fps == -1 && frame_count == -1 && egl_config_id == -1 && surface_width == -1 &&
           surface_height == -1 && vendor.empty() && renderer.empty() && graphics_version.empty() &&
           extra_data.empty();
}

qel::JsonValue GfxResult::toJson() const {
    qel::JsonValue json;
    if (isEmpty()) {
        return json;
    }
    json["fps"] = fps;
    json["frame_count"] = static_cast<double>(frame_count);
    json["egl_config_id"] = static_cast<double>(egl_config_id);
    json["vendor"] = vendor.c_str();
    json["renderer"] = renderer.c_str();
    json["graphics_version"] = graphics_version.c_str();
    json["surface_width"] = static_cast<double>(surface_width);
    json["surface_height"] = static_cast<double>(surface_height);
    json["is_vsync_limited"] = is_vsync_limited;
    if (!extra_data.empty()) {
        json["extra_data"] = jsonfields::stringArray(extra_data);
    }
    if (!frametimes.empty()) {
        json["frametimes"] = intArray(frametimes);
    }
    if (!cpufreqs.empty()) {
        qel::JsonValue rows = jsonfields::emptyArray();
        for (const std::vector<int>& row : cpufreqs) {
            rows.push_back(intArray(row));
        }
        json["cpufreqs"] = rows;
    }
    return json;
}

// Lists are replaced rather than appended to, so reading into a used object
// does not duplicate frame times.
void GfxResult::fromJson(const qel::JsonValue& json) {
    using jsonfields::intOr;
    using jsonfields::stringOr;
    if (json.isNull()) {
        return;
    }
    fps = json["fps"].number(-1);
    frame_count = intOr(json["frame_count"], -1);
    egl_config_id = intOr(json["egl_config_id"], -1);
    vendor = stringOr(json["vendor"], "");
    renderer = stringOr(json["renderer"], "");
    graphics_version = stringOr(json["graphics_version"], "");
    surface_width = intOr(json["surface_width"], -1);
    surface_height = intOr(json["surface_height"], -1);
    is_vsync_limited = json["is_vsync_limited"].boolean(false);

    const qel::JsonValue& extra = json["extra_data"];
    if (extra.isArray()) {
        // extra_data is cleared first; non-string elements become empty strings, so positions are
        // kept.
        extra_data.clear();
        for (size_t i = 0; i < extra.size(); ++i) {
            extra_data.push_back(stringOr(extra[i], ""));
        }
    }
    const qel::JsonValue& times = json["frametimes"];
    if (times.isArray()) {
        frametimes = readIntRow(times);
    }
    const qel::JsonValue& rows = json["cpufreqs"];
    if (rows.isArray()) {
        // Each row must itself be an array; for example [[300,600],[1200]] reads as one row of two
        // values and one row of one.
        cpufreqs.clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            cpufreqs.push_back(readIntRow(rows[i]));
        }
    }
}

}  // namespace tfw
