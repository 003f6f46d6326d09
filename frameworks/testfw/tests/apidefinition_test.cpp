/*
 * Pins ApiDefinition's behaviour with table-driven cases: how a capability satisfies a
 * requirement, how version text is parsed, the display and JSON forms, and which malformed JSON is
 * tolerated or rejected. Error cases are checked by exact message through errorOf.
 */
#include <gtest/gtest.h>

#include <climits>

#include "apidefinition.h"
#include "testsupport.h"

using tfw::ApiDefinition;
using tfwtest::compact;
using tfwtest::errorOf;
using tfwtest::parseJson;

namespace {

// Real extension names used as opaque strings; only their equality matters here.
const std::string storage = "GL_ARB_texture_storage";
const std::string pack420 = "GL_ARB_shading_language_420pack";
const std::string ssbo = "GL_ARB_shader_storage_buffer_object";

TEST(ApiDefinitionTest, SatisfiesComparesTypeThenVersionThenExtensions) {
    struct Case {
        ApiDefinition capability;
        ApiDefinition requirement;
        bool expected;
    };
    // Each row reads capability, requirement, expected. Every extension the requirement lists must
    // appear in the capability, in any order. The type must match exactly, so ES 3.0 never
    // satisfies GL 3.0. The major version is compared first, so GL 3.9 fails GL 4.0 while GL 4.1
    // passes GL 3.3. A default definition fails even GL 0.0.
    const Case cases[] = {
        {{ApiDefinition::GL, 4, 5}, {ApiDefinition::GL, 4, 3, {storage}}, true},
        {{ApiDefinition::GL, 4, 3}, {ApiDefinition::GL, 4, 3, {storage}}, false},
        {{ApiDefinition::GL, 4, 3, {storage, pack420}}, {ApiDefinition::GL, 4, 3, {storage}}, true},
        {{ApiDefinition::GL, 4, 3, {storage, pack420}}, {ApiDefinition::GL, 4, 3, {pack420}}, true},
        {{ApiDefinition::GL, 4, 3, {storage, pack420}}, {ApiDefinition::GL, 4, 3, {pack420, storage}}, true},
        {{ApiDefinition::GL, 4, 3, {storage, pack420}},
         {ApiDefinition::GL, 4, 3, {storage, pack420, ssbo}},
         false},
        {{ApiDefinition::GL, 4, 3}, {ApiDefinition::GL, 4, 3}, true},
        {{ApiDefinition::ES, 3, 0}, {ApiDefinition::GL, 3, 0}, false},
        {{ApiDefinition::GL, 4, 1}, {ApiDefinition::GL, 3, 3}, true},
        {{ApiDefinition::GL, 3, 2}, {ApiDefinition::GL, 3, 3}, false},
        {{ApiDefinition::GL, 3, 9}, {ApiDefinition::GL, 4, 0}, false},
        {{ApiDefinition::ES, 3, 2}, {ApiDefinition::ES, 3, 1}, true},
        {{}, {ApiDefinition::GL, 0, 0}, false},
        {{ApiDefinition::CL, 1, 2}, {ApiDefinition::CL, 1, 0}, true},
    };
    // The streamed toString texts name the failing row.
    for (const Case& c : cases) {
        EXPECT_EQ(c.capability.satisfies(c.requirement), c.expected)
            << c.capability.toString() << " vs " << c.requirement.toString();
    }
}

TEST(ApiDefinitionTest, ParseVersionTakesTheFirstTwoDigitRuns) {
    struct Case {
        const char* text;
        int major;
        int minor;
    };
    // Separators and signs are skipped, so "-2.-5" reads as 2.5 and "3.10" keeps minor 10 rather
    // than a decimal fraction. Leading words such as "OpenGL ES" are ignored.
    const Case cases[] = {
        {"1.0", 1, 0},
        {"9.9", 9, 9},
        {"3.10", 3, 10},
        {"OpenGL ES 3.1 Mesa 23.2.1", 3, 1},
        {"4.6.0 NVIDIA 535.54", 4, 6},
        {"-2.-5", 2, 5},
        {"version 7", 7, 77},   // one run: major only
        {"no digits", 77, 77},  // unchanged
        {"", 77, 77},
        {"99999999999.1", INT_MAX, 1},  // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        // 77 is a sentinel: a field still 77 after parsing was left untouched, as for text with no
        // digits.
        ApiDefinition definition(ApiDefinition::GL, 77, 77);
        definition.parseVersion(c.text);
        EXPECT_EQ(definition.major, c.major) << c.text;
        EXPECT_EQ(definition.minor, c.minor) << c.text;
    }
}

TEST(ApiDefinitionTest, ToStringUsesDisplayNames) {
    EXPECT_EQ(ApiDefinition(ApiDefinition::ES, 3, 1).toString(), "OpenGL ES 3.1");
    // A default definition prints versions -1.-1, so both start at -1.
    EXPECT_EQ(ApiDefinition().toString(), "OpenGL -1.-1");
    // Type 0 has no display name and falls back to the generic label.
    EXPECT_EQ(ApiDefinition(static_cast<ApiDefinition::Type>(0), 2, 0).toString(), "Unknown API 2.0");
    EXPECT_EQ(ApiDefinition(ApiDefinition::VULKAN, 1, 3).toString(), "VULKAN 1.3");
    EXPECT_EQ(ApiDefinition(ApiDefinition::ES, 3, 1, {storage, pack420}).toString(),
              "OpenGL ES 3.1 extensions: GL_ARB_texture_storage, GL_ARB_shading_language_420pack");
}

TEST(ApiDefinitionTest, TypeTextsRoundTripForAllEightTypes) {
    const ApiDefinition::Type types[] = {ApiDefinition::GL,    ApiDefinition::ES,    ApiDefinition::DX,
                                         ApiDefinition::METAL, ApiDefinition::CL,    ApiDefinition::RS,
                                         ApiDefinition::CUDA,  ApiDefinition::VULKAN};
    for (ApiDefinition::Type type : types) {
        const ApiDefinition written(type, 2, 1, {"ext_a", "ext_b"});
        ApiDefinition read;
        read.fromJson(written.toJson());
        EXPECT_EQ(read.type, type);
        EXPECT_EQ(read.major, 2);
        EXPECT_EQ(read.minor, 1);
        EXPECT_EQ(read.extensions, written.extensions);
        EXPECT_EQ(ApiDefinition::typeFromString(ApiDefinition::typeToString(type)), type);
    }
    // A code without a name yields empty text rather than throwing.
    EXPECT_EQ(ApiDefinition::typeToString(3), "");
}

TEST(ApiDefinitionTest, ToJsonWritesExtensionsOnlyWhenPresent) {
    // With no extensions the key is left out entirely; a type without a name is written as an
    // empty string.
    EXPECT_EQ(compact(ApiDefinition(ApiDefinition::ES, 3, 1).toJson()),
              R"({"major":3,"minor":1,"type":"ES"})");
    EXPECT_EQ(compact(ApiDefinition(ApiDefinition::GL, 4, 3, {storage}).toJson()),
              R"({"extensions":["GL_ARB_texture_storage"],"major":4,"minor":3,"type":"GL"})");
    EXPECT_EQ(compact(ApiDefinition(static_cast<ApiDefinition::Type>(0), 1, 0).toJson()),
              R"({"major":1,"minor":0,"type":""})");
}

// Lenient reading: wrong-typed optional members fall back instead of failing.
TEST(ApiDefinitionTest, FromJsonReadsLeniently) {
    struct Case {
        const char* json;
        ApiDefinition::Type type;
        int major;
        int minor;
        std::vector<std::string> extensions;
    };
    // Numbers truncate toward zero (3.9 to 3, -2.7 to -2), and 1e300 saturates at INT_MAX. A
    // string or null version keeps the default -1. A non-string extension becomes empty text, and
    // a non-array extensions value yields none.
    const Case cases[] = {
        {R"({"type":"ES"})", ApiDefinition::ES, -1, -1, {}},
        {R"({"type":"GL","major":3.9,"minor":-2.7})", ApiDefinition::GL, 3, -2, {}},
        {R"({"type":"GL","major":"3","minor":null})", ApiDefinition::GL, -1, -1, {}},
        {R"({"type":"CL","extensions":["GL_ARB_texture_storage",5]})",
         ApiDefinition::CL,
         -1,
         -1,
         {storage, ""}},
        {R"({"type":"CL","extensions":"GL_ARB_texture_storage"})", ApiDefinition::CL, -1, -1, {}},
        {R"({"type":"GL","major":1e300})", ApiDefinition::GL, INT_MAX, -1, {}},
    };
    for (const Case& c : cases) {
        ApiDefinition definition;
        definition.fromJson(parseJson(c.json));
        EXPECT_EQ(definition.type, c.type) << c.json;
        EXPECT_EQ(definition.major, c.major) << c.json;
        EXPECT_EQ(definition.minor, c.minor) << c.json;
        EXPECT_EQ(definition.extensions, c.extensions) << c.json;
    }
}

// A bad or missing type throws before any field is assigned, so the ES 2.0 set up below survives.
TEST(ApiDefinitionTest, FromJsonErrorsLeaveTheDefinitionUnchanged) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"type":"gl","major":4})", "Incorrect api type string"},
        {R"({"major":4})", "Type of required field is incorrect: 'type'"},
        {R"({"type":null,"major":4})", "Type of required field is incorrect: 'type'"},
        {R"({"type":1,"major":4})", "Type of required field is incorrect: 'type'"},
        {R"([1,2])", "Type of required field is incorrect: 'type'"},
    };
    for (const Case& c : cases) {
        ApiDefinition definition(ApiDefinition::ES, 2, 0);
        EXPECT_EQ(errorOf([&] { definition.fromJson(parseJson(c.json)); }), c.error) << c.json;
        EXPECT_EQ(definition.type, ApiDefinition::ES);
        EXPECT_EQ(definition.major, 2);
    }
    // A null JSON value reports the same missing-type error as an object without type.
    EXPECT_EQ(errorOf([] { ApiDefinition().fromJson(qel::JsonValue()); }),
              "Type of required field is incorrect: 'type'");
}

}  // namespace
