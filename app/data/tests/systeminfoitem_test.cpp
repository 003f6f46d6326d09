/*
 * Pins how system information rows become cursor columns. The item helper builds a row with a
 * fixed icon base and an attribute list, makeCursor wraps the rows, and cells are read back by
 * name. Beyond plain fields, the tests cover the icon chosen from the title, the isEnabled flag
 * and the two JSON texts built from the attributes. Expected JSON is parsed and rewritten by the
 * JSON library first, so the expectations carry its formatting rather than hand-written
 * whitespace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cursortestsupport.h"
#include "error.h"
#include "json/jsonvalue.h"
#include "systeminfoitem.h"

using datatest::expectColumns;
using datatest::integer;
using datatest::makeCursor;
using datatest::stringAt;
using datatest::text;
using datatest::type;

namespace {

SystemInfoAttribute attribute(const std::string& name, const CellValue& value) {
    return SystemInfoAttribute{name, value};
}

// Every helper row shares the :/images icon base, so icon expectations are that base plus a file
// name.
SystemInfoItem item(const std::string& title, std::vector<SystemInfoAttribute> attributes = {},
                    const std::string& minor = "") {
    SystemInfoItem row;
    row.title = title;
    row.minor = minor;
    row.iconBase = ":/images";
    row.attributes = std::move(attributes);
    return row;
}

// The indented text of the object that the JSON members describe.
std::string pretty(const char* json) {
    // The text is parsed with qel::throwOnError, and toString(false) writes the indented form that
    // the attributesJson column is compared with.
    qel::JsonValue value;
    value.parse(json, qel::throwOnError);
    return value.toString(false);
}

TEST(SystemInfoItemTest, Columns) {
    // One integer attribute is enough to enable a cpu row. Its compact text stays empty, because
    // only some titles have a compact form.
    SystemInfoItem cpu = item("cpu", {attribute("cores", CellValue::fromInteger(8))});
    cpu.id = 4;
    cpu.major = "Ryzen";
    cpu.minor = "3.6 GHz";
    auto cursor = makeCursor(std::vector<SystemInfoItem>{cpu});
    cursor->moveToPosition(0);
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"icon", CellType::String},
                            {"major", CellType::String},
                            {"minor", CellType::String},
                            {"isEnabled", CellType::Integer},
                            {"attributesJson", CellType::String},
                            {"compactAttributesJson", CellType::String}});
    EXPECT_EQ(integer(*cursor, "_id"), 4);
    EXPECT_EQ(text(*cursor, "title"), "cpu");
    // For a plain title the icon is the base, a slash, the title and .png.
    EXPECT_EQ(text(*cursor, "icon"), ":/images/cpu.png");
    EXPECT_EQ(text(*cursor, "major"), "Ryzen");
    EXPECT_EQ(text(*cursor, "minor"), "3.6 GHz");
    EXPECT_EQ(integer(*cursor, "isEnabled"), 1);
    EXPECT_EQ(text(*cursor, "attributesJson"), pretty(R"({"cores":8})"));
    EXPECT_EQ(text(*cursor, "compactAttributesJson"), "");
    cursor->close();
}

TEST(SystemInfoItemTest, IconByTitle) {
    const CellValue cpuType = CellValue::fromString("CL_DEVICE_TYPE_CPU");
    const CellValue gpuType = CellValue::fromString("CL_DEVICE_TYPE_GPU");
    const CellValue other = CellValue::fromString("CL_DEVICE_TYPE_ACCELERATOR");
    struct Case {
        SystemInfoItem row;
        const char* file;
    };
    // Most titles map to a file of the same name. OpenCL devices look at attribute values, not
    // attribute names: a CPU type alone gives the CPU icon, a GPU type listed before a CPU type
    // gives the GPU icon, and with neither the GPU icon is used. The 3D API titles share one icon.
    // Cameras are told apart by title or by the minor text. Titles match case-sensitively, so "OS"
    // misses, and unknown titles get none.png.
    const Case cases[] = {
        {item("device"), "/device.png"},
        {item("display"), "/display.png"},
        {item("chipset"), "/chipset.png"},
        {item("cpu"), "/cpu.png"},
        {item("gpu"), "/gpu.png"},
        {item("OpenCL device", {attribute("type", cpuType)}), "/cpu.png"},
        {item("OpenCL device", {attribute("a", other), attribute("b", gpuType), attribute("c", cpuType)}),
         "/gpu.png"},
        {item("OpenCL device", {attribute("a", other)}), "/gpu.png"},
        {item("OpenCL device"), "/gpu.png"},
        {item("Cuda device"), "/gpu.png"},
        {item("dx"), "/3d_api.png"},
        {item("gl"), "/3d_api.png"},
        {item("gles"), "/3d_api.png"},
        {item("metal"), "/3d_api.png"},
        {item("memory"), "/ram.png"},
        {item("storage"), "/storage.png"},
        {item("features"), "/features.png"},
        {item("battery"), "/battery.png"},
        {item("frontCamera"), "/front_camera.png"},
        {item("camera", {}, "CAMERA_TYPE_FRONT"), "/front_camera.png"},
        {item("backCamera"), "/back_camera.png"},
        {item("camera", {}, "CAMERA_TYPE_BACK"), "/back_camera.png"},
        {item("camera", {}, "CAMERA_TYPE_EXTERNAL"), "/none.png"},
        {item("os"), "/linux.png"},
        {item("OS"), "/none.png"},
        {item(""), "/none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.title);
        EXPECT_EQ(c.row.iconPath(), std::string(":/images") + c.file);
    }
}

TEST(SystemInfoItemTest, EnabledOnlyWithAttributesAndNotCompact) {
    const SystemInfoAttribute flag = attribute("hasFlash", CellValue::fromInteger(1));
    struct Case {
        SystemInfoItem row;
        bool enabled;
    };
    // A row is enabled only when it has attributes. Even then, features and both camera titles
    // stay disabled, while the plain camera title is enabled.
    const Case cases[] = {
        {item("cpu"), false},
        {item("cpu", {flag}), true},
        {item("features", {flag}), false},
        {item("frontCamera", {flag}), false},
        {item("backCamera", {flag}), false},
        {item("camera", {flag}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.title);
        auto cursor = makeCursor(std::vector<SystemInfoItem>{c.row});
        cursor->moveToPosition(0);
        EXPECT_EQ(integer(*cursor, "isEnabled"), c.enabled ? 1 : 0);
        cursor->close();
    }
}

TEST(SystemInfoItemTest, AttributeTexts) {
    struct Case {
        const char* label;
        SystemInfoItem row;
        std::string all;
        std::string compact;
    };
    // attributesJson is empty when there are no attributes. Otherwise it is an object with keys in
    // sorted order, where a later entry with the same name replaces an earlier one, and null does
    // too. compactAttributesJson is empty for most titles. Features keep only integer values and
    // drop strings and floats. Cameras keep only integer has* flags, renamed with a Camera_
    // prefix: hasHdr becomes Camera_HDR, hasHdrPlus becomes Camera_HdrPlus, and megapixels is
    // dropped.
    const std::vector<Case> cases = {
        {"no attributes", item("features"), "", ""},
        {"every kind",
         item("gpu", {attribute("z", CellValue::fromInteger(3)), attribute("y", CellValue::fromFloat(2.5)),
                      attribute("x", CellValue::fromString("text")),
                      attribute("w", CellValue::fromBlob("bytes")), attribute("v", CellValue::null())}),
         pretty(R"({"v":null,"w":"bytes","x":"text","y":2.5,"z":3})"), ""},
        {"the later of two equal names",
         item("gpu",
              {attribute("a", CellValue::fromInteger(1)), attribute("a", CellValue::fromString("later"))}),
         pretty(R"({"a":"later"})"), ""},
        {"null replaces an earlier value",
         item("gpu", {attribute("a", CellValue::fromInteger(1)), attribute("a", CellValue::null())}),
         pretty(R"({"a":null})"), ""},
        {"features keep their integers",
         item("features",
              {attribute("GL_ARB_b", CellValue::fromInteger(1)),
               attribute("GL_ARB_a", CellValue::fromInteger(0)),
               attribute("note", CellValue::fromString("x")), attribute("f", CellValue::fromFloat(1))}),
         pretty(R"({"GL_ARB_a":0,"GL_ARB_b":1,"f":1,"note":"x"})"), pretty(R"({"GL_ARB_a":0,"GL_ARB_b":1})")},
        {"front camera flags",
         item("frontCamera", {attribute("hasFlash", CellValue::fromInteger(1)),
                              attribute("hasHdr", CellValue::fromInteger(0)),
                              attribute("resolution", CellValue::fromString("8 MP"))}),
         pretty(R"({"hasFlash":1,"hasHdr":0,"resolution":"8 MP"})"),
         pretty(R"({"Camera_Flash":1,"Camera_HDR":0})")},
        {"back camera flags",
         item("backCamera", {attribute("hasAutofocus", CellValue::fromInteger(1)),
                             attribute("hasFaceDetection", CellValue::fromInteger(0)),
                             attribute("hasTouchFocus", CellValue::fromInteger(1)),
                             attribute("megapixels", CellValue::fromInteger(12)),
                             attribute("hasHdrPlus", CellValue::fromInteger(1))}),
         pretty(
             R"({"hasAutofocus":1,"hasFaceDetection":0,"hasHdrPlus":1,"hasTouchFocus":1,"megapixels":12})"),
         pretty(
             R"({"Camera_Autofocus":1,"Camera_FaceDetection":0,"Camera_HdrPlus":1,"Camera_TouchFocus":1})")},
        {"camera without flags", item("backCamera", {attribute("hasFlash", CellValue::fromString("yes"))}),
         pretty(R"({"hasFlash":"yes"})"), qel::JsonValue().toString(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto cursor = makeCursor(std::vector<SystemInfoItem>{c.row});
        cursor->moveToPosition(0);
        EXPECT_EQ(text(*cursor, "attributesJson"), c.all);
        // A camera with no integer flags still yields the written form of an empty JsonValue, not
        // the empty string that other titles give.
        EXPECT_EQ(text(*cursor, "compactAttributesJson"), c.compact);
        cursor->close();
    }
}

// Attribute rows pass their cell through unchanged in column 2, and its type follows the stored
// value. getBool reads the integer 1 as true and the string "no" as false. A float is shortened in
// text, so 1.5e9 shows as "1.5G", while getDouble returns the exact number. A null cell reads as
// an empty string.
TEST(SystemInfoAttributeTest, ColumnsPassTheValueThrough) {
    std::vector<SystemInfoAttribute> rows = {
        attribute("hasFlash", CellValue::fromInteger(1)), attribute("vendor", CellValue::fromString("no")),
        attribute("clock", CellValue::fromFloat(1.5e9)), attribute("missing", CellValue::null())};
    auto cursor = makeCursor(rows);
    cursor->moveToPosition(0);
    expectColumns(*cursor,
                  {{"_id", CellType::Integer}, {"title", CellType::String}, {"value", CellType::Integer}});
    // The caller never gives row ids, so the test only checks that two rows get different ones.
    const int64_t firstId = integer(*cursor, "_id");
    EXPECT_TRUE(cursor->getBool(2));

    cursor->moveToPosition(1);
    EXPECT_NE(integer(*cursor, "_id"), firstId);
    EXPECT_EQ(text(*cursor, "title"), "vendor");
    EXPECT_EQ(type(*cursor, "value"), static_cast<int>(CellType::String));
    EXPECT_FALSE(cursor->getBool(2));

    cursor->moveToPosition(2);
    EXPECT_EQ(text(*cursor, "value"), "1.5G");
    EXPECT_EQ(cursor->getDouble(2), 1.5e9);

    cursor->moveToPosition(3);
    EXPECT_TRUE(cursor->isNull(2));
    EXPECT_EQ(stringAt(*cursor, 2), "");
    cursor->close();
}

}  // namespace
