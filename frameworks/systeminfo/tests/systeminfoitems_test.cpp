/*
 * Turns a SystemInfo record into display rows and checks them. build wraps a vector and an image
 * path in a SystemInfoItemSink and runs buildSystemInfoItems, which appends one item per present
 * section with an id and icon base. The helpers titles, itemTitled and describe flatten items into
 * strings so whole rows compare at once. describe also checks that a typed cell leaves its other
 * two fields empty. The tests cover section order, the three rows an empty record still gets,
 * custom titles, each section's attributes, and appending to a list that already has items.
 */
#include "systeminfoitems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "systeminfofixture.h"

namespace {

using sysinf::SystemInfo;

// Most tests use "/images/"; the icon path only matters where a test passes its own.
std::vector<SystemInfoItem> build(const SystemInfo& info, const std::string& imagePath = "/images/") {
    std::vector<SystemInfoItem> items;
    sysinf::SystemInfoItemSink sink(items, imagePath);
    sysinf::buildSystemInfoItems(info, sink);
    return items;
}

std::vector<std::string> titles(const std::vector<SystemInfoItem>& items) {
    std::vector<std::string> out;
    for (const SystemInfoItem& item : items) {
        out.push_back(item.title);
    }
    return out;
}

// A copy, so that callers may look into a list they do not keep.
SystemInfoItem itemTitled(const std::vector<SystemInfoItem>& items, const std::string& title) {
    for (const SystemInfoItem& item : items) {
        if (item.title == title) {
            return item;
        }
    }
    // A missing title is a non-fatal failure, and the default item is returned so the test can go
    // on reporting.
    ADD_FAILURE() << "no item " << title;
    return SystemInfoItem();
}

// "name=T:value" per attribute, T being I, F or S, so a whole row reads at once.
std::vector<std::string> describe(const SystemInfoItem& item) {
    std::vector<std::string> out;
    for (const SystemInfoAttribute& attribute : item.attributes) {
        const CellValue& v = attribute.value;
        std::string text;
        // Float text comes from std::to_string with six decimals, so 27.0 reads "27.000000". The
        // other checks catch a cell that fills a field its type does not use. An unknown type
        // reads "?".
        switch (v.type) {
            case CellType::Integer:
                text = "I:" + std::to_string(v.integer);
                EXPECT_EQ(0.0, v.real);
                EXPECT_EQ("", v.text);
                break;
            case CellType::Float:
                text = "F:" + std::to_string(v.real);
                EXPECT_EQ(0, v.integer);
                EXPECT_EQ("", v.text);
                break;
            case CellType::String:
                text = "S:" + v.text;
                EXPECT_EQ(0, v.integer);
                EXPECT_EQ(0.0, v.real);
                break;
            default:
                text = "?";
        }
        out.push_back(attribute.name + "=" + text);
    }
    return out;
}

using Lines = std::vector<std::string>;

// The full fixture has two displays and two storages, each giving its own row, for 21 rows in all.
// Every id equals its position, and every row carries the image path passed in.
TEST(SystemInfoItems, FullSystemInfoRowsInOrderWithIdsAndImagePath) {
    const std::vector<SystemInfoItem> items = build(sysinf::testing::fullSystemInfo(), "/assets/img/");
    EXPECT_EQ(
        (Lines{"device",      "os",      "display", "display", "cpu",         "gpu",        "multiGpu",
               "memory",      "storage", "storage", "battery", "frontCamera", "backCamera", "OpenCL device",
               "Cuda device", "egl",     "gles",    "gl",      "metal",       "features",   "sensor"}),
        titles(items));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(static_cast<int64_t>(i), items[i].id);
        EXPECT_EQ("/assets/img/", items[i].iconBase) << items[i].title;
    }
}

// An empty record still yields device, os and memory. The memory size of -1 goes straight into the
// text "-1 B", as the major and as the name attribute, with empty details.
TEST(SystemInfoItems, DefaultSystemInfoHasTheThreeFixedRows) {
    const std::vector<SystemInfoItem> items = build(SystemInfo());
    EXPECT_EQ((Lines{"device", "os", "memory"}), titles(items));
    EXPECT_EQ("-1 B", items[2].major);
    EXPECT_EQ((Lines{"name=S:-1 B", "details=S:", "size=I:-1"}), describe(items[2]));
}

