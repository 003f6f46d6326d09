// The server's device data going back into the record: round trips through
// the property writer, list growth and its bound, titles, extra maps,
// features and sensors.

#include "devicedata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propertywriter.h"
#include "systeminfofixture.h"

namespace sysinf {
namespace {

// Each call writes into a fresh store, so the result holds only what writeProperties gives for
// this record.
Properties written(const SystemInfo& info) {
    Properties store;
    writeProperties(info, PropertyWriter(store));
    return store;
}

// Key and text of every entry; the type names may differ between a value
// written from a member and the same text taken from an extra map.
std::vector<std::string> texts(const Properties& store) {
    std::vector<std::string> lines;
    // The vectors are compared whole, so two stores count as equal only if their entries also come
    // out in the same order.
    for (const auto& entry : store.entries()) {
        lines.push_back(entry.first + "=" + entry.second.text());
    }
    return lines;
}

// Every value goes in through setString, so numbers and flags reach updateFromProperties as text.
// This lets the tests feed it malformed and out-of-range numbers.
Properties storeOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Properties store;
    for (const auto& entry : entries) {
        store.setString(entry.first, entry.second);
    }
    return store;
}

// Returns the text after the last slash. It gives the whole key when there is no slash, and empty
// text when the key ends in a slash or is empty.
TEST(DeviceData, LastKeyComponent) {
    EXPECT_EQ("nfc", lastKeyComponent("features/server/nfc"));
    EXPECT_EQ("device", lastKeyComponent("device"));
    EXPECT_EQ("", lastKeyComponent("device/"));
    EXPECT_EQ("", lastKeyComponent(""));
}

// The fixture record is written and then read back into a copy of itself, so every section has
// keys in the store and should come out marked custom.
TEST(DeviceData, WrittenStoreComesBackAsCustomRecordsShowingTheSameTexts) {
    const SystemInfo probed = testing::fullSystemInfo();
    const Properties store = written(probed);
    SystemInfo info = probed;
    updateFromProperties(info, store);

    EXPECT_TRUE(info.device.custom);
    EXPECT_TRUE(info.os.custom);
    EXPECT_TRUE(info.memory.custom);
    for (const CpuInfo& cpu : info.cpu) {
        EXPECT_TRUE(cpu.custom);
    }
    for (const GpuInfo& gpu : info.gpu) {
        EXPECT_TRUE(gpu.custom);
    }
    // The writer's trimmed texts, and the titles it derived.
    EXPECT_EQ("Ryzen-like 8 Core", info.cpu[0].name);
    // The major title equals the name. The minor is compared with whatever the writer stored,
    // because the writer derives it.
    EXPECT_EQ("Ryzen-like 8 Core", info.cpu[0].major);
    EXPECT_EQ(store.getString("cpu/0/minor", "?"), info.cpu[0].minor);
    EXPECT_EQ("Radiant 6600", info.gpu[0].name);
    EXPECT_EQ("Mesa 23.2.1", info.gpu[0].minor);
    EXPECT_EQ("Brasmel", info.device.major);
    EXPECT_EQ("Vistrel Box 7", info.device.minor);
    EXPECT_EQ("16 GiB", info.memory.major);
    EXPECT_EQ("DDR4", info.memory.minor);

    // The title entries land in the extra maps, but not the processor's
    // "frequency", which the record shows from its member. What the maps
    // held before stays.
    EXPECT_EQ("Brasmel", info.device.extra.at("major"));
    // The spaces remain because the entry was already in the map; existing extra entries are not
    // replaced, as "name" shows too.
    EXPECT_EQ(" B-450 ", info.device.extra.at("board"));
    EXPECT_EQ("overwritten by the fixed entry", info.device.extra.at("name"));
    EXPECT_EQ(1u, info.os.extra.count("major"));
    EXPECT_EQ(1u, info.os.extra.count("minor"));
    EXPECT_EQ((TextMap{{"major", "Ryzen-like 8 Core"}, {"minor", info.cpu[0].minor}}), info.cpu[0].extra);
    EXPECT_EQ((TextMap{{"major", "Radiant 6600"}, {"minor", "Mesa 23.2.1"}}), info.gpu[0].extra);

    // Written again, the record reads exactly as before; and a second
    // update changes nothing more.
    EXPECT_EQ(texts(store), texts(written(info)));
    SystemInfo twice = info;
    updateFromProperties(twice, store);
    EXPECT_EQ(texts(written(info)), texts(written(twice)));
    EXPECT_EQ(info.device.extra, twice.device.extra);
    EXPECT_EQ(info.cpu[0].extra, twice.cpu[0].extra);
}

// The update keeps the title "Probed" in the record, and the writer then gives that title rather
// than the later name.
TEST(DeviceData, TitlesStayFixedOnceCustom) {
    SystemInfo info;
    info.cpu.resize(1);
    info.cpu[0].name = "Probed";
    updateFromProperties(info, written(info));
    info.cpu[0].name = "Renamed later";
    EXPECT_EQ("Probed", written(info).getString("cpu/0/major", "?"));
}

TEST(DeviceData, ServerTextsReplaceProbedOnes) {
    SystemInfo info = testing::fullSystemInfo();
    Properties store = written(info);
    // Both forms reach the record: the JSON number 4096, the text "5000" read as a frequency, and
    // the text "0" read as false.
    store.mergeJson(R"({"device/major": "Brasmel Ltd", "device/name": "Box Seven",
                        "os/long": "Server OS", "gpu/0/memory": 4096, "cpu/0/frequencyMHz": "5000",
                        "memory/size": 8589934592, "storage/1/is/removable": "0"})");
    updateFromProperties(info, store);
    EXPECT_EQ("Brasmel Ltd", info.device.major);
    EXPECT_EQ("Box Seven", info.device.name);
    EXPECT_EQ("Server OS", info.os.longName);
    EXPECT_EQ(4096, info.gpu[0].memory);
    EXPECT_EQ(5000.0, info.cpu[0].frequency);
    // A server number this large arrives as text that reads back whole.
    EXPECT_EQ(8589934592L, info.memory.size);
    EXPECT_FALSE(info.storage[1].isRemovable);
}

