// A descriptor that does not parse, or lacks a setting, is not reported at
// run time: the gateway falls back to a default descriptor and the session
// ends, or the engine runs with its own default. So every file is checked
// here against the values each test is meant to run with.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "descriptor.h"
#include "embeddedtestsupport.h"

using embeddedtest::apiText;
using embeddedtest::embeddedText;
using embeddedtest::keysOf;
using embeddedtest::parseJson;

namespace {

// One row per embedded descriptor. The parameterised tests load "config/<testId>.json" and compare
// it field by field with the row. `config` picks a row of kConfigSets, and `settings` is merged
// over kRawDefaults by expectedRawConfig.
struct DescriptorCase {
    const char* testId;
    const char* factoryMethod;  // empty: the test id
    const char* versions;
    // Letter key into kConfigSets. A letter that is not in the map makes `kConfigSets.at` throw,
    // so that case fails.
    char config;
    // Becomes raw_config "screenmode": 1 when true, 0 when false.
    bool offscreen;
    // Written to raw_config "engine". It also decides whether "scenefile" must be empty
    // (kSceneEngines). All rows with the same engine must share one scene file.
    const char* engine;
    int playTime;
    int width;
    int height;
    int minRam;
    // Parsed with the throwing reader, so a typo in a row fails the test rather than being
    // dropped.
    const char* settings;  // JSON object: the test's own raw_config values
};

// gtest finds this overload by argument-dependent lookup, so failure messages name the case by its
// test id instead of dumping the struct's bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os) {
    *os << c.testId;
}

// Compared with apiText's rendering: type and major.minor of each definition in file order, joined
// by ", ". Any extension in a file would add " +name" and break the match.
const char* const kV41 = "GL 4.1, ES 3.0, DX 10.0";
const char* const kV43Dx = "GL 4.3, ES 3.1, DX 10.0";
const char* const kV30 = "GL 3.0, ES 2.0, DX 9.3";
const char* const kV43 = "GL 4.3, ES 3.1";
const char* const kV40Dx = "GL 4.0, ES 3.0, DX 9.3";
const char* const kV40 = "GL 4.0, ES 3.0";
const char* const kV40Es31 = "GL 4.0, ES 3.1";