// A section shows only when its list is non-empty or its flag is set: one CPU, two GPUs (two
// rows), one OpenCL device and the GL flag. That gives eight rows, so the last id is 7.
TEST(SystemInfoItems, OrderWithOnlySomeSections) {
    SystemInfo info;
    info.cpu.resize(1);
    info.gpu.resize(2);
    info.hasCl = true;
    info.cl.platforms.resize(1);
    info.cl.platforms[0].devices.resize(1);
    info.hasGl = true;
    const std::vector<SystemInfoItem> items = build(info);
    EXPECT_EQ((Lines{"device", "os", "cpu", "gpu", "gpu", "memory", "OpenCL device", "gl"}), titles(items));
    EXPECT_EQ(7, items.back().id);
}

TEST(SystemInfoItems, TitledRowsAndTheirTypedAttributes) {
    const std::vector<SystemInfoItem> items = build(sysinf::testing::fullSystemInfo());

    const SystemInfoItem& device = items[0];
    // The device major is the manufacturer and the minor is the device name.
    EXPECT_EQ("Brasmel", device.major);
    EXPECT_EQ("Vistrel Box 7", device.minor);
    // An extra entry that a member names again shows once, with the
    // member's value, where the extra entry stood.
    EXPECT_EQ((Lines{"board=S: B-450 ", "name=S:Vistrel Box 7", "image=S:box7", "manufacturer=S:Brasmel",
                     "chipset=S:X570"}),
              describe(device));

    const SystemInfoItem& display = items[2];
    // Display minor is width x height, here 1920x1080. Real values keep six decimals, so 81.59
    // reads "81.590000".
    EXPECT_EQ("DP-1", display.major);
    EXPECT_EQ("1920x1080", display.minor);
    EXPECT_EQ((Lines{"name=S:DP-1", "diagonal=F:27.000000", "widthPixels=I:1920", "heightPixels=I:1080",
                     "xDpi=F:96.000000", "yDpi=F:81.590000"}),
              describe(display));
    EXPECT_EQ("Server display", items[3].major);
    EXPECT_EQ("4K", items[3].minor);

    const SystemInfoItem& cpu = itemTitled(items, "cpu");
    // The minor joins the core and thread counts. The name attribute keeps the trailing newline
    // the record holds.
    EXPECT_EQ("Number of cores: 8 Number of logical processors: 16", cpu.minor);
    EXPECT_EQ((Lines{"name=S:Ryzen-like 8 Core\n", "cores=I:8", "threads=I:16", "frequency=F:4650.500000"}),
              describe(cpu));
    // A clock the machine does not report is left out.
    sysinf::SystemInfo unclocked = sysinf::testing::fullSystemInfo();
    // A frequency of -1 marks an unknown clock, and the attribute disappears rather than showing
    // -1.
    unclocked.cpu[0].frequency = -1.0;
    EXPECT_EQ((Lines{"name=S:Ryzen-like 8 Core\n", "cores=I:8", "threads=I:16"}),
              describe(itemTitled(build(unclocked), "cpu")));

    const SystemInfoItem& gpu = itemTitled(items, "gpu");
    EXPECT_EQ("Mesa 23.2.1", gpu.minor);
    // The fifth attribute is the memory as a plain integer byte count, 8589934592 being 8 × 2^30.
    EXPECT_EQ("memory=I:8589934592", describe(gpu)[4]);

    const SystemInfoItem& multiGpu = itemTitled(items, "multiGpu");
    // The multi-GPU row has empty summary texts. Its enabled flag becomes the integer 1.
    EXPECT_EQ("", multiGpu.major);
    EXPECT_EQ("", multiGpu.minor);
    EXPECT_EQ(
        (Lines{"name=S:Linked pair", "driver=S:link driver 2", "error=S:", "gpuCount=I:2", "enabled=I:1"}),
        describe(multiGpu));

    const SystemInfoItem& memory = itemTitled(items, "memory");
    // 17179869184 bytes is 16 × 2^30 and reads "16 GiB". The memory type goes to the minor.
    EXPECT_EQ("16 GiB", memory.major);
    EXPECT_EQ("DDR4", memory.minor);
    EXPECT_EQ((Lines{"name=S:16 GiB", "details=S:DDR4", "size=I:17179869184"}), describe(memory));

    // The second storage, at row 9. Its 1023 bytes still read "1023 B", and isRemovable true
    // becomes 1.
    const SystemInfoItem& stick = items[9];
    EXPECT_EQ("sdb", stick.major);
    EXPECT_EQ("1023 B", stick.minor);
    EXPECT_EQ((Lines{"name=S:sdb", "size=I:1023", "isRemovable=I:1"}), describe(stick));
}

