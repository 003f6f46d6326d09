/*
 * Tests writeProperties and PropertyWriter. A default SystemInfo yields only the always-written
 * sections, and the fully filled fixture must match a checked-in report line for line. Individual
 * values must get fixed texts and type names, optional sections follow their has-flags, and the
 * writer's key stack renames probe field names into key components. Helpers write a SystemInfo
 * into a fresh store and render the store as sorted tab-separated lines, so whole reports compare
 * as strings. trim and locale independence of keys are checked last.
 */
#include "propertywriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "systeminfofixture.h"
#include "turkishlocale.h"

namespace {

using sysinf::Properties;
using sysinf::PropertyWriter;
using sysinf::SystemInfo;

// One line per entry in key order: key, type name and text, tab-separated.
std::string render(const Properties& store) {
    std::string out;
    for (const auto& entry : store.entries()) {
        // An empty text leaves the line ending in a tab, as the device and os lines of the default
        // report show.
        out += entry.first + "\t" + entry.second.type() + "\t" + entry.second.text() + "\n";
    }
    return out;
}

Properties written(const SystemInfo& info) {
    Properties store;
    sysinf::writeProperties(info, PropertyWriter(store));
    return store;
}

std::string text(const Properties& store, const std::string& key) {
    const sysinf::PropertyValue* value = store.find(key);
    // A missing key yields a marker naming it, so a failed comparison shows which key was absent.
    return value != nullptr ? value->text() : "<missing " + key + ">";
}

TEST(PropertyWriter, DefaultSystemInfoWritesOnlyTheAlwaysPresentSections) {
    // Counts are longs of 0 and strings are empty. memory/size defaults to -1, and its derived
    // name and major texts format that as "-1 B".
    const std::string expected =
        "battery/count\tlong\t0\n"
        "camera/count\tlong\t0\n"
        "cpu/count\tlong\t0\n"
        "device/chipset\tstring\t\n"
        "device/image\tstring\t\n"
        "device/major\tstring\t\n"
        "device/manufacturer\tstring\t\n"
        "device/minor\tstring\t\n"
        "device/name\tstring\t\n"
        "display/count\tlong\t0\n"
        "gpu/count\tlong\t0\n"
        "memory/details\tstring\t\n"
        "memory/major\tstring\t-1 B\n"
        "memory/minor\tstring\t\n"
        "memory/name\tstring\t-1 B\n"
        "memory/size\tlong\t-1\n"
        "os/arch\tstring\t\n"
        "os/build\tstring\t\n"
        "os/fingerprint\tstring\t\n"
        "os/long\tstring\t\n"
        "os/major\tstring\t\n"
        "os/minor\tstring\t\n"
        "os/name\tstring\t\n"
        "os/short\tstring\t\n"
        "storage/count\tlong\t0\n";
    EXPECT_EQ(expected, render(written(SystemInfo())));
}

// The report of a machine with every section filled is a format the server
// reads; it is pinned in a checked-in file.
TEST(PropertyWriter, FullSystemInfoMatchesTheExpectedReport) {
    const std::string actual = render(written(sysinf::testing::fullSystemInfo()));
    std::ifstream file(sysinf::testing::testDataPath("full_systeminfo.properties"));
    ASSERT_TRUE(file.good());
    std::stringstream expected;
    expected << file.rdbuf();
    // On a mismatch the actual report is written to the working directory, where it can be
    // compared with the checked-in file.
    if (expected.str() != actual) {
        std::ofstream("full_systeminfo.properties.actual") << actual;
    }
    EXPECT_EQ(expected.str(), actual);
}

TEST(PropertyWriter, ValueTextsByKind) {
    SystemInfo info = sysinf::testing::fullSystemInfo();
    // Each item is trimmed and the items are joined with single spaces, and an empty item still
    // adds its separator. So " a ", "b ", "" becomes "a b ".
    info.gl.extensions = {" a ", "b ", ""};
    info.gl.aliasedLineWidthRange[0] = -1;
    info.gl.aliasedLineWidthRange[1] = -1;
    info.display[0].diagonal = 2.5;
    info.display[0].xDpi = 1.0;
    info.display[0].yDpi = 1234567.0;
    const Properties store = written(info);

    struct Case {
        const char* key;
        const char* text;
        const char* type;
    };
    // display/1 is custom: its minor comes from its own field, and its unset width writes -1. The
    // GPU name loses its trailing newline and is also its major. The compressed format count is 2
    // because two formats are listed. multiGpu name and driver take the custom major and minor
    // rather than the name and driver fields.
    const Case cases[] = {
        {"display/0/res/x", "1920", "int"},
        {"display/0/res/y", "1080", "int"},
        {"display/0/minor", "1920x1080", "string"},
        {"display/0/diagonal", "2.5", "double"},
        {"display/0/dpi/x", "1", "double"},
        {"display/0/dpi/y", "1.23457e+06", "double"},
        {"display/1/minor", "4K", "string"},
        {"display/1/res/x", "-1", "int"},
        // Trailing newline of a probed name is gone.
        {"gpu/0/name", "Radiant 6600", "string"},
        {"gpu/0/major", "Radiant 6600", "string"},
        {"gpu/0/memory", "8589934592", "long"},
        {"api/gl/features/GL_EXTENSIONS", "a b ", "string"},
        {"api/gl/features/GL_ALIASED_LINE_WIDTH_RANGE", "-1 -1", "string"},
        {"api/gl/features/GL_VENDOR", "Mesa", "string"},
        {"api/gl/features/major", "Mesa", "string"},
        {"api/gl/features/GL_SHADER_COMPILER", "1", "bool"},
        {"api/gl/features/GL_NUM_COMPRESSED_TEXTURE_FORMATS", "2", "long"},
        {"api/cl/platforms/0/devices/0/max_compute_units", "16", "long"},
        {"api/cl/platforms/0/devices/0/driver_version", "3.1", "string"},
        {"api/cl/platforms/0/devices/0/global_mem_size", "18446744073709551615", "long"},
        {"api/cl/platforms/0/devices/0/max_work_item_sizes", "4096 4096 4096", "string"},
        {"api/cl/platforms/0/extensions", "cl_khr_icd cl_khr_fp64", "string"},
        {"battery/0/is/charging", "1", "bool"},
        {"camera/1/has/touch_focus", "1", "bool"},
        {"features/wifi", "1", "bool"},
        {"features/gps", "0", "bool"},
        {"sensor/0/name", "accelerometer", "string"},
        {"sensor/0/type", "motion", "string"},
        {"sensor/1/name", "light", "string"},
        {"sensor/count", "2", "int"},
        {"multiGpu/name", "Linked pair", "string"},
        {"multiGpu/driver", "link driver 2", "string"},
    };
    for (const Case& c : cases) {
        const sysinf::PropertyValue* value = store.find(c.key);
        ASSERT_NE(nullptr, value) << c.key;
        EXPECT_EQ(c.text, value->text()) << c.key;
        EXPECT_EQ(c.type, value->type()) << c.key;
    }
}

TEST(PropertyWriter, ExtraNamedLikeAFixedEntryLosesToIt) {
    const Properties store = written(sysinf::testing::fullSystemInfo());
    // device.extra's "name" entry loses to the fixed device/name, while its padded "board" entry
    // is trimmed to "B-450".
    EXPECT_EQ("Vistrel Box 7", text(store, "device/name"));
    EXPECT_EQ("B-450", text(store, "device/board"));
}

TEST(PropertyWriter, OptionalSectionsFollowTheirFlagsNotTheirContent) {
    // The flags are cleared while the section contents stay filled, so only the flags can explain
    // the missing keys.
    SystemInfo info = sysinf::testing::fullSystemInfo();
    info.hasMultiGpu = false;
    info.hasFeatures = false;
    info.hasSensors = false;
    info.hasGl = false;
    info.hasGles = false;
    info.hasEgl = false;
    info.hasCl = false;
    info.hasCuda = false;
    info.hasMetal = false;
    const Properties store = written(info);
    for (const char* prefix : {"multiGpu", "features", "sensor", "api"}) {
        EXPECT_TRUE(store.iterate(prefix).atEnd()) << prefix;
    }
    // Sections without a flag are unaffected.
    EXPECT_EQ("2", text(store, "display/count"));
}

TEST(PropertyWriter, PathRenamesAndJoins) {
    Properties store;
    PropertyWriter writer(store);
    EXPECT_EQ("", writer.currentKey());
    struct Case {
        const char* name;
        const char* component;
    };
    // "CL_PLATFORM_", "CL_DEVICE_" and "CL_" prefixes are dropped and the rest lowered; a bare
    // "CL_PLATFORM_" leaves an empty component. Camel-case names are split into short
    // slash-separated words, while "CU_" names pass through unchanged.
    const Case cases[] = {
        {"CL_PLATFORM_EXTENSIONS", "extensions"},
        {"CL_DEVICE_MAX_COMPUTE_UNITS", "max_compute_units"},
        {"CL_DRIVER_VERSION", "driver_version"},
        {"CL_PLATFORM_", ""},
        {"widthPixels", "res/x"},
        {"videoResolutionMP", "vid/mp"},
        {"isRemovable", "is/removable"},
        {"hasFaceDetection", "has/face_detection"},
        {"CU_DEVICE_ATTRIBUTE_WARP_SIZE", "CU_DEVICE_ATTRIBUTE_WARP_SIZE"},
        {"name", "name"},
    };
    for (const Case& c : cases) {
        // The path is a stack: two pushes and two pops per row bring it back to empty.
        writer.pushKey("root");
        writer.pushKey(c.name);
        EXPECT_EQ(std::string("root/") + c.component, writer.currentKey()) << c.name;
        writer.popKey();
        writer.popKey();
    }
}

TEST(PropertyWriter, TrimDropsOuterWhiteSpaceOnly) {
    // Vertical tab and form feed count as outer white space; the inner space is kept.
    EXPECT_EQ("a b", sysinf::trim(" \t\r\n\v\fa b\n"));
    EXPECT_EQ("", sysinf::trim(" \n "));
    EXPECT_EQ("", sysinf::trim(""));
    EXPECT_EQ("x", sysinf::trim("x"));
}

// The keys the server reads are the same whatever the locale the program
// runs under: the probes' names are lowered the ASCII way.
TEST(PropertyWriter, KeysAreTheSameUnderTheTurkishLocale) {
    // The reference report is written before the locale is switched.
    const Properties plain = written(sysinf::testing::fullSystemInfo());
    const qeltest::TurkishLocale turkish;
    // If the locale cannot be installed the test is skipped rather than failed.
    if (!turkish.problem().empty()) {
        GTEST_SKIP() << turkish.problem();
    }
    const Properties store = written(sysinf::testing::fullSystemInfo());
    for (const auto& entry : plain.entries()) {
        EXPECT_TRUE(store.has(entry.first)) << entry.first;
    }
    EXPECT_EQ(plain.entries().size(), store.entries().size());
    // This key comes from a name with a capital I, which locale-aware lowering under Turkish rules
    // would not map to ASCII i.
    EXPECT_TRUE(store.has("api/cl/platforms/0/devices/0/max_compute_units"));
}

}  // namespace
