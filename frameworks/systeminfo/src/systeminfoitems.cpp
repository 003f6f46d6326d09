/*
 * Turns a SystemInfo record into the rows of the information page. buildSystemInfoItems walks the
 * sections in a fixed order, skipping any section whose has-flag is false. For each record it
 * makes one SystemInfoItem, filled by passing a SystemInfoItemBuilder to the record's visit. The
 * builder sends entries named "major" and "minor" to the row's summary lines and every other entry
 * to a typed attribute, replacing any attribute already there under that name. append numbers each
 * row by its position in the sink's vector and stamps it with the sink's image path.
 */
#include "systeminfoitems.h"

#include <locale>
#include <sstream>

namespace sysinf {

namespace {

template <class T>
std::string numberText(T value) {
    std::ostringstream out;
    // The classic locale prints numbers with no digit grouping and a "." decimal point, whatever
    // the global locale is.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Lets joinLines take strings through the same call it uses for numbers.
std::string numberText(const std::string& value) {
    return value;
}

// Joins the values with newlines and adds none at the end; {1, 2, 3} gives "1\n2\n3", and an empty
// vector gives an empty text.
template <class T>
std::string joinLines(const std::vector<T>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += numberText(values[i]);
    }
    return text;
}

void append(SystemInfoItemSink& sink, SystemInfoItem& item) {
    // The id is the vector's size before the push, so the first row of an empty vector gets 0 and
    // the next gets 1.
    item.id = static_cast<int64_t>(sink.items.size());
    item.iconBase = sink.imagePath;
    sink.items.push_back(item);
}

template <class Record>
void addVisitedItem(SystemInfoItemSink& sink, const std::string& title, const Record& record) {
    SystemInfoItem item;
    item.title = title;
    // The builder keeps only a pointer to `item`, so the visit fills this local item before append
    // copies it into the sink.
    record.visit(SystemInfoItemBuilder(item));
    append(sink, item);
}

template <class Record>
void addVisitedItems(SystemInfoItemSink& sink, const std::string& title, const std::vector<Record>& records) {
    for (const Record& record : records) {
        addVisitedItem(sink, title, record);
    }
}

void addBatteryItem(SystemInfoItemSink& sink, const BatteryInfo& battery) {
    SystemInfoItem item;
    item.title = "battery";
    item.major = battery.technology;
    // A level of 0.5 that is connected reads "50%, connected". The visit that follows can still
    // replace either line if it reports an entry named "major" or "minor".
    item.minor =
        numberText(100.0 * battery.level) + "%, " + (battery.isConnected ? "connected" : "disconnected");
    battery.visit(SystemInfoItemBuilder(item));
    append(sink, item);
}

void addCameraItem(SystemInfoItemSink& sink, const CameraInfo& camera) {
    SystemInfoItem item;
    // Any other type, including an empty one, makes a back camera row.
    item.title = camera.type == "CAMERA_TYPE_FRONT" ? "frontCamera" : "backCamera";
    camera.visit(SystemInfoItemBuilder(item));
    // The camera rows show their name among the details only.
    item.major.clear();
    append(sink, item);
}

// The feature and sensor maps have no visit of their own: each entry is
// presented under its key.
template <class Map>
void addMapItem(SystemInfoItemSink& sink, const std::string& title, const Map& entries) {
    SystemInfoItem item;
    item.title = title;
    SystemInfoItemBuilder builder(item);
    for (const auto& entry : entries) {
        // Each value goes through the builder overload for its type, so a key named "major" or
        // "minor" would set a summary line.
        builder(entry.first, entry.second);
    }
    append(sink, item);
}

}  // namespace

void SystemInfoItemBuilder::operator()(const std::string& name, const std::string& value) {
    setText(name, value, CellValue::fromString(value));
}

void SystemInfoItemBuilder::operator()(const std::string& name, bool value) {
    // Booleans show as "1" or "0" and are stored as the integers 1 or 0.
    setText(name, value ? "1" : "0", CellValue::fromInteger(value ? 1 : 0));
}

void SystemInfoItemBuilder::operator()(const std::string& name, int value) {
    setText(name, numberText(value), CellValue::fromInteger(value));
}

void SystemInfoItemBuilder::operator()(const std::string& name, long value) {
    setText(name, numberText(value), CellValue::fromInteger(value));
}

void SystemInfoItemBuilder::operator()(const std::string& name, unsigned long value) {
    setText(name, numberText(value), CellValue::fromInteger(static_cast<int64_t>(value)));
}

void SystemInfoItemBuilder::operator()(const std::string& name, double value) {
    setText(name, numberText(value), CellValue::fromFloat(value));
}

void SystemInfoItemBuilder::operator()(const std::string& name, const std::vector<std::string>& value) {
    const std::string text = joinLines(value);
    // Lists become a single string cell with one entry per line, not a typed numeric cell.
    setText(name, text, CellValue::fromString(text));
}

void SystemInfoItemBuilder::operator()(const std::string& name, const std::vector<int>& value) {
    const std::string text = joinLines(value);
    setText(name, text, CellValue::fromString(text));
}

void SystemInfoItemBuilder::operator()(const std::string& name, const std::vector<unsigned long>& value) {
    const std::string text = joinLines(value);
    setText(name, text, CellValue::fromString(text));
}

// One line a name: a record's own entry comes after its extra map and
// takes the place of an extra entry of the same name.
void SystemInfoItemBuilder::addAttribute(const std::string& name, const CellValue& value) {
    // A replaced value keeps the attribute's first position, so the order of attributes is the
    // order in which names first appeared.
    for (SystemInfoAttribute& attribute : item_->attributes) {
        if (attribute.name == name) {
            attribute.value = value;
            return;
        }
    }
    item_->attributes.push_back(SystemInfoAttribute{name, value});
}

void SystemInfoItemBuilder::setText(const std::string& name, const std::string& text,
                                    const CellValue& value) {
    // Only the text reaches major and minor; the typed value is dropped for these two names.
    if (name == "major") {
        item_->major = text;
    } else if (name == "minor") {
        item_->minor = text;
    } else {
        addAttribute(name, value);
    }
}

void addOpenCLItems(SystemInfoItemSink& sink, const CLInfo& cl) {
    for (const CLPlatformInfo& platform : cl.platforms) {
        for (const CLDeviceInfo& device : platform.devices) {
            SystemInfoItem item;
            item.title = "OpenCL device";
            item.major = device.name;
            item.minor = platform.name;
            // The platform is visited before the device, so a device entry replaces a platform
            // entry of the same name. Either visit can also overwrite the major and minor set
            // above.
            platform.visit(SystemInfoItemBuilder(item));
            device.visit(SystemInfoItemBuilder(item));
            append(sink, item);
        }
    }
}

void addGLItem(SystemInfoItemSink& sink, const std::string& title, const GLInfo& gl) {
    addVisitedItem(sink, title, gl);
}

// Rows appear in this order. A vector section adds one row per element and none when it is empty;
// a flagged section adds one row only when its flag is set.
void buildSystemInfoItems(const SystemInfo& info, SystemInfoItemSink& sink) {
    addVisitedItem(sink, "device", info.device);
    addVisitedItem(sink, "os", info.os);
    addVisitedItems(sink, "display", info.display);
    addVisitedItems(sink, "cpu", info.cpu);
    addVisitedItems(sink, "gpu", info.gpu);
    if (info.hasMultiGpu) {
        addVisitedItem(sink, "multiGpu", info.multiGpu);
    }
    addVisitedItem(sink, "memory", info.memory);
    addVisitedItems(sink, "storage", info.storage);
    for (const BatteryInfo& battery : info.battery) {
        addBatteryItem(sink, battery);
    }
    for (const CameraInfo& camera : info.camera) {
        addCameraItem(sink, camera);
    }
    if (info.hasCl) {
        addOpenCLItems(sink, info.cl);
    }
    if (info.hasCuda) {
        addVisitedItems(sink, "Cuda device", info.cuda.devices);
    }
    if (info.hasEgl) {
        addVisitedItem(sink, "egl", info.egl);
    }
    if (info.hasGles) {
        addGLItem(sink, "gles", info.gles);
    }
    if (info.hasGl) {
        addGLItem(sink, "gl", info.gl);
    }
    if (info.hasMetal) {
        addVisitedItem(sink, "metal", info.metal);
    }
    if (info.hasFeatures) {
        addMapItem(sink, "features", info.features);
    }
    if (info.hasSensors) {
        addMapItem(sink, "sensor", info.sensor);
    }
}

}  // namespace sysinf