// With custom set, major and minor are taken from the record as they are, even when empty. The
// name attribute is still derived, e.g. "16 GiB" from the size.
TEST(SystemInfoItems, CustomTitlesReplaceTheDerivedOnes) {
    SystemInfo info;
    info.memory.custom = true;
    info.memory.major = "";
    info.memory.minor = "fast";
    info.memory.size = 17179869184L;
    info.storage.resize(1);
    info.storage[0].custom = true;
    info.storage[0].major = "Disk";
    info.storage[0].minor = "big";
    info.storage[0].name = "sda";
    info.cpu.resize(2);
    info.cpu[0].threads = 8;
    const std::vector<SystemInfoItem> items = build(info);

    const SystemInfoItem& memory = itemTitled(items, "memory");
    EXPECT_EQ("", memory.major);
    EXPECT_EQ("fast", memory.minor);
    EXPECT_EQ("name=S:16 GiB", describe(memory)[0]);

    const SystemInfoItem& storage = itemTitled(items, "storage");
    EXPECT_EQ("Disk", storage.major);
    EXPECT_EQ("big", storage.minor);
    EXPECT_EQ("name=S:sda", describe(storage)[0]);

    // The first CPU sets only threads, so only the logical processor count shows. The second CPU
    // sets neither, giving an empty minor. A default display gives "-1x-1".
    EXPECT_EQ("Number of logical processors: 8", items[2].minor);
    EXPECT_EQ("", items[3].minor);
    EXPECT_EQ("-1x-1", [] {
        SystemInfo withDisplay;
        withDisplay.display.resize(1);
        return build(withDisplay)[2].minor;
    }());
}

// The minor is the level times 100 with a percent sign, then the connection state. So 0.873 gives
// "87.3%" and -1 gives "-100%" with no special case. Each row has five attributes, level first as
// a Float.
TEST(SystemInfoItems, BatteryRows) {
    struct Case {
        double level;
        bool connected;
        const char* minor;
    };
    const Case cases[] = {
        {0.5, true, "50%, connected"},
        {0.873, false, "87.3%, disconnected"},
        {-1.0, false, "-100%, disconnected"},
        {1.0, true, "100%, connected"},
    };
    for (const Case& c : cases) {
        SystemInfo info;
        sysinf::BatteryInfo battery;
        battery.level = c.level;
        battery.isConnected = c.connected;
        battery.technology = "Li-ion";
        battery.mah = 4500.0;
        info.battery.push_back(battery);
        const SystemInfoItem& item = itemTitled(build(info), "battery");
        EXPECT_EQ("Li-ion", item.major);
        EXPECT_EQ(c.minor, item.minor);
        ASSERT_EQ(5u, item.attributes.size());
        EXPECT_EQ("level", item.attributes[0].name);
        EXPECT_EQ(c.level, item.attributes[0].value.real);
        EXPECT_EQ(CellType::Float, item.attributes[0].value.type);
    }
    const SystemInfoItem& full = itemTitled(build(sysinf::testing::fullSystemInfo()), "battery");
    EXPECT_EQ((Lines{"level=F:0.873000", "mah=F:4500.000000", "technology=S:Li-ion", "isCharging=I:1",
                     "isConnected=I:1"}),
              describe(full));
}