// depth_bpp 24 and the frame_step_time -1 of the real-time tests are ours;
// every other value is the test's published setting.
const DescriptorCase kCases[] = {
    {"gl_nightgrid", "", kV41, 'A', false, "Engine3", 62000, 1920, 1080, 315, R"({"depth_bpp": 24})"},
    {"gl_nightgrid_off", "", kV41, 'A', true, "Engine3", 62000, 1920, 1080, 315,
     R"({"depth_bpp": 24, "qm_compare_frame": 54020})"},
    {"gl_nightgrid_fixed_off", "gl_nightgrid_off", kV41, 'A', true, "Engine3", 62000, 1920, 1080, 315,
     R"({"depth_bpp": 24, "frame_step_time": 40, "qm_compare_frame": 54020})"},
    {"gl_nightgrid31", "", kV43Dx, 'A', false, "Engine31", 62000, 1920, 1080, 315, R"({"depth_bpp": 24})"},
    {"gl_nightgrid31_off", "", kV43Dx, 'A', true, "Engine31", 62000, 1920, 1080, 315,
     R"({"depth_bpp": 24, "qm_compare_frame": 26340})"},
    {"gl_nightgrid31_fixed_off", "gl_nightgrid31_off", kV43Dx, 'A', true, "Engine31", 62000, 1920, 1080, 315,
     R"({"depth_bpp": 24, "frame_step_time": 40, "qm_compare_frame": 26340})"},
    {"gl_nightgrid311_wqhd_off", "gl_nightgrid31_off", kV43Dx, 'A', true, "Engine31", 62000, 2560, 1440, 315,
     R"({"depth_bpp": 24, "test_width": 2560, "test_height": 1440, "qm_compare_frame": 26340})"},
    {"gl_nightgrid311_fixed_wqhd_off", "gl_nightgrid31_off", kV43Dx, 'A', true, "Engine31", 62000, 2560, 1440,
     315,
     R"({"depth_bpp": 24, "test_width": 2560, "test_height": 1440, "qm_compare_frame": 26340,
         "frame_step_time": 40})"},
    {"gl_nightgrid31_battery", "", kV43Dx, 'A', false, "Engine31", 62000, 1920, 1080, 315,
     R"({"depth_bpp": 24, "battery": true, "loop_count": 30, "battery_charge_drop": -1})"},
    {"gl_fernwood", "", kV30, 'B', false, "Engine2", 56000, 1920, 1080, 160,
     R"({"zprepass": true, "depth_bpp": 16})"},
    {"gl_fernwood_off", "", kV30, 'B', true, "Engine2", 56000, 1920, 1080, 160,
     R"({"zprepass": true, "depth_bpp": 16, "qm_compare_frame": 23760})"},
    {"gl_fernwood_fixed_off", "gl_fernwood_off", kV30, 'B', true, "Engine2", 56000, 1920, 1080, 160,
     R"({"zprepass": true, "depth_bpp": 16, "qm_compare_frame": 23760, "frame_step_time": 40})"},
    {"gl_fernwood_battery", "", kV30, 'B', false, "Engine2", 56000, 1920, 1080, 160,
     R"({"zprepass": true, "depth_bpp": 16, "battery": true, "loop_count": 30, "battery_charge_drop": -1,
         "query_interval_ms": 10000})"},
    {"gl_fernwood_qmatch", "", kV30, 'B', true, "Engine2", 56000, 1920, 1080, 300,
     R"({"quality": true, "zprepass": true, "depth_bpp": 16, "texture_type": "ETC1to888", "single_frame": 23760,
         "qm_reference_filename": "common/ref_474460c0_ETC1to888_23760.png"})"},
    {"gl_fernwood_qmatch_highp", "", kV30, 'B', true, "Engine2", 56000, 1920, 1080, 300,
     R"({"quality": true, "zprepass": true, "depth_bpp": 16, "texture_type": "ETC1to888", "single_frame": 23760,
         "qm_reference_filename": "common/ref_474460c0_ETC1to888_23760.png", "force_highp": true})"},
    {"gl_4", "", kV43, 'C', false, "Engine4", 59100, 1920, 1080, 160, R"({"depth_bpp": 16})"},
    {"gl_4_off", "", kV43, 'C', true, "Engine4", 59100, 1920, 1080, 160,
     R"({"depth_bpp": 16, "qm_compare_frame": 48080})"},
    {"gl_4_fixed_off", "gl_4_off", kV43, 'C', true, "Engine4", 59100, 1920, 1080, 160,
     R"({"depth_bpp": 16, "qm_compare_frame": 48080, "frame_step_time": 40})"},
    {"gl_alu", "", kV30, 'B', false, "alu_test", 30000, 1920, 1080, 50, R"({"depth_bpp": 16})"},
    {"gl_alu_off", "", kV30, 'B', true, "alu_test", 60000, 1920, 1080, 50, R"({"depth_bpp": 16})"},
    {"gl_alu2", "", kV40Dx, 'D', false, "alu_test2", 30000, 1920, 1080, 50, R"({"depth_bpp": -1})"},
    {"gl_alu2_off", "", kV40Dx, 'D', true, "alu_test2", 60000, 1920, 1080, 50,
     R"({"depth_bpp": -1, "qm_compare_frame": 15326})"},
    {"gl_blending", "", kV30, 'B', false, "ui_test", 30000, 1920, 1080, 100,
     R"({"depth_bpp": 16, "texture_type": "888"})"},
    {"gl_blending_off", "", kV30, 'B', true, "ui_test", 60000, 1920, 1080, 100,
     R"({"depth_bpp": 16, "texture_type": "888"})"},
    {"gl_driver", "", kV30, 'B', false, "cpu_overhead_test", 30000, 1920, 1080, 50, R"({"depth_bpp": 16})"},
    {"gl_driver_off", "", kV30, 'B', true, "cpu_overhead_test", 60000, 1920, 1080, 50,
     R"({"depth_bpp": 16})"},
    {"gl_driver2", "", kV40, 'B', false, "driver_overhead_test2", 30000, 1920, 1080, 50,
     R"({"depth_bpp": 16})"},
    {"gl_driver2_off", "", kV40, 'B', true, "driver_overhead_test2", 60000, 1920, 1080, 50,
     R"({"depth_bpp": 16, "qm_compare_frame": 15326})"},
    {"gl_fill", "", kV30, 'D', false, "compressed_fill_test", 30000, 1920, 1080, 50, R"({"depth_bpp": -1})"},
    {"gl_fill_off", "", kV30, 'D', true, "compressed_fill_test", 60000, 1920, 1080, 50,
     R"({"depth_bpp": -1})"},
    {"gl_fill2", "", kV40Dx, 'D', false, "compressed_fill_test2", 30000, 1920, 1080, 50,
     R"({"depth_bpp": -1})"},
    {"gl_fill2_off", "", kV40Dx, 'D', true, "compressed_fill_test2", 60000, 1920, 1080, 50,
     R"({"depth_bpp": -1, "qm_compare_frame": 15326})"},
    {"gl_tess", "", kV40Es31, 'E', false, "tess_test", 30000, 1920, 1080, 160, R"({"depth_bpp": 16})"},
    {"gl_tess_off", "", kV40Es31, 'E', true, "tess_test", 60000, 1920, 1080, 160, R"({"depth_bpp": 16})"},
};

