/*
 * Tests three groups of API preset functions: the preset API definitions, chooseTestListFile,
 * which picks a test-list file from a ServiceConfig and a probed SystemInfo, and
 * generateSyncFlags, which picks flag names by platform and API version. The helpers build each
 * input from just the fields these functions are shown to depend on. machine fills only the GL and
 * ES version and extension sections, and config fills only the product id and platform. Most tests
 * are tables of cases, and each case's label is streamed into its failure message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../frameworks/systeminfo/tests/glprobesupport.h"
#include "apipresets.h"

namespace {

using Strings = std::vector<std::string>;
using glprobetest::LogCapture;

// The exact extension lists that each preset must hold; the tier tests reuse them to build
// machines that meet a threshold fully or miss one named extension.
const Strings kGl42Extensions = {"GL_ARB_shader_storage_buffer_object", "GL_ARB_explicit_uniform_location",
                                 "GL_ARB_compute_shader"};
const Strings kGl33Extensions = {"GL_ARB_texture_storage", "GL_ARB_shading_language_420pack"};
const Strings kAepExtensions = {"KHR_texture_compression_astc_ldr",
                                "EXT_draw_buffers_indexed",
                                "EXT_tessellation_shader",
                                "EXT_texture_cube_map_array",
                                "EXT_geometry_shader",
                                "EXT_gpu_shader5",
                                "EXT_shader_io_blocks"};

// One probed API section: its version and the extension names reported for it.
struct Api {
    int major;
    int minor;
    Strings extensions;
};

// A machine without any probed API unless given: both sections at 0.0.
sysinf::SystemInfo machine(const Api& gl, const Api& es = {0, 0, {}}) {
    sysinf::SystemInfo info;
    info.gl.majorVersion = gl.major;
    info.gl.minorVersion = gl.minor;
    info.gl.extensions = gl.extensions;
    info.gles.majorVersion = es.major;
    info.gles.minorVersion = es.minor;
    info.gles.extensions = es.extensions;
    return info;
}

// Sets only the product id and platform; the default "linux" is one of the desktop platforms in
// the sync-flag tests.
ServiceConfig config(const std::string& benchmarkId, const std::string& platform = "linux") {
    ServiceConfig c;
    c.benchmarkId = benchmarkId;
    c.platform = platform;
    return c;
}

// The name must be in the list, because erase is handed whatever find returns; exactly one entry
// is removed.
Strings without(Strings list, const std::string& name) {
    list.erase(std::find(list.begin(), list.end(), name));
    return list;
}

// Each preset is checked for its API type, version and full extension list in order, so adding,
// dropping or reordering an extension fails here.
TEST(ApiPresets, HoldTheThresholdsOfBothChoices) {
    const tfw::ApiDefinition gl33 = gl33ApiDefinition();
    EXPECT_EQ(tfw::ApiDefinition::GL, gl33.type);
    EXPECT_EQ(3, gl33.major);
    EXPECT_EQ(3, gl33.minor);
    EXPECT_EQ(kGl33Extensions, gl33.extensions);
    const tfw::ApiDefinition gl42 = gl42ApiDefinition();
    EXPECT_EQ(tfw::ApiDefinition::GL, gl42.type);
    EXPECT_EQ(4, gl42.major);
    EXPECT_EQ(2, gl42.minor);
    EXPECT_EQ(kGl42Extensions, gl42.extensions);
    const tfw::ApiDefinition aep = es31AepApiDefinition();
    EXPECT_EQ(tfw::ApiDefinition::ES, aep.type);
    EXPECT_EQ(3, aep.major);
    EXPECT_EQ(1, aep.minor);
    EXPECT_EQ(kAepExtensions, aep.extensions);
}

// Traced from the cases: GL 4.1 with no extensions is below 4.2 and above 3.3, so it gets
// testlist_3.0.json. GL 4.2 missing one extension drops to the same file. An ES 3.1 section
// without the full AEP list still reaches testlist_3.1.json.
TEST(ChooseTestListFile, PicksTheListByTheProbedVersions) {
    struct Case {
        const char* what;
        sysinf::SystemInfo info;
        const char* file;
    };
    const std::vector<Case> cases = {
        // A higher version passes without its extensions being looked at.
        {"GL 4.5", machine({4, 5, {}}), "testlist_4.0.json"},
        {"GL 4.2 full", machine({4, 2, kGl42Extensions}), "testlist_4.0.json"},
        {"GL 4.2 without compute", machine({4, 2, without(kGl42Extensions, "GL_ARB_compute_shader")}),
         "testlist_3.0.json"},
        {"GL 3.3 full", machine({3, 3, kGl33Extensions}), "testlist_3.0.json"},
        {"GL 3.3 without 420pack", machine({3, 3, {"GL_ARB_texture_storage"}}), "testlist_2.0.json"},
        {"GL 3.2, no ES", machine({3, 2, kGl33Extensions}), "testlist_2.0.json"},
        {"GL 4.1", machine({4, 1, {}}), "testlist_3.0.json"},
        {"nothing probed", machine({0, 0, {}}), "testlist_2.0.json"},
        {"ES 3.1 with AEP", machine({3, 0, {}}, {3, 1, kAepExtensions}), "testlist_4.0.json"},
        {"ES 3.2", machine({3, 0, {}}, {3, 2, {}}), "testlist_4.0.json"},
        {"ES 3.1 without gpu_shader5",
         machine({2, 1, {}}, {3, 1, without(kAepExtensions, "EXT_gpu_shader5")}), "testlist_3.1.json"},
        // The 3.1 tier comes before the desktop 3.3 one.
        {"ES 3.1 and GL 3.3", machine({3, 3, kGl33Extensions}, {3, 1, {}}), "testlist_3.1.json"},
        {"ES 3.0", machine({2, 1, {}}, {3, 0, {}}), "testlist_3.0.json"},
        {"ES 2.0", machine({2, 1, {}}, {2, 0, {}}), "testlist_2.0.json"},
        // AEP extensions named with the desktop prefix do not count.
        {"ES 3.1 with GL_ names", machine({0, 0, {}}, {3, 1, {"GL_EXT_gpu_shader5"}}), "testlist_3.1.json"},
    };
    // Every case uses the vistrel_gl product, so only the probed sections differ between cases.
    for (const Case& c : cases) {
        EXPECT_EQ(c.file, chooseTestListFile(config("vistrel_gl"), c.info)) << c.what;
    }
}

TEST(ChooseTestListFile, OtherProductsAndTheCorporateEdition) {
    const sysinf::SystemInfo gl45 = machine({4, 5, {}});
    ServiceConfig corporate = config("vistrel_gl");
    corporate.corporate = true;
    EXPECT_EQ("testlist_corporate.json", chooseTestListFile(corporate, gl45));
    corporate.benchmarkId = "vistrel_metal";
    EXPECT_EQ("testlist_corporate.json", chooseTestListFile(corporate, gl45));
    EXPECT_EQ("testlist_3.1.json", chooseTestListFile(config("vistrel_metal"), gl45));
    EXPECT_EQ("benchmark_tests.json", chooseTestListFile(config("other"), gl45));
    EXPECT_EQ("benchmark_tests.json", chooseTestListFile(config(""), gl45));
}

TEST(GenerateSyncFlags, DesktopPlatformsByTheGlVersion) {
    const Strings gl43 = {"common_dxt1",   "common_etc1", "es31",     "es31_dxt1", "es31_aep",
                          "es31_aep_dxt5", "es3",         "es3_dxt1", "es3_dxt5"};
    const Strings gl30 = {"common_dxt1", "common_etc1", "es2", "es2_dxt1"};
    for (const char* platform : {"linux", "macosx", "windows"}) {
        EXPECT_EQ(gl43, generateSyncFlags(config("vistrel_gl", platform), machine({4, 3, {}}))) << platform;
        EXPECT_EQ(gl30, generateSyncFlags(config("vistrel_gl", platform), machine({3, 0, {}}))) << platform;
    }
    EXPECT_EQ((Strings{"common_dxt1", "common_etc1", "es3", "es3_dxt1", "es3_dxt5"}),
              generateSyncFlags(config("vistrel_gl"), machine({3, 3, kGl33Extensions})));
    // The ES section does not count on the desktop.
    EXPECT_EQ(gl30, generateSyncFlags(config("vistrel_gl"), machine({3, 0, {}}, {3, 2, {}})));
}

TEST(GenerateSyncFlags, MobilePlatformsByTheEsVersion) {
    EXPECT_EQ((Strings{"mobile", "common_pvrtc4", "common_etc1", "es31", "es31_etc2", "es3", "es3_etc2"}),
              generateSyncFlags(config("vistrel_gl", "apple"), machine({0, 0, {}}, {3, 1, {}})));
    EXPECT_EQ((Strings{"mobile", "common_pvrtc4", "common_etc1", "es2", "es2_pvrtc4"}),
              generateSyncFlags(config("vistrel_gl", "apple"), machine({4, 6, {}}, {2, 0, {}})));
    EXPECT_EQ(
        (Strings{"mobile", "common_etc1", "es31_aep", "es31_aep_astc", "es31", "es31_etc2", "es3",
                 "es3_etc2"}),
        generateSyncFlags(config("vistrel_gl", "android"), machine({0, 0, {}}, {3, 1, kAepExtensions})));
    EXPECT_EQ((Strings{"mobile", "common_etc1", "es3", "es3_etc2"}),
              generateSyncFlags(config("vistrel_gl", "android"), machine({0, 0, {}}, {3, 0, {}})));
}

// Platform names must match exactly: a capitalised name, an empty name and a trailing space each
// give an empty list. Each also writes one fatal line, and each capture is scoped to a single
// call.
TEST(GenerateSyncFlags, UnknownPlatformGivesNoneAndAFatalLine) {
    for (const char* platform : {"Linux", "", "linux "}) {
        LogCapture log;
        EXPECT_TRUE(generateSyncFlags(config("vistrel_gl", platform), machine({4, 6, {}})).empty())
            << platform;
        EXPECT_EQ("[FATAL]: Sync flags cannot be generated.\n", log.text()) << platform;
    }
    // A known platform writes nothing to the log.
    LogCapture log;
    generateSyncFlags(config("vistrel_gl"), machine({4, 6, {}}));
    EXPECT_EQ("", log.text());
}

}  // namespace