// Only the exact text "CAMERA_TYPE_FRONT" makes a front camera. The empty type and the lower-case
// spelling both become backCamera. Rows 0–2 are device, os and memory, so the cameras start at 3.
TEST(SystemInfoItems, CameraRows) {
    SystemInfo info;
    for (const char* type : {"CAMERA_TYPE_FRONT", "CAMERA_TYPE_BACK", "", "camera_type_front"}) {
        sysinf::CameraInfo camera;
        camera.name = std::string("cam ") + type;
        camera.type = type;
        info.camera.push_back(camera);
    }
    info.camera[1].custom = true;
    info.camera[1].major = "Own major";
    info.camera[1].minor = "Own minor";
    const std::vector<SystemInfoItem> items = build(info);
    ASSERT_EQ(7u, items.size());
    const Lines all = titles(items);
    EXPECT_EQ((Lines{"frontCamera", "backCamera", "backCamera", "backCamera"}),
              Lines(all.begin() + 3, all.end()));
    for (size_t i = 3; i < 7; ++i) {
        // No camera gets a derived major. Only the custom camera shows its own minor; "Own major"
        // is not expected as the major.
        EXPECT_EQ("", items[i].major) << i;
    }
    EXPECT_EQ("", items[3].minor);
    EXPECT_EQ("Own minor", items[4].minor);

    const SystemInfoItem& front = itemTitled(build(sysinf::testing::fullSystemInfo()), "frontCamera");
    // Megapixels are width × height / 10^6, so 1280 × 720 gives 0.9216. Booleans show as the
    // integers 0 or 1.
    EXPECT_EQ((Lines{"name=S:Front cam", "type=S:CAMERA_TYPE_FRONT", "pictureWidthPixels=I:1280",
                     "pictureHeightPixels=I:720", "pictureResolutionMP=F:0.921600", "videoWidthPixels=I:1280",
                     "videoHeightPixels=I:720", "videoResolutionMP=F:0.921600", "hasAutofocus=I:0",
                     "hasFlash=I:0", "hasFaceDetection=I:1", "hasHdr=I:0", "hasTouchFocus=I:0", "flat=S:f"}),
              describe(front));
}

// One row for each device of each platform. The added platform has no devices and adds no row, so
// two rows remain, each with its platform's name as the minor.
TEST(SystemInfoItems, OpenCLRowsOnePerDevice) {
    SystemInfo info = sysinf::testing::fullSystemInfo();
    info.cl.platforms[0].devices.push_back(info.cl.platforms[0].devices[0]);
    info.cl.platforms[0].devices[1].name = "second";
    info.cl.platforms[0].devices[1].error.clear();
    info.cl.platforms.push_back(sysinf::CLPlatformInfo());
    info.cl.platforms[1].name = "empty platform";
    const std::vector<SystemInfoItem> items = build(info);

    std::vector<const SystemInfoItem*> rows;
    for (const SystemInfoItem& item : items) {
        if (item.title == "OpenCL device") {
            rows.push_back(&item);
        }
    }
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("cpu-haswell", rows[0]->major);
    EXPECT_EQ("second", rows[1]->major);
    EXPECT_EQ("Portable Computing Language", rows[0]->minor);
    EXPECT_EQ("Portable Computing Language", rows[1]->minor);
    // Platform attributes come first, then device ones. Lists are joined with newlines. The error
    // attribute sits at index 13 when present.
    EXPECT_EQ(
        (Lines{"CL_PLATFORM_VENDOR=S:The pocl project", "CL_PLATFORM_NAME=S:Portable Computing Language",
               "CL_PLATFORM_VERSION=S:OpenCL 3.0 PoCL 3.1", "CL_PLATFORM_PROFILE=S:FULL_PROFILE",
               "CL_PLATFORM_EXTENSIONS=S:cl_khr_icd\ncl_khr_fp64", "CL_DEVICE_NAME=S:cpu-haswell",
               "CL_DEVICE_VENDOR=S:AuthenticAMD", "CL_DEVICE_TYPE=S:CL_DEVICE_TYPE_CPU",
               "CL_DRIVER_VERSION=S:3.1", "CL_DEVICE_PROFILE=S:FULL_PROFILE",
               "CL_DEVICE_VERSION=S:OpenCL 3.0 PoCL", "CL_DEVICE_OPENCL_C_VERSION=S:OpenCL C 1.2 PoCL",
               "CL_DEVICE_MAX_WORK_ITEM_SIZES=S:4096\n4096\n4096", "error=S:clGetDeviceInfo failed",
               "CL_DEVICE_LOCAL_MEM_TYPE=S:CL_GLOBAL",
               "CL_DEVICE_EXTENSIONS=S:cl_khr_fp64\ncl_khr_int64_base_atomics",
               "CL_DEVICE_GLOBAL_MEM_SIZE=I:-1", "CL_DEVICE_MAX_COMPUTE_UNITS=I:16"}),
        describe(*rows[0]));
    const Lines second = describe(*rows[1]);
    // The second device's error was cleared, so index 13 moves on to the next attribute.
    EXPECT_EQ("CL_DEVICE_LOCAL_MEM_TYPE=S:CL_GLOBAL", second[13]) << "no error attribute when empty";
}

