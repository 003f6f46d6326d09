/*
 * Maps system information items and their attributes onto named columns for display. An item's
 * icon is chosen from its title through ordered rule tables, plus a few checks that also look at
 * the attributes or the minor text. The attributes become a JSON object. For the features and
 * camera items they also become a compact object of integer attributes only. Attribute rows take
 * their _id from their address, so an id holds only while that attribute stays at the same place
 * in memory.
 */
#include "systeminfoitem.h"

#include <iterator>

#include "json/jsonvalue.h"

namespace {

const char* const kItemColumns[] = {"_id",   "title",     "icon",           "major",
                                    "minor", "isEnabled", "attributesJson", "compactAttributesJson"};
const int kItemColumnCount = static_cast<int>(std::size(kItemColumns));

const char* const kAttributeColumns[] = {"_id", "title", "value"};
const int kAttributeColumnCount = static_cast<int>(std::size(kAttributeColumns));

struct IconRule {
    const char* title;
    const char* file;
};

// Titles that name their icon directly; the OpenCL device and the camera
// rules need more than the title and are tested in between.
const IconRule kLeadingIcons[] = {
    {"device", "/device.png"}, {"display", "/display.png"}, {"chipset", "/chipset.png"},
    {"cpu", "/cpu.png"},       {"gpu", "/gpu.png"},
};
// Titles are compared exactly, case included. Because iconFile checks these only after the OpenCL
// rule, that rule takes precedence over them.
const IconRule kTrailingIcons[] = {
    {"Cuda device", "/gpu.png"}, {"dx", "/3d_api.png"},         {"gl", "/3d_api.png"},
    {"gles", "/3d_api.png"},     {"metal", "/3d_api.png"},      {"memory", "/ram.png"},
    {"storage", "/storage.png"}, {"features", "/features.png"}, {"battery", "/battery.png"},
};

template <size_t N>
const char* findIcon(const IconRule (&rules)[N], const std::string& title) {
    // The tables are scanned in order, and the first exact match wins.
    for (const IconRule& rule : rules) {
        if (title == rule.title) {
            return rule.file;
        }
    }
    return nullptr;
}

const char* openClIcon(const std::vector<SystemInfoAttribute>& attributes) {
    // The first attribute whose text is an OpenCL device type decides. A device with neither type,
    // or with no attributes, gets the GPU icon.
    for (const SystemInfoAttribute& attribute : attributes) {
        const std::string text = cellToString(attribute.value);
        if (text == "CL_DEVICE_TYPE_GPU") {
            return "/gpu.png";
        }
        if (text == "CL_DEVICE_TYPE_CPU") {
            return "/cpu.png";
        }
    }
    return "/gpu.png";
}

const char* iconFile(const SystemInfoItem& item) {
    if (const char* file = findIcon(kLeadingIcons, item.title)) {
        return file;
    }
    if (item.title == "OpenCL device") {
        return openClIcon(item.attributes);
    }
    if (const char* file = findIcon(kTrailingIcons, item.title)) {
        return file;
    }
    // A "camera" item is told apart by its minor text; any other minor text ends at "/none.png".
    if (item.title == "frontCamera" || (item.title == "camera" && item.minor == "CAMERA_TYPE_FRONT")) {
        return "/front_camera.png";
    }
    if (item.title == "backCamera" || (item.title == "camera" && item.minor == "CAMERA_TYPE_BACK")) {
        return "/back_camera.png";
    }
    if (item.title == "os") {
        return "/linux.png";
    }
    return "/none.png";
}

// The camera flag hasXxx is shown as Camera_Xxx; empty for other names.
std::string cameraKey(const std::string& name) {
    // Names shorter than three characters compare unequal here and give an empty key.
    if (name.compare(0, 3, "has") != 0) {
        return std::string();
    }
    const std::string rest = name.substr(3);
    // For example, "hasFlash" becomes "Camera_Flash" and "hasHdr" becomes "Camera_HDR".
    return "Camera_" + (rest == "Hdr" ? std::string("HDR") : rest);
}

}  // namespace

