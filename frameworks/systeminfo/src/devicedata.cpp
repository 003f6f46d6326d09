/*
 * Merges the server's stored description of the device into an already collected SystemInfo. Each
 * section updater reads through a Reader on a key prefix and passes the member's current value as
 * the default, so an absent key changes nothing. Lists go through updateList, which bounds the
 * server's count, grows the vector and gives each element up to that count a reader on its own
 * numbered prefix. fillExtra then copies a record's remaining keys into its extra map. readTitles
 * lets a list-wide title override each element's own.
 */
#include "devicedata.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "propertykeys.h"

namespace sysinf {

namespace {

// Reads the keys below one prefix, each with the member's current value as
// the default, so that a missing key changes nothing.
class Reader {
public:
    // Holds only a reference to the store, so a Reader must not outlive it. The prefix is joined
    // to each key with no separator and so needs its trailing slash: "device/" and "name" give
    // "device/name".
    Reader(const Properties& store, std::string prefix) : store_(store), prefix_(std::move(prefix)) {}

    // Passing the member as the default is what makes an absent key a no-op. The overloads below
    // do the same, and the member's type picks the getter.
    void read(const char* key, std::string& member) const {
        member = store_.getString(prefix_ + key, member);
    }
    void read(const char* key, int& member) const { member = store_.getInt(prefix_ + key, member); }
    void read(const char* key, long& member) const { member = store_.getLong(prefix_ + key, member); }
    void read(const char* key, double& member) const { member = store_.getDouble(prefix_ + key, member); }
    void read(const char* key, bool& member) const { member = store_.getBool(prefix_ + key, member); }