TEST(SystemInfoItems, CudaEglMetalFeatureAndSensorRows) {
    const std::vector<SystemInfoItem> items = build(sysinf::testing::fullSystemInfo());

    const SystemInfoItem& cuda = itemTitled(items, "Cuda device");
    EXPECT_EQ("Accel 3080", cuda.major);
    // The CUDA minor is the driver version as text, while the attribute keeps it as an integer.
    EXPECT_EQ("12020", cuda.minor);
    EXPECT_EQ(
        (Lines{"cuDeviceGetName=S:Accel 3080", "cuDriverGetVersion=I:12020", "cuDeviceTotalMem=I:10737418240",
               "CU_DEVICE_ATTRIBUTE_MAX_THREADS_PER_BLOCK=I:1024", "CU_DEVICE_ATTRIBUTE_WARP_SIZE=I:32"}),
        describe(cuda));

    const SystemInfoItem& egl = itemTitled(items, "egl");
    EXPECT_EQ("Mesa Project", egl.major);
    EXPECT_EQ("1.5", egl.minor);
    EXPECT_EQ((Lines{"EGL_VENDOR=S:Mesa Project", "EGL_VERSION=S:1.5", "EGL_CLIENT_APIS=S:OpenGL\nOpenGL_ES",
                     "EGL_EXTENSIONS=S:EGL_KHR_image_base"}),
              describe(egl));

    const SystemInfoItem& metal = itemTitled(items, "metal");
    EXPECT_EQ("set 2", metal.major);
    EXPECT_EQ("none", metal.minor);
    const Lines metalLines = describe(metal);
    // The Metal row has 18 attributes. Only a few positions are checked, the integer ones holding
    // 0 or 1 for supported features.
    ASSERT_EQ(18u, metalLines.size());
    EXPECT_EQ("max_entries_buffer=I:31", metalLines[0]);
    EXPECT_EQ("FEATURE_SET=S:set 2", metalLines[1]);
    EXPECT_EQ("PROGRAMMABLE_BLENDING_SUPPORT=I:0", metalLines[3]);
    EXPECT_EQ("ASTC_SUPPORT=I:1", metalLines[16]);
    EXPECT_EQ("METAL_PERFORMANCE_SHADER_SUPPORT=I:0", metalLines[17]);

    const SystemInfoItem& features = itemTitled(items, "features");
    EXPECT_EQ("", features.major);
    // Feature flags become 0 or 1, and the features major stays empty.
    EXPECT_EQ((Lines{"gps=I:0", "wifi=I:1"}), describe(features));
    const SystemInfoItem& sensor = itemTitled(items, "sensor");
    EXPECT_EQ((Lines{"accelerometer=S:motion", "light=S:environment"}), describe(sensor));
}