// Only the leading digits are read: "8.58993e+09" stops at the dot and gives 8.
TEST(DeviceData, ServerNumberInExponentFormReadsAsItsLeadingDigits) {
    SystemInfo info;
    updateFromProperties(info, storeOf({{"memory/size", "8.58993e+09"}}));
    EXPECT_EQ(8, info.memory.size);
}

// The display list grows from none to 2. The GPU count of 1 is below the record's 2, so both
// elements stay, only element 0 is read, and gpu/1/name is ignored.
TEST(DeviceData, ListsGrowToTheServerCountAndOnlyElementsBelowItChange) {
    SystemInfo info;
    info.gpu.resize(2);
    info.gpu[0].name = "first";
    info.gpu[1].name = "second";
    const Properties store = storeOf({
        {"display/count", "2"},
        {"display/0/name", "DP-1"},
        {"display/0/res/x", "2560"},
        {"display/1/dpi/y", "96.5"},
        {"gpu/count", "1"},
        {"gpu/0/name", "server gpu"},
        {"gpu/1/name", "not read"},
        {"battery/count", "1"},
        {"battery/0/name", "BAT1"},
        {"battery/0/level", "0.5"},
        {"battery/0/is/charging", "1"},
        {"battery/0/is/connected", "1"},
    });
    updateFromProperties(info, store);

    ASSERT_EQ(2u, info.display.size());
    EXPECT_TRUE(info.display[0].custom);
    EXPECT_EQ("DP-1", info.display[0].name);
    EXPECT_EQ(2560, info.display[0].widthPixels);
    // A newly added element keeps -1 for each field with no key, here the height and the diagonal.
    EXPECT_EQ(-1, info.display[0].heightPixels);
    EXPECT_EQ(-1.0, info.display[0].diagonal);
    EXPECT_TRUE(info.display[1].custom);
    // One key for the element is enough to mark it custom, even with no name.
    EXPECT_EQ("", info.display[1].name);
    EXPECT_EQ(96.5, info.display[1].yDpi);

    ASSERT_EQ(2u, info.gpu.size());
    EXPECT_TRUE(info.gpu[0].custom);
    EXPECT_EQ("server gpu", info.gpu[0].name);
    EXPECT_FALSE(info.gpu[1].custom);
    EXPECT_EQ("second", info.gpu[1].name);

    // Charge and charging belong to the machine, whatever the server says.
    ASSERT_EQ(1u, info.battery.size());
    EXPECT_EQ("BAT1", info.battery[0].name);
    EXPECT_EQ(-1.0, info.battery[0].level);
    EXPECT_FALSE(info.battery[0].isCharging);
    EXPECT_FALSE(info.battery[0].isConnected);

    EXPECT_TRUE(info.cpu.empty());
    EXPECT_TRUE(info.storage.empty());
    EXPECT_TRUE(info.camera.empty());
}