// Framebuffer sets: depth, stencil, alpha, samples, exact; colour is always 8/8/8.
struct ConfigSet {
    // The expected framebuffer values, each compared with the same-named `graphics.config` member.
    // Red, green and blue are checked separately as 8.
    int depth;
    int stencil;
    int alpha;
    int samples;
    bool exact;
};
// For example, 'E' expects depth 16 with stencil, alpha and samples 0 and `exact` true. 'C' is the
// same except depth 0.
const std::map<char, ConfigSet> kConfigSets = {
    {'A', {24, -1, -1, -1, false}}, {'B', {16, -1, -1, -1, false}}, {'C', {0, 0, 0, 0, true}},
    {'D', {-1, -1, -1, -1, false}}, {'E', {16, 0, 0, 0, true}},
};

// What every raw_config holds unless the test says otherwise.
const char* const kRawDefaults = R"({
    "battery": false, "brightness": -1.0, "color_bpp": 24, "endless": false, "fps_limit": -1.0,
    "frame_step_time": -1, "fsaa": 0, "max_rendered_frames": -1, "quality": false, "force_highp": false,
    "single_frame": -1, "start_animation_time": 0, "stencil_bpp": -1, "texture_type": "Auto", "zprepass": false
})";

// Engines whose descriptors must name a non-empty scene file. Descriptors of every other engine
// must carry an empty one.
const std::set<std::string> kSceneEngines = {"Engine2", "Engine3", "Engine31", "Engine4"};

// Builds the complete raw_config a descriptor must hold. It starts from the defaults, sets the six
// per-case columns, then copies the case's settings over them, so settings win on a shared key.
// Example gl_nightgrid_fixed_off: frame_step_time -1 becomes 40, depth_bpp 24 and qm_compare_frame
// are added, and screenmode is 1.
qel::JsonValue expectedRawConfig(const DescriptorCase& c) {
    qel::JsonValue expected = parseJson(kRawDefaults);
    expected["engine"] = c.engine;
    expected["play_time"] = c.playTime;
    expected["offscreen_width"] = c.width;
    expected["offscreen_height"] = c.height;
    expected["min_ram_required"] = c.minRam;
    expected["screenmode"] = c.offscreen ? 1 : 0;
    const qel::JsonValue settings = parseJson(c.settings);
    for (auto it = settings.beginObject(); it != settings.endObject(); ++it) {
        expected[it->first] = it->second;
    }
    return expected;
}

// The one mapping from test id to resource name, shared by the loader tests and the table check,
// so the two cannot disagree.
std::string descriptorName(const std::string& testId) {
    return "config/" + testId + ".json";
}

class EmbeddedDescriptorTest : public testing::TestWithParam<DescriptorCase> {};