TEST(SystemInfoItems, GLRowsShowTheVersionGroupsOfExactlyTheirVersion) {
    struct Case {
        int major;
        int minor;
        bool group30;
        bool group31;
    };
    // A version group shows only for its exact version. The shading-language entry is expected
    // only for 3.0 and the compute work-group size only for 3.1. So 3.2 and 4.4 show neither.
    const Case cases[] = {
        {3, 0, true, false}, {3, 1, false, true}, {3, 2, false, false}, {4, 4, false, false}};
    for (const Case& c : cases) {
        SystemInfo info;
        info.hasGl = true;
        info.gl.majorVersion = c.major;
        info.gl.minorVersion = c.minor;
        const SystemInfoItem& gl = itemTitled(build(info), "gl");
        bool has30 = false;
        bool has31 = false;
        for (const SystemInfoAttribute& attribute : gl.attributes) {
            has30 = has30 || attribute.name == "GL_SHADING_LANGUAGE_VERSION";
            has31 = has31 || attribute.name == "GL_MAX_COMPUTE_WORK_GROUP_SIZE";
        }
        EXPECT_EQ(c.group30, has30) << c.major << "." << c.minor;
        EXPECT_EQ(c.group31, has31) << c.major << "." << c.minor;
    }

    const std::vector<SystemInfoItem> items = build(sysinf::testing::fullSystemInfo());
    const SystemInfoItem& gl = itemTitled(items, "gl");
    EXPECT_EQ("Mesa", gl.major);
    EXPECT_EQ("3.0 Mesa 23.2.1", gl.minor);
    // The full GL row, including the int64 maximum 9223372036854775807 kept as an integer, and
    // empty binary format lists shown as "".
    EXPECT_EQ((Lines{"GL_VENDOR=S:Mesa", "GL_VERSION=S:3.0 Mesa 23.2.1",
                     "GL_RENDERER=S:llvmpipe (LLVM 15.0.6, 256 bits)",
                     "GL_EXTENSIONS=S:GL_ARB_multisample\n GL_ARB_vertex_buffer_object ",
                     "GL_ALIASED_LINE_WIDTH_RANGE=S:1\n255", "GL_ALIASED_POINT_SIZE_RANGE=S:1\n255",
                     "GL_MAX_VIEWPORT_DIMS=S:16384\n16384", "GL_NUM_COMPRESSED_TEXTURE_FORMATS=I:2",
                     "GL_COMPRESSED_TEXTURE_FORMATS=S:GL_COMPRESSED_RED_RGTC1\nGL_COMPRESSED_RG_RGTC2",
                     "GL_NUM_SHADER_BINARY_FORMATS=I:0", "GL_SHADER_BINARY_FORMATS=S:",
                     "GL_SHADING_LANGUAGE_VERSION=S:1.30", "GL_NUM_PROGRAM_BINARY_FORMATS=I:1",
                     "GL_PROGRAM_BINARY_FORMATS=S:GL_PROGRAM_BINARY_ANGLE", "GL_MAX_TEXTURE_SIZE=I:16384",
                     "GL_MAX_SERVER_WAIT_TIMEOUT=I:9223372036854775807", "GL_SHADER_COMPILER=I:1"}),
              describe(gl));

    const SystemInfoItem& gles = itemTitled(items, "gles");
    const Lines glesLines = describe(gles);
    // The gles record has no extensions, yet the attribute stays with empty text. The compute
    // entries show here, unlike in the gl row.
    EXPECT_EQ("GL_EXTENSIONS=S:", glesLines[3]);
    EXPECT_EQ("GL_MAX_COMPUTE_WORK_GROUP_COUNT=S:65535\n65535\n65535", glesLines[11]);
    EXPECT_EQ("GL_MAX_COMPUTE_WORK_GROUP_SIZE=S:1024\n1024\n64", glesLines[12]);
    EXPECT_EQ("GL_MIN_PROGRAM_TEXEL_OFFSET=I:-8", glesLines[13]);
}

// An extra or map entry named "major" or "minor" is never shown as an attribute. The device extra
// "major" does not replace the manufacturer. The feature "minor" becomes the minor text "1", and
// the sensor "major" becomes the major, leaving the sensor row without attributes.
TEST(SystemInfoItems, SummaryNamesInExtrasAndMaps) {
    SystemInfo info;
    info.device.extra["major"] = "from extra";
    info.device.manufacturer = "Maker";
    info.hasFeatures = true;
    info.features["minor"] = true;
    info.features["wifi"] = false;
    info.hasSensors = true;
    info.sensor["major"] = "gyro";
    const std::vector<SystemInfoItem> items = build(info);

    EXPECT_EQ("Maker", items[0].major);
    for (const SystemInfoAttribute& attribute : items[0].attributes) {
        EXPECT_NE("major", attribute.name);
    }
    const SystemInfoItem& features = itemTitled(items, "features");
    EXPECT_EQ("1", features.minor);
    EXPECT_EQ((Lines{"wifi=I:0"}), describe(features));
    const SystemInfoItem& sensor = itemTitled(items, "sensor");
    EXPECT_EQ("gyro", sensor.major);
    EXPECT_TRUE(sensor.attributes.empty());

    // The flags alone, with empty maps, still produce both rows, each without attributes.
    SystemInfo emptyMaps;
    emptyMaps.hasFeatures = true;
    emptyMaps.hasSensors = true;
    const std::vector<SystemInfoItem> rows = build(emptyMaps);
    EXPECT_TRUE(itemTitled(rows, "features").attributes.empty());
    EXPECT_TRUE(itemTitled(rows, "sensor").attributes.empty());
}

// The sink appends after the items already in the vector and numbers from its current size, so the
// new row gets id 2.
TEST(SystemInfoItems, AppendsAfterExistingItems) {
    std::vector<SystemInfoItem> items(2);
    sysinf::SystemInfoItemSink sink(items, "img/");
    sysinf::addGLItem(sink, "gles", sysinf::GLInfo());
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(2, items[2].id);
    EXPECT_EQ("gles", items[2].title);
    EXPECT_EQ("img/", items[2].iconBase);
}

}  // namespace