// One server number must not be able to make the lists take all memory.
TEST(DeviceData, CountsOutsideTheBoundLeaveTheListAlone) {
    // Each count key is tried with each value: negative, the smallest 64-bit value, 65 (one above
    // the bound of 64 shown below), 2^32 + 1, the largest 64-bit value, and a number too big for
    // 64 bits.
    const char* const countKeys[] = {"display/count", "cpu/count",     "gpu/count",
                                     "storage/count", "battery/count", "camera/count"};
    const char* const hostile[] = {"-1",         "-9223372036854775808", "65",
                                   "4294967297", "9223372036854775807",  "99999999999999999999"};
    for (const char* key : countKeys) {
        for (const char* count : hostile) {
            SystemInfo info;
            info.display.resize(1);
            info.cpu.resize(1);
            info.gpu.resize(1);
            info.storage.resize(1);
            info.battery.resize(1);
            info.camera.resize(1);
            // The section is the text before the first slash, so "gpu/count" gives "gpu". Element
            // 0 of that same list is then named, so a count that was wrongly taken would show up
            // as "from server".
            const std::string section = std::string(key).substr(0, std::string(key).find('/'));
            Properties store = storeOf({{key, count}});
            store.setString(section + "/0/name", "from server");
            updateFromProperties(info, store);
            const std::string where = std::string(key) + " = " + count;
            EXPECT_EQ(1u, info.display.size()) << where;
            EXPECT_EQ(1u, info.cpu.size()) << where;
            EXPECT_EQ(1u, info.gpu.size()) << where;
            EXPECT_EQ(1u, info.storage.size()) << where;
            EXPECT_EQ(1u, info.battery.size()) << where;
            EXPECT_EQ(1u, info.camera.size()) << where;
            // A rejected count must also stop the list's elements from being read: none is marked
            // custom and none gets the name.
            EXPECT_FALSE(info.display[0].custom || info.cpu[0].custom || info.gpu[0].custom ||
                         info.storage[0].custom || info.camera[0].custom)
                << where;
            EXPECT_EQ("", info.display[0].name + info.cpu[0].name + info.gpu[0].name + info.storage[0].name +
                              info.battery[0].name + info.camera[0].name)
                << where;
        }
    }
    // The bound itself is allowed.
    SystemInfo info;
    // A count of 64 is accepted, and the last index, 63, is read.
    updateFromProperties(info, storeOf({{"camera/count", "64"}, {"camera/63/name", "last"}}));
    ASSERT_EQ(64u, info.camera.size());
    EXPECT_EQ("last", info.camera[63].name);
}

// A flat title key such as cpu/major applies to every element and wins over the element's own key.
// Where a title has no flat key, each element's own key is used.
TEST(DeviceData, FlatTitleKeysGiveEveryElementTheSameTitle) {
    SystemInfo info;
    info.cpu.resize(2);
    info.storage.resize(1);
    const Properties store = storeOf({
        {"cpu/count", "2"},
        {"cpu/major", "Server CPU"},
        {"cpu/0/major", "ignored"},
        {"cpu/0/minor", "own minor 0"},
        {"cpu/1/minor", "own minor 1"},
        {"storage/count", "1"},
        {"storage/minor", "flat minor"},
        {"storage/0/major", "own major"},
        {"storage/0/minor", "ignored"},
    });
    updateFromProperties(info, store);
    EXPECT_EQ("Server CPU", info.cpu[0].major);
    EXPECT_EQ("Server CPU", info.cpu[1].major);
    EXPECT_EQ("own minor 0", info.cpu[0].minor);
    EXPECT_EQ("own minor 1", info.cpu[1].minor);
    EXPECT_EQ("own major", info.storage[0].major);
    EXPECT_EQ("flat minor", info.storage[0].minor);
}