TEST_P(EmbeddedDescriptorTest, ReadsWithTheTestsSettings) {
    const DescriptorCase& c = GetParam();
    // On a missing resource embeddedText records a failure and returns empty text.
    const std::string text = embeddedText(descriptorName(c.testId));
    const qel::JsonValue json = parseJson(text);
    tfw::Descriptor descriptor;
    // The typed fields read here are checked first; the raw JSON keys are checked afterwards
    // against the parsed tree itself.
    descriptor.fromJson(json);

    EXPECT_EQ(descriptor.version, 1);
    EXPECT_EQ(descriptor.test_id, c.testId);
    // An empty factoryMethod (first character NUL) means the factory method must equal the test
    // id.
    EXPECT_EQ(descriptor.factory_method, *c.factoryMethod ? c.factoryMethod : c.testId);
    EXPECT_EQ(descriptor.preload_libs, std::vector<std::string>{"vistrel40_gl"});
    EXPECT_EQ(descriptor.data_prefix, "gfx");
    EXPECT_EQ(descriptor.jclass, "");

    const tfw::Graphics& graphics = descriptor.env.graphics;
    EXPECT_EQ(apiText(graphics.versions), c.versions);
    EXPECT_FALSE(graphics.fullscreen);
    // `at` throws std::out_of_range on an unknown letter, which gtest reports as a failure of this
    // case.
    const ConfigSet& set = kConfigSets.at(c.config);
    EXPECT_EQ(graphics.config.red_size, 8);
    EXPECT_EQ(graphics.config.green_size, 8);
    EXPECT_EQ(graphics.config.blue_size, 8);
    EXPECT_EQ(graphics.config.depth_size, set.depth);
    EXPECT_EQ(graphics.config.stencil_size, set.stencil);
    EXPECT_EQ(graphics.config.alpha_size, set.alpha);
    EXPECT_EQ(graphics.config.samples, set.samples);
    EXPECT_EQ(graphics.config.exact, set.exact);

    // Nothing beyond the documented keys, so a misspelt key cannot hide
    // behind the default the reader would fall back to.
    EXPECT_EQ(keysOf(json), (std::set<std::string>{"data_prefix", "env", "factory_method", "preload_libs",
                                                   "raw_config", "test_id", "version"}));
    EXPECT_EQ(keysOf(json["env"]), std::set<std::string>{"graphics"});
    EXPECT_EQ(keysOf(json["env"]["graphics"]), (std::set<std::string>{"config", "fullscreen", "versions"}));
    // Only the count is checked: eight keys, as many as the eight config fields compared above.
    EXPECT_EQ(keysOf(json["env"]["graphics"]["config"]).size(), 8u);

    const qel::JsonValue& raw = descriptor.raw_config;
    const qel::JsonValue expected = expectedRawConfig(c);
    // raw_config must hold exactly the expected keys plus "id" and "scenefile". Those two differ
    // per file, so they are checked by type only.
    std::set<std::string> expectedKeys = keysOf(expected);
    expectedKeys.insert({"id", "scenefile"});
    EXPECT_EQ(keysOf(raw), expectedKeys);
    for (auto it = expected.beginObject(); it != expected.endObject(); ++it) {
        // On a mismatch the stream names the key and prints the value actually found.
        EXPECT_TRUE(raw[it->first] == it->second) << it->first << ": " << raw[it->first].toString(true);
    }
    EXPECT_TRUE(raw["id"].isNumber());
    // ASSERT stops the case here, so getRawString below never runs on a non-string scenefile.
    ASSERT_TRUE(raw["scenefile"].isString());
    // scenefile must be empty exactly when the engine is not a scene engine. For example, alu_test
    // must be empty and Engine2 must be non-empty.
    EXPECT_EQ(descriptor.getRawString("scenefile").empty(), kSceneEngines.count(c.engine) == 0);
}

// No CR anywhere and no line starting with a space. raw_config must appear after a newline and
// exactly one tab, that is, as a top-level key indented with a tab.
TEST_P(EmbeddedDescriptorTest, IsIndentedWithTabsAndLineFeeds) {
    const std::string text = embeddedText(descriptorName(GetParam().testId));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("\n "), std::string::npos);
    EXPECT_NE(text.find("\n\t\"raw_config\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(AllTests, EmbeddedDescriptorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DescriptorCase>& info) {
                             // The test id becomes the gtest case name. Every id in kCases uses
                             // only letters, digits and underscores, as gtest requires.
                             return info.param.testId;
                         });

// Compares the set of embedded names with the "config/" prefix against the table. An embedded
// descriptor without a row, or a row without a file, fails.
TEST(EmbeddedDescriptorsTest, TableHoldsADescriptorForEveryTestAndNoOther) {
    std::set<std::string> embedded;
    for (int i = 0; i < getEmbeddedResourceCount(); ++i) {
        const std::string name = getEmbeddedResourceName(i);
        // rfind at position 0 is a prefix test.
        if (name.rfind("config/", 0) == 0) {
            embedded.insert(name);
        }
    }
    std::set<std::string> expected;
    for (const DescriptorCase& c : kCases) {
        expected.insert(descriptorName(c.testId));
    }
    EXPECT_EQ(embedded, expected);
}

// The engine tells tests apart by raw id, and every variant of one scene
// must load the same scene file.
TEST(EmbeddedDescriptorsTest, RawIdsAreUniqueAndEachEngineHasOneSceneFile) {
    // Maps each raw id seen so far to the first test that used it.
    std::map<double, std::string> ids;
    std::map<std::string, std::string> scenes;
    for (const DescriptorCase& c : kCases) {
        tfw::Descriptor descriptor;
        descriptor.fromJson(parseJson(embeddedText(descriptorName(c.testId))));
        const double id = descriptor.getRawNumber("id");
        // emplace returns false for a repeated id. `ids[id]` then finds the existing entry, so the
        // message names the earlier test.
        EXPECT_TRUE(ids.emplace(id, c.testId).second) << c.testId << " repeats the id of " << ids[id];
        // The first descriptor of each engine records its scene file, and later ones must match
        // it. Non-scene engines all carry an empty name, so they match trivially.
        const auto scene = scenes.emplace(c.engine, descriptor.getRawString("scenefile"));
        EXPECT_EQ(scene.first->second, descriptor.getRawString("scenefile")) << c.testId;
    }
}

}  // namespace
