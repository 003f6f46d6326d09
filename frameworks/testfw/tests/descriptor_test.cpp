/*
 * Pins how Descriptor and DescriptorList read and write JSON: which required fields fail and with
 * what exact message, how optional members fall back or keep earlier values, how raw_config is
 * carried verbatim and queried through typed accessors, and the defaults written for graphics and
 * compute settings. Most tests build input by splicing extra keys onto the minimal required
 * fields.
 */
#include <gtest/gtest.h>

#include <functional>

#include "descriptor.h"
#include "descriptorlist.h"
#include "require.h"
#include "testsupport.h"

using tfw::Descriptor;
using tfwtest::compact;
using tfwtest::errorOf;
using tfwtest::parseJson;

namespace {

// The three required members, without braces so tests can append keys before closing the object.
const std::string minimal = R"("version":1,"test_id":"gl_alu","factory_method":"gfx")";

Descriptor readDescriptor(const std::string& json) {
    Descriptor descriptor;
    descriptor.fromJson(parseJson(json));
    return descriptor;
}

TEST(DescriptorTest, ReadErrorsNameTheField) {
    struct Case {
        std::string json;
        const char* error;
    };
    // Messages are compared verbatim, including the wording that differs between top-level and
    // nested fields. An array input such as [5] has no members, so version reads as null. Nested
    // env entries report their own field names without a path.
    const Case cases[] = {
        {"[5]", "Value of required field is null: 'version'"},
        {R"({"version":"1","test_id":"a","factory_method":"f"})",
         "Type of required field  is incorrect: 'version'"},
        {R"({"version":null,"test_id":"a","factory_method":"f"})",
         "Value of required field is null: 'version'"},
        {R"({"version":1,"factory_method":"f"})", "Value of required field is null: 'test_id'"},
        {R"({"version":1,"test_id":7,"factory_method":"f"})",
         "Type of required field  is incorrect: 'test_id'"},
        {R"({"version":1,"test_id":"a"})", "Value of required field is null: 'factory_method'"},
        {R"({"version":1,"test_id":"a","factory_method":false})",
         "Type of required field  is incorrect: 'factory_method'"},
        {"{" + minimal + R"(,"preload_libs":["a",3]})", "preload_libs array must contain strings"},
        {"{" + minimal + R"(,"env":{"compute":{"type":"GL"}}})",
         "Value of required field is incorrect: 'type'"},
        {"{" + minimal + R"(,"env":{"compute":{"type":1}}})", "Type of required field is incorrect: 'type'"},
        {"{" + minimal + R"(,"env":{"compute":{"iter_count":1}}})", "Required field is null: 'type'"},
        {"{" + minimal + R"(,"env":{"compute":{"type":"cl"}}})",
         "Value of required field is incorrect: 'type'"},
        {"{" + minimal + R"(,"env":{"graphics":{"versions":[{"type":"gl"}]}}})", "Incorrect api type string"},
        {"{" + minimal + R"(,"env":{"graphics":{"versions":[{"major":4}]}}})",
         "Type of required field is incorrect: 'type'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { readDescriptor(c.json); }), c.error) << c.json;
    }
    // A null document fails with a generic message instead of naming a field.
    EXPECT_EQ(errorOf([] { Descriptor().fromJson(qel::JsonValue()); }), "Object is null.");
}

TEST(DescriptorTest, OptionalMembersFollowTheirReadingRules) {
    Descriptor descriptor;
    // Prior values of data_prefix and preload_libs are set first to show which members keep them.
    descriptor.data_prefix = "kept";
    descriptor.preload_libs = {"libold"};
    descriptor.fromJson(
        parseJson(R"({"version":1.9,"test_id":"a","factory_method":"f","jclass":5,"data_prefix":5,)"
                  R"("preload_libs":"libnew"})"));
    // Worked through: version 1.9 truncates to 1 and a non-string jclass clears to empty. A
    // non-string data_prefix and a non-array preload_libs leave the earlier values in place.
    EXPECT_EQ(descriptor.version, 1);
    EXPECT_EQ(descriptor.jclass, "");
    EXPECT_EQ(descriptor.data_prefix, "kept");
    EXPECT_EQ(descriptor.preload_libs, std::vector<std::string>{"libold"});

    EXPECT_EQ(
        errorOf([&] { descriptor.fromJson(parseJson("{" + minimal + R"(,"preload_libs":["libnew",1]})")); }),
        "preload_libs array must contain strings");
    // A rejected array does not partly replace the list; the old contents survive the throw.
    EXPECT_EQ(descriptor.preload_libs, std::vector<std::string>{"libold"});

    descriptor.fromJson(parseJson("{" + minimal + R"(,"preload_libs":["a","b"],"data_prefix":"d/"})"));
    EXPECT_EQ(descriptor.preload_libs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(descriptor.data_prefix, "d/");
}

TEST(DescriptorTest, RawConfigIsCarriedAsIs) {
    const char* rawValues[] = {R"({"b":[1,{"c":null}],"a":"x"})", "[1,2]", "5", "\"text\"", "true"};
    for (const char* raw : rawValues) {
        const Descriptor descriptor = readDescriptor("{" + minimal + R"(,"raw_config":)" + raw + "}");
        // Wrapping the raw text in an array and taking element 0 lets scalars and containers alike
        // be parsed and compacted the same way for comparison.
        const qel::JsonValue wrapped = parseJson(std::string("[") + raw + "]");
        EXPECT_EQ(compact(descriptor.toJson()["raw_config"]), compact(wrapped[size_t{0}])) << raw;
    }
    // Without raw_config the descriptor still writes the key, with a null value.
    EXPECT_TRUE(readDescriptor("{" + minimal + "}").toJson()["raw_config"].isNull());
    EXPECT_NE(compact(readDescriptor("{" + minimal + "}").toJson()).find(R"("raw_config":null)"),
              std::string::npos);
}

TEST(DescriptorTest, DefaultsAndLenientMembers) {
    const Descriptor defaults;
    // Default colour sizes are 5/6/5 with 16-bit depth; unspecified sizes and samples are -1.
    EXPECT_EQ(compact(defaults.env.graphics.config.toJson()),
              R"({"alpha_size":-1,"blue_size":5,"depth_size":16,"exact":false,"green_size":6,"red_size":5,)"
              R"("samples":-1,"stencil_size":-1})");

    const Descriptor read = readDescriptor(
        "{" + minimal +
        R"(,"env":{"width":"640","height":480.7,"graphics":{"versions":{},"config":{"red_size":"8","green_size":8}},)"
        R"("compute":{"type":"CS","verifyEps":0.1}}})");
    // Strings are not coerced: width "640" gives 0 and red_size "8" keeps the default 5, while
    // height 480.7 truncates to 480. A versions object, not an array, reads as no versions.
    EXPECT_EQ(read.env.width, 0);
    EXPECT_EQ(read.env.height, 480);
    EXPECT_EQ(read.env.graphics.config.red_size, 5);
    EXPECT_EQ(read.env.graphics.config.green_size, 8);
    EXPECT_EQ(read.env.compute.type, tfw::Compute::CS);
    EXPECT_EQ(read.env.compute.verifyEps, 0.1f);
    // verifyEps is held as float, so 0.1 is written back as the nearest float widened to double.
    EXPECT_EQ(compact(read.env.compute.toJson()["verifyEps"]), "0.10000000149011612");
    EXPECT_EQ(compact(read.env.graphics.toJson()["versions"]), "[]");

    // Without "compute" the defaults stay and are written with type UNSET.
    const Descriptor noCompute = readDescriptor("{" + minimal + R"(,"env":{"width":1}})");
    EXPECT_EQ(compact(noCompute.env.toJson()["compute"]),
              R"({"config_index":0,"dump":false,"fastmath":true,"iter_count":-1,"type":"UNSET",)"
              R"("verify":false,"verifyEps":0,"warmup":true})");
}

TEST(DescriptorTest, ComputeTypeTexts) {
    const std::pair<const char*, tfw::Compute::Type> cases[] = {
        {"UNSET", tfw::Compute::UNSET}, {"CL", tfw::Compute::CL},   {"CS", tfw::Compute::CS},
        {"CU", tfw::Compute::CU},       {"MTL", tfw::Compute::MTL}, {"RS", tfw::Compute::RS},
    };
    for (const auto& c : cases) {
        tfw::Compute compute;
        compute.fromJson(parseJson(std::string(R"({"type":")") + c.first + "\"}"));
        EXPECT_EQ(compute.type, c.second);
        EXPECT_EQ(std::string(compute.toJson()["type"].string()), c.first);
    }
    tfw::Compute outOfRange;
    // A type outside the table writes null for type while the other compute members are still
    // written.
    outOfRange.type = static_cast<tfw::Compute::Type>(-1);
    EXPECT_TRUE(outOfRange.toJson()["type"].isNull());
    EXPECT_FALSE(outOfRange.toJson()["warmup"].isNull());
}

TEST(DescriptorTest, RereadingDoesNotDuplicateExtensions) {
    const std::string json =
        "{" + minimal +
        R"(,"env":{"graphics":{"versions":[{"type":"GL","major":4,"minor":3,"extensions":["e"]}]}}})";
    // Reading the same JSON twice must replace, not append, the versions and their extensions.
    Descriptor descriptor = readDescriptor(json);
    descriptor.fromJson(parseJson(json));
    ASSERT_EQ(descriptor.env.graphics.versions.size(), 1u);
    EXPECT_EQ(descriptor.env.graphics.versions[0].extensions, std::vector<std::string>{"e"});
}

TEST(DescriptorTest, RawConfigAccessors) {
    // One raw_config covers each accessor's type; "gone" is an explicit null.
    const Descriptor descriptor = readDescriptor(
        "{" + minimal +
        R"(,"raw_config":{"endless":1,"flags":[true,false],"ints":[1],"names":["a","b"],"mixed":["a",1],)"
        R"("width":1920,"title":"t","gone":null}})");
    EXPECT_TRUE(descriptor.hasRawValue("endless"));
    // An explicit null counts as not set, the same as a missing key.
    EXPECT_FALSE(descriptor.hasRawValue("gone"));
    EXPECT_FALSE(descriptor.hasRawValue("missing"));
    // endless is the number 1, not a boolean, so the fallback is returned either way: true, then
    // false.
    EXPECT_TRUE(descriptor.getRawBool("endless", true));
    EXPECT_FALSE(descriptor.getRawBool("endless", false));
    // Overloads with a fallback return it on a wrong type; those without one, used below, throw
    // instead.
    EXPECT_EQ(descriptor.getRawNumber("width", 0), 1920);
    EXPECT_EQ(descriptor.getRawNumber("title", 7), 7);
    EXPECT_EQ(descriptor.getRawString("title", "x"), "t");
    EXPECT_EQ(descriptor.getRawString("width", "x"), "x");
    EXPECT_EQ(descriptor.getRawNumber("width"), 1920);
    EXPECT_EQ(descriptor.getRawString("title"), "t");
    EXPECT_EQ(descriptor.getRawBoolArray("flags"), (std::vector<bool>{true, false}));
    EXPECT_EQ(descriptor.getRawStringArray("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(descriptor.getRawNumberArray("ints"), std::vector<double>{1});

    struct Case {
        std::function<void()> call;
        const char* error;
    };
    // Array accessors fail per element on a wrong-typed entry, with a separate message when the
    // key is missing or not an array.
    const Case cases[] = {
        {[&] { descriptor.getRawBool("endless"); }, "'endless' not set or invalid type"},
        {[&] { descriptor.getRawNumber("missing"); }, "'missing' not set or invalid type"},
        {[&] { descriptor.getRawString("width"); }, "'width' not set or invalid type"},
        {[&] { descriptor.getRawBoolArray("ints"); }, "array element is not boolean value"},
        {[&] { descriptor.getRawStringArray("mixed"); }, "array element is not type of string"},
        {[&] { descriptor.getRawNumberArray("mixed"); }, "array element is not number value"},
        {[&] { descriptor.getRawNumberArray("width"); }, "'width' not set or not array type"},
        {[&] { descriptor.getRawStringArray("missing"); }, "'missing' not set or not array type"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.call), c.error);
    }

    // A descriptor whose raw_config is not an object has no raw values at all.
    const Descriptor scalarRaw = readDescriptor("{" + minimal + R"(,"raw_config":[1]})");
    EXPECT_FALSE(scalarRaw.hasRawValue("0"));
    EXPECT_EQ(errorOf([&] { scalarRaw.getRawBool("x"); }), "'x' not set or invalid type");
}

TEST(DescriptorListTest, ReadsAndWritesArrays) {
    tfw::DescriptorList list;
    // An empty list serializes to null rather than an empty array.
    EXPECT_TRUE(list.toJson().isNull());

    list.fromJson(
        parseJson("[{" + minimal + "},{" + R"("version":1,"test_id":"b","factory_method":"g")" + "}]"));
    ASSERT_EQ(list.descriptors.size(), 2u);
    EXPECT_EQ(list.descriptors[1].test_id, "b");
    EXPECT_EQ(list.toJson().size(), 2u);
    EXPECT_EQ(std::string(list.toJson()[1]["factory_method"].string()), "g");

    // An object is not an array and reports the same message as a null document, while a bare
    // number fails a require check instead.
    EXPECT_EQ(errorOf([&] { list.fromJson(parseJson(R"({"a":1})")); }), "Object is null.");
    EXPECT_THROW(list.fromJson(qel::JsonValue(5.0)), qel::require_failed);
}

}  // namespace