    const Properties& store() const { return store_; }
    const std::string& prefix() const { return prefix_; }

private:
    const Properties& store_;
    std::string prefix_;
};

// An empty `end` always matches. A `text` shorter than `end` never does, and that check runs
// before the compare offset is computed.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every other entry below the prefix, by its last key component; what the
// map already holds is kept.
void fillExtra(const Properties& store, const std::string& prefix,
               std::initializer_list<const char*> skipNames, TextMap& extra) {
    // Keys are matched by full suffix but stored by last component. "display/0/res/x" is skipped
    // through "/res/x", while its last component alone would only be "x". When two kept keys share
    // a last component, the first one visited stays.
    for (PropertyPrefixIterator it = store.iterate(prefix); !it.atEnd(); it.next()) {
        bool skip = false;
        for (const char* name : skipNames) {
            // The leading "/" keeps a name from matching inside a longer word: "device/nickname"
            // ends with "name" but not with "/name", so it is kept.
            skip = skip || endsWith(it.key(), std::string("/") + name);
        }
        if (!skip) {
            extra.emplace(lastKeyComponent(it.key()), it.value().text());
        }
    }
}

// A title sent once for the whole list ("cpu/major") wins over the
// element's own.
void readTitles(const Reader& element, const std::string& section, std::string& major, std::string& minor) {
    const Properties& store = element.store();
    const std::string flatMajor = section + "/major";
    const std::string flatMinor = section + "/minor";
    // The flat key is checked with has() because its absence must fall through to the element's
    // own key. With "cpu/major" stored, every CPU element gets that title. Without it, element 1
    // reads "cpu/1/major". With neither, the title stays as it was.
    major = store.has(flatMajor) ? store.getString(flatMajor, major)
                                 : store.getString(element.prefix() + "major", major);
    minor = store.has(flatMinor) ? store.getString(flatMinor, minor)
                                 : store.getString(element.prefix() + "minor", minor);
}

// The count as the server sent it, or 0 when it is out of bounds.
long usableCount(long count) {
    // kMaxServerListCount is 64: a count of -1 or 65 gives 0, while 0 and 64 pass through
    // unchanged.
    return count < 0 || count > kMaxServerListCount ? 0 : count;
}

// Grows the list to the count and hands each element below it, with the
// reader of its keys, to `update`. Elements beyond the count stay as they are.
template <class Element, class Update>
void updateList(const Properties& store, const std::string& section, long count, std::vector<Element>& list,
                Update update) {
    // A count of 0, whether sent or forced, skips both the resize and the loop, so the list is
    // left as collected.
    count = usableCount(count);
    // The list only grows. With three collected displays and a count of 2, the third keeps its
    // collected values and is never handed to `update`.
    if (list.size() < static_cast<size_t>(count)) {
        list.resize(static_cast<size_t>(count));
    }
    for (long i = 0; i < count; ++i) {
        // Each element gets a fresh Reader on its own prefix, e.g. "cpu/1/" for the second element
        // of a section "cpu", so its reads cannot reach another element's keys.
        update(list[static_cast<size_t>(i)], Reader(store, section + "/" + std::to_string(i) + "/"));
    }
}

void updateDevice(const Properties& store, DeviceInfo& device) {
    // custom is set before any read and even when no key is present, so calling the updater at all
    // marks the record.
    device.custom = true;
    const Reader r(store, "device/");
    r.read("major", device.major);
    r.read("minor", device.minor);
    r.read("name", device.name);
    r.read("manufacturer", device.manufacturer);
    r.read("chipset", device.chipset);
    r.read("image", device.image);
    // name, manufacturer, chipset and image are kept out of extra because they already have
    // members. Any other key below the device root lands there by its last component.
    fillExtra(store, keys::device::kRoot, {"name", "manufacturer", "chipset", "image"}, device.extra);
}

void updateOs(const Properties& store, OsInfo& os) {
    os.custom = true;
    const Reader r(store, "os/");
    r.read("major", os.major);
    r.read("minor", os.minor);
    r.read("name", os.name);
    r.read("long", os.longName);
    r.read("short", os.shortName);
    r.read("fingerprint", os.fingerprint);
    r.read("arch", os.arch);
    r.read("build", os.build);
    fillExtra(store, keys::os::kRoot, {"name", "long", "short", "fingerprint", "arch", "build"}, os.extra);
}

void updateDisplays(const Properties& store, std::vector<DisplayInfo>& displays) {
    updateList(store, keys::display::kRoot, store.getInt(keys::display::kCount, 0), displays,
               [&store](DisplayInfo& display, const Reader& r) {
                   display.custom = true;
                   readTitles(r, keys::display::kRoot, display.major, display.minor);
                   r.read("name", display.name);
                   r.read("diagonal", display.diagonal);
                   r.read("res/x", display.widthPixels);
                   r.read("res/y", display.heightPixels);
                   r.read("dpi/x", display.xDpi);
                   r.read("dpi/y", display.yDpi);
                   // fillExtra is given the element's prefix, not the section root, so only this
                   // display's own keys reach its extra map.
                   fillExtra(store, r.prefix(), {"name", "diagonal", "res/x", "res/y", "dpi/x", "dpi/y"},
                             display.extra);
               });
}

void updateCpus(const Properties& store, std::vector<CpuInfo>& cpus) {
    updateList(store, keys::cpu::kRoot, store.getLong(keys::cpu::kCount, 0), cpus,
               [&store](CpuInfo& cpu, const Reader& r) {
                   cpu.custom = true;
                   readTitles(r, keys::cpu::kRoot, cpu.major, cpu.minor);
                   r.read("name", cpu.name);
                   r.read("cores", cpu.cores);
                   r.read("threads", cpu.threads);
                   r.read("frequencyMHz", cpu.frequency);
                   // "frequency" is the writer's own entry, which the visit
                   // presents from the member.
                   fillExtra(store, r.prefix(), {"name", "cores", "threads", "frequency", "frequencyMHz"},
                             cpu.extra);
               });
}

void updateGpus(const Properties& store, std::vector<GpuInfo>& gpus) {
    updateList(
        store, keys::gpu::kRoot, store.getLong(keys::gpu::kCount, 0), gpus,
        [&store](GpuInfo& gpu, const Reader& r) {
            gpu.custom = true;
            readTitles(r, keys::gpu::kRoot, gpu.major, gpu.minor);
            r.read("name", gpu.name);
            r.read("driver", gpu.driver);
            r.read("vendor", gpu.vendor);
            r.read("ids", gpu.ids);
            r.read("memory", gpu.memory);
            r.read("pcie", gpu.pcie);
            fillExtra(store, r.prefix(), {"name", "driver", "vendor", "ids", "memory", "pcie"}, gpu.extra);
        });
}

void updateMemory(const Properties& store, MemoryInfo& memory) {
    memory.custom = true;
    const Reader r(store, "memory/");
    r.read("major", memory.major);
    r.read("minor", memory.minor);
    r.read("details", memory.details);
    // Only these four keys are read. No fillExtra pass runs for memory, so any other memory key is
    // ignored.
    r.read("size", memory.size);
}

void updateStorages(const Properties& store, std::vector<StorageInfo>& storages) {
    updateList(store, keys::storage::kRoot, store.getLong(keys::storage::kCount, 0), storages,
               [&store](StorageInfo& storage, const Reader& r) {
                   storage.custom = true;
                   readTitles(r, keys::storage::kRoot, storage.major, storage.minor);
                   r.read("name", storage.name);
                   r.read("size", storage.size);
                   r.read("is/removable", storage.isRemovable);
                   fillExtra(store, r.prefix(), {"name", "size", "is/removable"}, storage.extra);
               });
}

// Charge level and charging state belong to the machine, not the server.
void updateBatteries(const Properties& store, std::vector<BatteryInfo>& batteries) {
    updateList(store, keys::battery::kRoot, store.getLong("battery/count", 0), batteries,
               [](BatteryInfo& battery, const Reader& r) {
                   // Only these three keys are read; the titles and the custom flag stay as
                   // collected.
                   r.read("name", battery.name);
                   r.read("mah", battery.mah);
                   r.read("technology", battery.technology);
               });
}

void updateCameras(const Properties& store, std::vector<CameraInfo>& cameras) {
    updateList(store, keys::camera::kRoot, store.getLong(keys::camera::kCount, 0), cameras,
               [](CameraInfo& camera, const Reader& r) {
                   // Camera titles come only from each element's own keys. No list-wide title is
                   // consulted, and no extra pass runs.
                   camera.custom = true;
                   r.read("major", camera.major);
                   r.read("minor", camera.minor);
                   r.read("name", camera.name);
                   r.read("type", camera.type);
                   r.read("flat", camera.flat);
                   r.read("pic/x", camera.pictureWidthPixels);
                   r.read("pic/y", camera.pictureHeightPixels);
                   r.read("vid/x", camera.videoWidthPixels);
                   r.read("vid/y", camera.videoHeightPixels);
                   r.read("pic/mp", camera.pictureResolutionMP);
                   r.read("vid/mp", camera.videoResolutionMP);
                   r.read("has/autofocus", camera.hasAutofocus);
                   r.read("has/face_detection", camera.hasFaceDetection);
                   r.read("has/flash", camera.hasFlash);
                   r.read("has/hdr", camera.hasHdr);
                   r.read("has/touch_focus", camera.hasTouchFocus);
               });
}

void updateFeatures(const Properties& store, SystemInfo& info) {
    // hasFeatures turns on only when at least one entry exists. emplace keeps a feature already in
    // the map, so for the same name the value already held beats the server's.
    for (PropertyPrefixIterator it = store.iterate(keys::features::kServer); !it.atEnd(); it.next()) {
        info.hasFeatures = true;
        info.features.emplace(lastKeyComponent(it.key()), it.value().toBool());
    }
}

void updateSensors(const Properties& store, SystemInfo& info) {
    // Same rule as features: any entry sets hasSensors, and a sensor already in the map keeps its
    // text.
    for (PropertyPrefixIterator it = store.iterate("sensor/server"); !it.atEnd(); it.next()) {
        info.hasSensors = true;
        info.sensor.emplace(lastKeyComponent(it.key()), it.value().text());
    }
}

}  // namespace

std::string lastKeyComponent(const std::string& key) {
    // rfind finds the last slash: "cpu/0/name" gives "name", "name" gives itself, and "cpu/" gives
    // an empty string.
    const size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

void updateFromProperties(SystemInfo& info, const Properties& store) {
    updateDevice(store, info.device);
    updateOs(store, info.os);
    updateDisplays(store, info.display);
    updateCpus(store, info.cpu);
    updateGpus(store, info.gpu);
    updateMemory(store, info.memory);
    updateStorages(store, info.storage);
    updateBatteries(store, info.battery);
    updateCameras(store, info.camera);
    updateFeatures(store, info);
    updateSensors(store, info);
}

}  // namespace sysinf