std::string SystemInfoItem::iconPath() const {
    // iconBase plus the chosen file; base "icons" with a cpu item gives "icons/cpu.png".
    return iconBase + iconFile(*this);
}

std::string SystemInfoItem::attributesJson() const {
    // An item without attributes gives empty text rather than an empty object.
    if (attributes.empty()) {
        return std::string();
    }
    qel::JsonValue object;
    object.setObject();
    for (const SystemInfoAttribute& attribute : attributes) {
        const CellValue& value = attribute.value;
        switch (value.type) {
            case CellType::Null:
                object[attribute.name].setNull();
                break;
            case CellType::Integer:
                // Integers are stored as JSON numbers by way of double.
                object[attribute.name] = static_cast<double>(value.integer);
                break;
            case CellType::Float:
                object[attribute.name] = value.real;
                break;
            case CellType::String:
            case CellType::Blob:
                // Blob values are written as JSON strings taken from their text.
                object[attribute.name] = qel::JsonValue(value.text);
                break;
            // Any other cell type leaves that name out of the object.
            default:
                break;
        }
    }
    return object.toString(false);
}

std::string SystemInfoItem::compactAttributesJson() const {
    if (attributes.empty() || !isCompactItem()) {
        return std::string();
    }
    // The features item keeps every integer attribute under its own name. The camera items keep
    // only "has" attributes, renamed by cameraKey.
    const bool features = title == "features";
    // Stays null when no attribute qualifies.
    qel::JsonValue object;
    for (const SystemInfoAttribute& attribute : attributes) {
        // Only integer attributes count; text or float values are skipped even for features.
        if (attribute.value.type != CellType::Integer) {
            continue;
        }
        const std::string key = features ? attribute.name : cameraKey(attribute.name);
        if (key.empty() && !features) {
            continue;
        }
        // For example, frontCamera with hasFlash = 1 and a text attribute gives one entry,
        // "Camera_Flash" with 1.
        object[key] = static_cast<double>(attribute.value.integer);
    }
    return object.toString(false);
}

bool SystemInfoItem::isCompactItem() const {
    return title == "features" || title == "frontCamera" || title == "backCamera";
}

int ColumnTraits<SystemInfoItem>::columnCount() {
    return kItemColumnCount;
}

const char* ColumnTraits<SystemInfoItem>::columnName(int column) {
    return columnNameAt(kItemColumns, column);
}

CellValue ColumnTraits<SystemInfoItem>::value(const SystemInfoItem& row, int column) {
    switch (column) {
        case 0:
            return CellValue::fromInteger(row.id);
        case 1:
            return CellValue::fromString(row.title);
        case 2:
            return CellValue::fromString(row.iconPath());
        case 3:
            return CellValue::fromString(row.major);
        case 4:
            return CellValue::fromString(row.minor);
        case 5:
            return CellValue::fromInteger(row.isEnabled() ? 1 : 0);
        case 6:
            return CellValue::fromString(row.attributesJson());
        case 7:
            return CellValue::fromString(row.compactAttributesJson());
        default:
            return CellValue::null();
    }
}

int ColumnTraits<SystemInfoAttribute>::columnCount() {
    return kAttributeColumnCount;
}

const char* ColumnTraits<SystemInfoAttribute>::columnName(int column) {
    return columnNameAt(kAttributeColumns, column);
}

CellValue ColumnTraits<SystemInfoAttribute>::value(const SystemInfoAttribute& row, int column) {
    switch (column) {
        case 0:
            // The attribute's address serves as its id, distinct among attributes that exist at
            // the same time.
            return CellValue::fromInteger(static_cast<int64_t>(reinterpret_cast<intptr_t>(&row)));
        case 1:
            return CellValue::fromString(row.name);
        case 2:
            return row.value;
        default:
            return CellValue::null();
    }
}
