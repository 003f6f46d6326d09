/*
 * Turns a SystemInfo into flat property keys. PropertyWriter keeps a stack of key components in
 * path_, and each leaf overload pushes the leaf's name, stores the value under the components
 * joined by '/', then pops the name again. writeProperties walks the sections in report order.
 * writeRecord nests records by visiting them through a copy of the writer, so nested pushes never
 * reach the caller's path. Every component passes through pushKey, which strips the OpenCL
 * platform and device prefixes and passes the rest through qel::toLower, or swaps in a short
 * report form from a fixed table.
 */
#include "propertywriter.h"

#include <cctype>
#include <map>

#include "stringutils.h"

namespace sysinf {

namespace {

// Member names whose report form differs from the model's name.
const std::map<std::string, std::string>& renames() {
    // Built on the first call and shared by every later lookup; C++ runs that first initialisation
    // only once, even across threads.
    static const std::map<std::string, std::string> table = {
        {"CL_DRIVER_VERSION", "driver_version"},
        {"widthPixels", "res/x"},
        {"heightPixels", "res/y"},
        {"xDpi", "dpi/x"},
        {"yDpi", "dpi/y"},
        {"pictureWidthPixels", "pic/x"},
        {"pictureHeightPixels", "pic/y"},
        {"pictureResolutionMP", "pic/mp"},
        {"videoWidthPixels", "vid/x"},
        {"videoHeightPixels", "vid/y"},
        {"videoResolutionMP", "vid/mp"},
        {"isRemovable", "is/removable"},
        {"isConnected", "is/connected"},
        {"isCharging", "is/charging"},
        {"hasAutofocus", "has/autofocus"},
        {"hasFaceDetection", "has/face_detection"},
        {"hasFlash", "has/flash"},
        {"hasHdr", "has/hdr"},
        {"hasTouchFocus", "has/touch_focus"},
    };
    return table;
}

// The part of `name` after its first `from` characters, passed through qel::toLower; pushKey calls
// it only after checking that those characters are a known prefix.
std::string lowerTail(const std::string& name, size_t from) {
    return qel::toLower(qel::substring(name).dropLeft(from));
}

// A match needs `length` to equal the length of `prefix`, because compare sets the first `length`
// characters of `text` against all of `prefix`; a text shorter than the prefix never matches.
bool startsWith(const std::string& text, const char* prefix, size_t length) {
    return text.compare(0, length, prefix) == 0;
}

// Space-separated decimal values: {-1, -1} gives "-1 -1", and an empty vector gives an empty
// string.
template <class T>
std::string joinNumbers(const std::vector<T>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace

// Steps both ends inward past white space; the unsigned char cast keeps std::isspace defined for
// bytes above 127. Example: " 4.6 \n" gives "4.6", and an all-space text leaves begin at end and
// gives an empty string.
std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Example: "CL_DEVICE_NAME" loses its 10-character prefix. "CL_DRIVER_VERSION" matches neither
// prefix and becomes "driver_version" through the table. "widthPixels" becomes "res/x", which adds
// two levels to the key because currentKey puts '/' between components. Names found nowhere are
// pushed unchanged.
void PropertyWriter::pushKey(const std::string& name) {
    if (startsWith(name, "CL_PLATFORM_", 12)) {
        path_.push_back(lowerTail(name, 12));
    } else if (startsWith(name, "CL_DEVICE_", 10)) {
        path_.push_back(lowerTail(name, 10));
    } else {
        auto it = renames().find(name);
        path_.push_back(it != renames().end() ? it->second : name);
    }
}

// Joins path_ with '/': {"api", "gl", "features", "GL_VENDOR"} gives "api/gl/features/GL_VENDOR",
// and an empty path gives an empty key.
std::string PropertyWriter::currentKey() const {
    std::string key;
    for (size_t i = 0; i < path_.size(); ++i) {
        if (i > 0) {
            key += '/';
        }
        key += path_[i];
    }
    return key;
}

// Each leaf overload brackets its store call with pushKey and popKey, so path_ is the same after
// the call as before it.
void PropertyWriter::operator()(const std::string& name, const std::string& value) {
    pushKey(name);
    store_->setString(currentKey(), trim(value));
    popKey();
}

void PropertyWriter::operator()(const std::string& name, int value) {
    pushKey(name);
    store_->setInt(currentKey(), value);
    popKey();
}

void PropertyWriter::operator()(const std::string& name, long value) {
    pushKey(name);
    store_->setLong(currentKey(), value);
    popKey();
}

void PropertyWriter::operator()(const std::string& name, unsigned long value) {
    pushKey(name);
    store_->setLong(currentKey(), value);
    popKey();
}

void PropertyWriter::operator()(const std::string& name, double value) {
    pushKey(name);
    store_->setDouble(currentKey(), value);
    popKey();
}

void PropertyWriter::operator()(const std::string& name, bool value) {
    pushKey(name);
    store_->setBool(currentKey(), value);
    popKey();
}

// Trims each element and joins them with single spaces. An all-space element still adds its
// separator, so {"a", " ", "b"} gives "a  b".
void PropertyWriter::operator()(const std::string& name, const std::vector<std::string>& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += trim(value[i]);
    }
    pushKey(name);
    store_->setString(currentKey(), text);
    popKey();
}

void PropertyWriter::operator()(const std::string& name, const std::vector<int>& value) {
    pushKey(name);
    store_->setString(currentKey(), joinNumbers(value));
    popKey();
}

void PropertyWriter::operator()(const std::string& name, const std::vector<unsigned long>& value) {
    pushKey(name);
    store_->setString(currentKey(), joinNumbers(value));
    popKey();
}

// writeRecord puts these six names under "api", so writeRecord("cl", ...) starts at "api/cl".
bool PropertyWriter::isApiSection(const std::string& name) {
    return name == "gl" || name == "gles" || name == "egl" || name == "cl" || name == "cuda" ||
           name == "metal";
}

// Only these three get the extra component, as in "api/egl/features/EGL_VENDOR".
bool PropertyWriter::hasFeaturesLevel(const std::string& name) {
    return name == "gl" || name == "gles" || name == "egl";
}

// Takes the writer by value, so the caller's path_ is untouched. Vector sections go through the
// record-list overload: the first display's width lands at "display/0/res/x", next to
// "display/count". Single records and the flagged sections go through writeRecord.
void writeProperties(const SystemInfo& info, PropertyWriter writer) {
    writer.writeRecord("device", info.device);
    writer.writeRecord("os", info.os);
    writer("display", info.display);
    writer("cpu", info.cpu);
    writer("gpu", info.gpu);
    if (info.hasMultiGpu) {
        writer.writeRecord("multiGpu", info.multiGpu);
    }
    writer.writeRecord("memory", info.memory);
    writer("storage", info.storage);
    writer("battery", info.battery);
    writer("camera", info.camera);
    if (info.hasCl) {
        writer.writeRecord("cl", info.cl);
    }
    if (info.hasCuda) {
        writer.writeRecord("cuda", info.cuda);
    }
    if (info.hasEgl) {
        writer.writeRecord("egl", info.egl);
    }
    if (info.hasGles) {
        writer.writeRecord("gles", info.gles);
    }
    if (info.hasGl) {
        writer.writeRecord("gl", info.gl);
    }
    if (info.hasMetal) {
        writer.writeRecord("metal", info.metal);
    }
    // The flags come from a std::map, so they are written in name order as booleans under
    // "features/", and each name passes through pushKey's renaming.
    if (info.hasFeatures) {
        writer.pushKey("features");
        for (const auto& feature : info.features) {
            writer(feature.first, feature.second);
        }
        writer.popKey();
    }
    // Sensors are numbered in the map's name order ("sensor/0/name", "sensor/0/type", …).
    // "sensor/count" is an int written after the list, where the record-list overload writes its
    // count first.
    if (info.hasSensors) {
        writer.pushKey("sensor");
        int index = 0;
        for (const auto& sensor : info.sensor) {
            writer.pushKey(std::to_string(index++));
            writer("name", sensor.first);
            writer("type", sensor.second);
            writer.popKey();
        }
        writer("count", static_cast<int>(info.sensor.size()));
        writer.popKey();
    }
}

}  // namespace sysinf
