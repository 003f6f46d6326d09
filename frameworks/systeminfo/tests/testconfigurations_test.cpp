// Test configurations: the text helpers, the status rules, the combinations
// of one platform's devices, the graphics configuration, and the OpenCL
// configurations of this machine's CPU device. The combinations are fed
// candidates directly, since no driver at hand shows an APU or a mixed
// platform; the device handles are only carried, never queried.

#include "testconfigurations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "clinfocollector.h"
#include "gateway/configurationchecks.h"

namespace sysinf {
namespace {

using gatewaytest::describe;
using Lines = std::vector<std::string>;

// Each case holds an input, its trim by the blank set and its collapse to single spaces. Trimming
// only strips the two ends, so the inner double space and space-tab-space of the first case stay.
// Collapsing also drops runs at either end instead of turning them into spaces, so a text of only
// CR and LF collapses to nothing rather than to one space.
TEST(TestConfigurationText, TrimsAndCollapsesRunsOfTheGivenCharacters) {
    struct Case {
        std::string text;
        std::string trimmed;
        std::string collapsed;
    };
    const Case cases[] = {
        {"  \tRadiant  6600 \t XT ", "Radiant  6600 \t XT", "Radiant 6600 XT"},
        {"a\tb", "a\tb", "a b"},
        {"\r\n", "", ""},
        {"", "", ""},
        {"one", "one", "one"},
        {" a \n\n b\r\nc ", "a \n\n b\r\nc", "a b c"},
    };
    // Space, tab, carriage return and line feed; the same set serves as the trim set and as the
    // characters whose runs collapse.
    const std::string blanks = " \t\r\n";
    for (const Case& c : cases) {
        // The input is streamed after each check so a failure names the case it came from.
        EXPECT_EQ(c.trimmed, trimChars(c.text, blanks)) << c.text;
        EXPECT_EQ(c.collapsed, collapseChars(c.text, " ", blanks)) << c.text;
    }
    // The search goes on after the replacement, so one made of the collapsed
    // characters is inserted once per run and never collapsed again.
    EXPECT_EQ("a  b  c", collapseChars("a\t\tb\tc", "  ", " \t"));
    // Runs at the ends are dropped even with a non-blank replacement: the leading and trailing
    // dash vanish, while the inner " - " and "-" each become "--".
    EXPECT_EQ("a--b--c", collapseChars("-a - b-c-", "--", " -"));
    // An empty replacement deletes every run, inner ones included.
    EXPECT_EQ("abc", collapseChars(" a b  c ", "", " "));
}

// The cases pin the order of the rules. A GenuineIntel vendor is marked STATUS_INTEL_ON_AMD, and
// the OpenCL 1.0 and 1.1 marks then replace that mark. The mark survives only where the 1.1 rule
// spares the vendor, as in the "nvidia GenuineIntel" case. An AMD vendor with an AMD-APP version
// stays enabled.
TEST(TestConfigurationStatus, LaterRulesOverwriteEarlierOnes) {
    struct Case {
        const char* vendor;
        const char* version;
        bool enabled;
        const char* status;
    };
    const Case cases[] = {
        {"Advanced Micro Devices, Inc.", "OpenCL 1.2 AMD-APP (1800.11)", true, ""},
        {"GenuineIntel", "OpenCL 1.2 AMD-APP (1800.11)", false, "STATUS_INTEL_ON_AMD"},
        // Case-sensitive: only the exact CPUID text names the CPU maker.
        {"genuineintel", "OpenCL 1.2", true, ""},
        {"Fake Vendor", "OpenCL 1.0 Fake", false, "STATUS_OCL10"},
        {"GenuineIntel", "OpenCL 1.0 Fake", false, "STATUS_OCL10"},
        {"Fake Vendor", "OpenCL 1.1 Fake", false, "STATUS_OCL_OLDDRIVER"},
        {"GenuineIntel", "OpenCL 1.1", false, "STATUS_OCL_OLDDRIVER"},
        // The old-driver rule spares that vendor in any letter case.
        {"NVIDIA Corporation", "OpenCL 1.1 CUDA", true, ""},
        {"nVidia", "OpenCL 1.1 CUDA", true, ""},
        {"nvidia GenuineIntel", "OpenCL 1.1", false, "STATUS_INTEL_ON_AMD"},
        {"", "", true, ""},
    };
    for (const Case& c : cases) {
        // A fresh candidate per case, so no status or enabled flag from an earlier case can leak
        // into the next.
        CLConfigurationCandidate candidate;
        candidate.vendor = c.vendor;
        // Only the vendor is set on the candidate; the version text is handed to the rules
        // separately.
        applyCLStatusRules(candidate, c.version);
        EXPECT_EQ(c.enabled, candidate.enabled) << c.vendor << " / " << c.version;
        EXPECT_EQ(c.status, candidate.status) << c.vendor << " / " << c.version;
    }
}

// Stand-in handles: the combinations only carry them.
cl_device_id handle(int n) {
    // Goes through intptr_t so summary can cast the handle back and print the same small number.
    return reinterpret_cast<cl_device_id>(static_cast<intptr_t>(n));
}

// Builds a platform member: vendor "Vendor" plus the device number, version 1.clMinor, one device
// handle numbered like the vendor, and enabled exactly when no status is given.
CLConfigurationCandidate candidate(int device, const std::string& name, const std::string& kind, int clMinor,
                                   bool hostMemory, const std::string& status = "") {
    CLConfigurationCandidate c;
    c.name = name;
    c.vendor = "Vendor" + std::to_string(device);
    c.kind = kind;
    c.api.major = 1;
    c.api.minor = clMinor;
    // One handle per member, so a combination's device column lists its members' numbers in order.
    c.deviceIds = {handle(device)};
    c.hostUnifiedMemory = hostMemory;
    c.enabled = status.empty();
    c.status = status;
    return c;
}

// name | kind | enabled | status | CL version | devices | single context
std::string summary(const CLConfigurationCandidate& c) {
    // Handles are joined without separators, so members 1, 3 and 6 print as "136"; this reads
    // unambiguously only while numbers stay below 10.
    std::string devices;
    for (cl_device_id id : c.deviceIds) {
        devices += std::to_string(reinterpret_cast<intptr_t>(id));
    }
    return c.name + " | " + c.kind + " | " + (c.enabled ? "on" : "off") + " | " + c.status + " | " +
           std::to_string(c.api.major) + "." + std::to_string(c.api.minor) + " | " + devices + " | " +
           (c.singleContext ? "single" : "shared");
}

Lines summaries(const std::vector<CLConfigurationCandidate>& list) {
    Lines lines;
    for (const CLConfigurationCandidate& c : list) {
        lines.push_back(summary(c));
    }
    return lines;
}

// The summary lines of the two lists that addPlatformCandidates fills.
struct PlatformResult {
    Lines singles;
    Lines combinations;
};

// Fresh output lists per call, so each result holds only what this one platform produced.
PlatformResult addPlatform(const std::vector<CLConfigurationCandidate>& platform) {
    std::vector<CLConfigurationCandidate> singles;
    std::vector<CLConfigurationCandidate> combinations;
    addPlatformCandidates(platform, singles, combinations);
    return {summaries(singles), summaries(combinations)};
}

TEST(TestConfigurationCombinations, IdenticalDevicesMakeOneCombinationPerName) {
    // Three Radiant, two Apex and one Other. Other, with one member, gets no combination. Radiant
    // takes version 1.2 from member 1 although member 3 has 1.1.
    const PlatformResult result = addPlatform({
        candidate(1, "Radiant", "dGPU", 2, false),
        candidate(2, "Other", "dGPU", 1, false),
        candidate(3, "Radiant", "dGPU", 1, false),
        candidate(4, "Apex", "ACC", 2, false),
        candidate(5, "Apex", "ACC", 0, false),
        candidate(6, "Radiant", "dGPU", 2, false),
    });
    // Every member is kept alone, in input order, with its vendor prefixed to the name and a
    // single context.
    EXPECT_EQ((Lines{
                  "Vendor1: Radiant | dGPU | on |  | 1.2 | 1 | single",
                  "Vendor2: Other | dGPU | on |  | 1.1 | 2 | single",
                  "Vendor3: Radiant | dGPU | on |  | 1.1 | 3 | single",
                  "Vendor4: Apex | ACC | on |  | 1.2 | 4 | single",
                  "Vendor5: Apex | ACC | on |  | 1.0 | 5 | single",
                  "Vendor6: Radiant | dGPU | on |  | 1.2 | 6 | single",
              }),
              result.singles);
    // In name order; the first member gives the vendor and the version.
    EXPECT_EQ((Lines{
                  "Vendor4: Apex (x2) | mGPU | on |  | 1.2 | 45 | shared",
                  "Vendor1: Radiant (x3) | mGPU | on |  | 1.2 | 136 | shared",
              }),
              result.combinations);
}

// Host-memory members are joined with " + " under kind CPU-iGPU. The first case shows the version
// also comes from the last member: 1.1 from the CPU, not 1.2 from the GPU.
TEST(TestConfigurationCombinations, HostMemoryDevicesJoinUnderTheLastMembersVendor) {
    // An APU platform: the GPU and the CPU share memory with the host.
    EXPECT_EQ((Lines{"Vendor2: GPU + CPU | CPU-iGPU | on |  | 1.1 | 12 | shared"}),
              addPlatform({candidate(1, "GPU", "iGPU", 2, true), candidate(2, "CPU", "CPU", 1, true)})
                  .combinations);
    // A discrete GPU first adds nothing to the joined names.
    EXPECT_EQ((Lines{"Vendor3: A + B | CPU-iGPU | on |  | 1.2 | 23 | shared"}),
              addPlatform({candidate(1, "D", "dGPU", 1, false), candidate(2, "A", "iGPU", 2, true),
                           candidate(3, "B", "CPU", 2, true)})
                  .combinations);
    // One host-memory device alone makes no combination.
    EXPECT_EQ(
        Lines{},
        addPlatform({candidate(1, "D", "dGPU", 1, false), candidate(2, "A", "iGPU", 2, true)}).combinations);
}

TEST(TestConfigurationCombinations, DisabledMembersPassTheirReasonOn) {
    // The identical-devices combination still takes Vendor1, its first member's vendor, while the
    // reason comes from member 3.
    const std::string intel = "STATUS_INTEL_ON_AMD";
    // Identical devices: any disabled member disables, the last reason stays.
    EXPECT_EQ((Lines{"Vendor1: X (x3) | mGPU | off | STATUS_OCL10 | 1.2 | 123 | shared"}),
              addPlatform({candidate(1, "X", "dGPU", 2, false, intel), candidate(2, "X", "dGPU", 2, false),
                           candidate(3, "X", "dGPU", 2, false, "STATUS_OCL10")})
                  .combinations);
    // Host memory: the last member decides, an earlier reason stays behind.
    EXPECT_EQ((Lines{"Vendor2: G + C | CPU-iGPU | on | STATUS_INTEL_ON_AMD | 1.2 | 12 | shared"}),
              addPlatform({candidate(1, "G", "iGPU", 2, true, intel), candidate(2, "C", "CPU", 2, true)})
                  .combinations);
    // Swapping which member carries the reason flips the result: now the last member is disabled,
    // so the combination is off with that member's reason.
    EXPECT_EQ((Lines{"Vendor2: G + C | CPU-iGPU | off | STATUS_INTEL_ON_AMD | 1.2 | 12 | shared"}),
              addPlatform({candidate(1, "G", "iGPU", 2, true), candidate(2, "C", "CPU", 2, true, intel)})
                  .combinations);
}

// Two host-memory devices with one name qualify for both kinds. The identical-name combination
// under the first vendor comes first, then the host-memory one under the last vendor. Its kind
// stays CPU-iGPU although neither member is an iGPU.
TEST(TestConfigurationCombinations, IdenticalDevicesComeBeforeTheHostMemoryOne) {
    const PlatformResult result =
        addPlatform({candidate(1, "Same", "CPU", 2, true), candidate(2, "Same", "CPU", 2, true)});
    EXPECT_EQ((Lines{"Vendor1: Same | CPU | on |  | 1.2 | 1 | single",
                     "Vendor2: Same | CPU | on |  | 1.2 | 2 | single"}),
              result.singles);
    EXPECT_EQ((Lines{"Vendor1: Same (x2) | mGPU | on |  | 1.2 | 12 | shared",
                     "Vendor2: Same + Same | CPU-iGPU | on |  | 1.2 | 12 | shared"}),
              result.combinations);
}

TEST(TestConfigurationCombinations, ASingleDeviceIsNeverCombined) {
    // A lone host-memory iGPU still yields only its single entry.
    const PlatformResult result = addPlatform({candidate(1, "Only", "iGPU", 2, true)});
    EXPECT_EQ((Lines{"Vendor1: Only | iGPU | on |  | 1.2 | 1 | single"}), result.singles);
    EXPECT_EQ(Lines{}, result.combinations);
}

TEST(TestConfigurationCandidate, BecomesAConfigurationWithTheGraphicsApisAndFeatures) {
    // The graphics configuration supplies the graphics API and the battery feature that each
    // converted candidate receives.
    const Configuration gpu = buildGPUConfiguration(gatewaytest::graphicsMachine());
    // The name is passed with its vendor prefix already in place; the expected output shows
    // toConfiguration adds none.
    CLConfigurationCandidate single = candidate(1, "Vendor1: Radiant", "dGPU", 2, false);
    // Expected text: the candidate's name and kind, enabled, the graphics API followed by OpenCL
    // 1.2, and the features battery then single_context.
    EXPECT_EQ(std::string("Vendor1: Radiant | dGPU | enabled |  | ") + gatewaytest::graphicsApi() +
                  " [OpenCL 1.2] | battery single_context",
              describe(toConfiguration(single, gpu)));

    CLConfigurationCandidate combination =
        candidate(2, "Vendor2: A + B", "CPU-iGPU", 1, true, "STATUS_OCL10");
    // Clearing singleContext drops the single_context feature, and the status STATUS_OCL10 makes
    // the configuration disabled with that error.
    combination.singleContext = false;
    EXPECT_EQ(std::string("Vendor2: A + B | CPU-iGPU | disabled | STATUS_OCL10 | ") +
                  gatewaytest::graphicsApi() + " [OpenCL 1.1] | battery",
              describe(toConfiguration(combination, gpu)));
    // Without a battery the features are the single-context mark alone.
    EXPECT_EQ((std::vector<std::string>{"single_context"}),
              toConfiguration(single, buildGPUConfiguration(SystemInfo())).getFeatures());
}

TEST(TestConfigurationGraphics, EachPresentSectionAddsAnApiAndTheLastNamesIt) {
    SystemInfo none;
    // With no section present, the name, API list and features are all empty; only the type GPU
    // and the enabled state remain.
    EXPECT_EQ(" | GPU | enabled |  | |", describe(buildGPUConfiguration(none)));

    SystemInfo gl = gatewaytest::graphicsMachine();
    EXPECT_EQ(std::string("Test Renderer | GPU | enabled |  | ") + gatewaytest::graphicsApi() + " | battery",
              describe(buildGPUConfiguration(gl)));

    // CUDA names the configuration only when it has a device.
    SystemInfo cudaWithoutDevice = gl;
    // Removing the battery data removes the battery feature, as the trailing empty field shows.
    cudaWithoutDevice.battery.clear();
    // The flag alone adds CUDA 9.9 to the APIs but leaves the renderer as the name.
    cudaWithoutDevice.hasCuda = true;
    EXPECT_EQ(
        std::string("Test Renderer | GPU | enabled |  | ") + gatewaytest::graphicsApi() + " [CUDA 9.9] |",
        describe(buildGPUConfiguration(cudaWithoutDevice)));
    SystemInfo cuda = cudaWithoutDevice;
    cuda.cuda.devices.resize(2);
    cuda.cuda.devices[0].name = "Accel 3080";
    cuda.cuda.devices[1].name = "Accel 2080";
    // With devices present, the first device's name becomes the configuration name.
    EXPECT_EQ("Accel 3080", buildGPUConfiguration(cuda).getName());

    // APIs appear in the order OpenGL ES, OpenGL, Metal, and the Metal device, present last, names
    // the configuration; Metal reports 1.0 with no version fields set here.
    SystemInfo all;
    all.hasGles = true;
    all.gles.renderer = "ES renderer";
    all.gles.majorVersion = 3;
    all.gles.minorVersion = 1;
    all.hasGl = true;
    all.gl.renderer = "GL renderer";
    all.gl.majorVersion = 4;
    all.gl.minorVersion = 6;
    all.hasMetal = true;
    all.metal.deviceName = "Metal device";
    EXPECT_EQ("Metal device | GPU | enabled |  | [OpenGL ES 3.1] [OpenGL 4.6] [Metal 1.0] |",
              describe(buildGPUConfiguration(all)));
    // Sections without their flag are not looked at.
    all.hasMetal = false;
    all.hasGl = false;
    // With only ES left, its renderer names the configuration.
    EXPECT_EQ("ES renderer | GPU | enabled |  | [OpenGL ES 3.1] |", describe(buildGPUConfiguration(all)));
}

// The CPU device of this machine, through the system's OpenCL library.
TEST(TestConfigurationsOnThisMachine, OneConfigurationForTheCpuDevice) {
    // Runs the real OpenCL collection; the test stops at once when no OpenCL section was
    // collected.
    SystemInfo collected;
    collectCLInfo(collected);
    ASSERT_TRUE(collected.hasCl) << "needs the machine's OpenCL library with its CPU driver";
    const CLPlatformInfo* cpuPlatform = nullptr;
    size_t devices = 0;
    // Counts devices on every platform and keeps a pointer to the platform with this name; if
    // several share it, the last one wins.
    for (const CLPlatformInfo& platform : collected.cl.platforms) {
        devices += platform.devices.size();
        if (platform.name == "Portable Computing Language") {
            cpuPlatform = &platform;
        }
    }
    ASSERT_NE(nullptr, cpuPlatform);
    // The checks below assume exactly one device on that platform.
    ASSERT_EQ(1u, cpuPlatform->devices.size());
    const CLDeviceInfo& device = cpuPlatform->devices.front();

    // The configurations are built from the graphics machine record, not from collected; collected
    // only supplies the expected name and the device count.
    const std::vector<Configuration> configurations = buildCLConfigurations(gatewaytest::graphicsMachine());
    // With one platform there is exactly one configuration; with more, the count is only bounded
    // below by the number of devices.
    if (collected.cl.platforms.size() == 1) {
        EXPECT_EQ(1u, configurations.size()) << ::testing::PrintToString(describe(configurations));
    }
    EXPECT_GE(configurations.size(), devices);

    // Expected name: the squeezed vendor, a colon and a space, then the squeezed device name, the
    // same shape as the prefixed names in the combination tests.
    const std::string vendor = gatewaytest::squeezeBlanks(device.vendor);
    const std::string name = vendor + ": " + gatewaytest::squeezeBlanks(device.name);
    const Configuration* cpu = nullptr;
    // The last configuration with that name is the one checked.
    for (const Configuration& configuration : configurations) {
        if (configuration.getName() == name) {
            cpu = &configuration;
        }
    }
    ASSERT_NE(nullptr, cpu) << name << "\n" << ::testing::PrintToString(describe(configurations));
    EXPECT_EQ("CPU", cpu->getType());
    // The CPU maker decides: its driver is refused on the other maker's CPUs.
    const bool intel = vendor.find("GenuineIntel") != std::string::npos;
    EXPECT_EQ(!intel, cpu->isEnabled());
    EXPECT_EQ(intel ? "STATUS_INTEL_ON_AMD" : "", cpu->getError());
    // Expected APIs: OpenGL first, then OpenCL 3.0 with no extensions; the device's version text
    // is printed on failure for comparison.
    const std::vector<tfw::ApiDefinition> apis = cpu->getApiDefinitions();
    ASSERT_EQ(2u, apis.size());
    EXPECT_EQ(tfw::ApiDefinition::GL, apis[0].type);
    EXPECT_EQ(tfw::ApiDefinition::CL, apis[1].type);
    EXPECT_EQ(3, apis[1].major) << device.version;
    EXPECT_EQ(0, apis[1].minor) << device.version;
    EXPECT_TRUE(apis[1].extensions.empty());
    // Both features: battery from the graphics machine record and single_context for a lone
    // device.
    EXPECT_EQ((std::vector<std::string>{"battery", "single_context"}), cpu->getFeatures());
}

}  // namespace
}  // namespace sysinf