// Eleven displays make display 10 exist, so the test can check that its keys do not land in
// display 1, even though "display/10" begins with "display/1".
TEST(DeviceData, ExtraMapsTakeTheirOwnElementsKeysOnly) {
    SystemInfo info;
    info.display.resize(11);
    info.display[1].extra["panel"] = "kept";
    const Properties store = storeOf({
        {"display/count", "11"},
        {"display/1/panel", "not replaced"},
        {"display/1/res/x", "skipped"},
        {"display/1/name", "skipped"},
        {"display/1/hdr", "yes"},
        {"display/1/x/hdr", "later key, same name"},
        {"display/10/refresh", "60"},
    });
    updateFromProperties(info, store);
    // Keys that fill members (res/x, name) stay out of the map, and "panel" keeps its old value.
    // display/1/x/hdr also ends in "hdr", but it does not replace the "yes" from display/1/hdr.
    EXPECT_EQ((TextMap{{"hdr", "yes"}, {"panel", "kept"}}), info.display[1].extra);
    EXPECT_EQ((TextMap{{"refresh", "60"}}), info.display[10].extra);
}

// Camera titles come only from element keys, so camera/major is ignored. Flags with no key, such
// as face detection, keep their value.
TEST(DeviceData, CameraFlagsAndTitlesComeFromTheElementKeys) {
    SystemInfo info;
    info.camera.resize(1);
    info.camera[0].hasFaceDetection = true;
    const Properties store = storeOf({
        {"camera/count", "1"},
        {"camera/major", "flat titles do not apply"},
        {"camera/0/minor", "Rear"},
        {"camera/0/has/flash", "1"},
        {"camera/0/pic/mp", "12.2"},
    });
    updateFromProperties(info, store);
    EXPECT_TRUE(info.camera[0].custom);
    EXPECT_TRUE(info.camera[0].hasFlash);
    EXPECT_TRUE(info.camera[0].hasFaceDetection);
    EXPECT_EQ("", info.camera[0].major);
    EXPECT_EQ("Rear", info.camera[0].minor);
    EXPECT_EQ(12.2, info.camera[0].pictureResolutionMP);
}

// Only keys under features/server/ and sensor/server/ are read, each named by its last part. A
// feature that is already present, such as wifi, keeps its value.
TEST(DeviceData, ServerFeaturesAndSensorsAreAddedNeverReplaced) {
    SystemInfo info;
    info.features["wifi"] = true;
    updateFromProperties(info, storeOf({
                                   {"features/server/nfc", "1"},
                                   {"features/server/gps", "true"},
                                   {"features/server/wifi", "0"},
                                   {"features/wifi", "0"},
                                   {"sensor/server/light", "LIGHT_SENSOR"},
                                   {"sensor/0/name", "not a server sensor"},
                               }));
    EXPECT_TRUE(info.hasFeatures);
    // "true" is not a number, so it reads as false.
    EXPECT_EQ((std::map<std::string, bool>{{"gps", false}, {"nfc", true}, {"wifi", true}}), info.features);
    EXPECT_TRUE(info.hasSensors);
    EXPECT_EQ((TextMap{{"light", "LIGHT_SENSOR"}}), info.sensor);

    // Without such keys the flags keep what they were.
    SystemInfo flagged;
    flagged.hasFeatures = true;
    updateFromProperties(flagged, Properties());
    EXPECT_TRUE(flagged.hasFeatures);
    EXPECT_FALSE(flagged.hasSensors);
}

}  // namespace
}  // namespace sysinf
