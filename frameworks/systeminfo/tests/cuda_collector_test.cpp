// The CUDA collector on the stand-in driver, one process per case.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fakes/proberun.h"

namespace {

// The loader's messages for a successful load; the cases below expect exactly these lines.
const std::vector<std::string> loaderLines = {
    "[cudaw] CUDA library loaded from: libcuda.so",
    "[cudaw] Highest available function set: 7.0",
    "[cudaw] Highest available GL function set: 4.1",
};

// Runs the probe steps in a child process, with the library path pointing at the fake CUDA driver
// and FAKE_CUDA_SCENARIO choosing how it answers.
probe::Run collect(const std::string& scenario, const std::vector<std::string>& steps = {"cuda-collect"}) {
    return probe::run(steps, {{"LD_LIBRARY_PATH", probe::libraryPathWith(probe::fakesDir("cuda/full"))},
                              {"FAKE_CUDA_SCENARIO", scenario}});
}

struct Attribute {
    std::string name;
    int value;
};

std::vector<Attribute> attributesOf(const probe::Run& run, const std::string& device) {
    std::vector<Attribute> attributes;
    const std::string key = "cuda " + device + " attribute";
    // Entries are "<name> <value>" under "<key>/<i>", for i below the count; the value is parsed
    // from the character after the first blank, so "X 71" gives X and 71.
    for (int i = 0; i < run.number("cuda " + device + " attributes"); ++i) {
        const std::string entry = run.value(key + "/" + std::to_string(i));
        const size_t blank = entry.find(' ');
        attributes.push_back({entry.substr(0, blank), std::atoi(entry.c_str() + blank + 1)});
    }
    return attributes;
}

// The stand-in answers attribute * 10 + ordinal, so each entry shows which
// attribute value was asked for and on which device.
TEST(CudaCollector, TwoDevicesWithEveryAttributeInReportOrder) {
    // Collecting twice replaces the devices and loads only once.
    const probe::Run run = collect("two", {"cuda-collect", "cuda-collect"});
    ASSERT_EQ(0, run.exitCode);
    EXPECT_EQ(loaderLines, run.messages);
    EXPECT_EQ("1", run.value("cuda hasCuda"));
    EXPECT_EQ("7050", run.value("cuda driverVersion"));
    ASSERT_EQ(2, run.number("cuda devices"));

    for (int ordinal = 0; ordinal < 2; ++ordinal) {
        const std::string device = "d" + std::to_string(ordinal);
        SCOPED_TRACE(device);
        EXPECT_EQ("Fake CUDA Device " + std::to_string(ordinal), run.value("cuda " + device + " name"));
        EXPECT_EQ("7050", run.value("cuda " + device + " driverVersion"));
        // Only the "_v2" query reports the real size.
        EXPECT_EQ(std::to_string((ordinal + 1) * 4294967296ull),
                  run.value("cuda " + device + " totalMemory"));

        const std::vector<Attribute> attributes = attributesOf(run, device);
        ASSERT_EQ(90u, attributes.size());
        // Each entry brings the next value, or repeats an earlier one under
        // an alias name.
        std::vector<std::pair<std::string, int>> repeated;
        int highest = 0;
        for (const Attribute& attribute : attributes) {
            // The last digit is the device ordinal and the rest is the attribute code, so 81 is
            // code 8 on device 1.
            EXPECT_EQ(ordinal, attribute.value % 10) << attribute.name;
            const int code = attribute.value / 10;
            // A code no higher than the highest seen so far is an alias. A new code must be
            // exactly one above the highest, so the codes have no gaps.
            if (code <= highest) {
                repeated.emplace_back(attribute.name, code);
            } else {
                EXPECT_EQ(highest + 1, code) << attribute.name;
                highest = code;
            }
        }
        EXPECT_EQ((std::vector<std::pair<std::string, int>>{
                      {"CU_DEVICE_ATTRIBUTE_SHARED_MEMORY_PER_BLOCK", 8},
                      {"CU_DEVICE_ATTRIBUTE_REGISTERS_PER_BLOCK", 12},
                      {"CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_ARRAY_WIDTH", 27},
                      {"CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_ARRAY_HEIGHT", 28},
                      {"CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_ARRAY_NUMSLICES", 29}}),
                  repeated);
        // The first alias stands right after the name it repeats.
        EXPECT_EQ("CU_DEVICE_ATTRIBUTE_MAX_SHARED_MEMORY_PER_BLOCK", attributes[7].name);
        // Indexes 0 to 7 carry codes 1 to 8, so the alias at index 8 repeats code 8.
        EXPECT_EQ(attributes[7].value, attributes[8].value);
        EXPECT_EQ("CU_DEVICE_ATTRIBUTE_MAX_THREADS_PER_BLOCK", attributes.front().name);
        EXPECT_EQ("CU_DEVICE_ATTRIBUTE_COMPUTE_CAPABILITY_MAJOR", attributes[79].name);
        // All five aliases come before index 79, so it carries code 80 - 5 = 75.
        EXPECT_EQ(75, attributes[79].value / 10);
        EXPECT_EQ("CU_DEVICE_ATTRIBUTE_MULTI_GPU_BOARD_GROUP_ID", attributes.back().name);
        // 90 entries minus 5 aliases leave 85 distinct codes, ending at 85.
        EXPECT_EQ(85, attributes.back().value / 10);
    }
}

TEST(CudaCollector, RejectedAttributeIsLeftOut) {
    const probe::Run run = collect("reject-last");
    const std::vector<Attribute> attributes = attributesOf(run, "d0");
    // With the final attribute query rejected, the entry before it becomes the last.
    ASSERT_EQ(89u, attributes.size());
    EXPECT_EQ("CU_DEVICE_ATTRIBUTE_MULTI_GPU_BOARD", attributes.back().name);
}

TEST(CudaCollector, NameFillingTheWholeBufferIsCutAtItsEnd) {
    const probe::Run run = collect("long-name");
    // The fake fills the whole name buffer, and exactly 255 characters come back.
    EXPECT_EQ(std::string(255, 'N'), run.value("cuda d0 name"));
}

TEST(CudaCollector, SectionPresenceByDriverAnswer) {
    const struct {
        const char* scenario;
        const char* hasCuda;
        const char* driverVersion;
    } cases[] = {
        {"zero", "1", "7050"},
        {"negative-count", "1", "7050"},
        // The library stays loaded; the version is never asked for.
        {"init-fails", "0", "-1"},
    };
    // A zero or negative device count still marks the section present with the driver version;
    // only a failed init leaves it absent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        const probe::Run run = collect(c.scenario);
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(loaderLines, run.messages);
        EXPECT_EQ(c.hasCuda, run.value("cuda hasCuda"));
        EXPECT_EQ(c.driverVersion, run.value("cuda driverVersion"));
        EXPECT_EQ("0", run.value("cuda devices"));
        EXPECT_EQ("1", run.value("cuda loaded"));
    }
}

// Without a usable driver every collection tries again and the loader says
// so each time; the collector itself prints nothing.
TEST(CudaCollector, NoUsableLibraryLeavesTheSectionAbsent) {
    // The case needs the load to fail, which a driver installed at this path could prevent.
    if (access("/usr/lib/x86_64-linux-gnu/libcuda.so", F_OK) == 0) {
        GTEST_SKIP() << "a CUDA driver is installed";
    }
    const probe::Run run =
        probe::run({"cuda-collect", "cuda-collect"},
                   {{"LD_LIBRARY_PATH", probe::libraryPathWith(probe::fakesDir("cuda/nounmap"))}});
    ASSERT_EQ(0, run.exitCode);
    // Two collections produce two load failures, so a failed load is not remembered between
    // collections.
    EXPECT_EQ((std::vector<std::string>{"[cudaw] Could not load CUDA library",
                                        "[cudaw] Could not load CUDA library"}),
              run.messages);
    EXPECT_EQ("0", run.value("cuda hasCuda"));
    EXPECT_EQ("0", run.value("cuda devices"));
    EXPECT_EQ("0", run.value("cuda loaded"));
}

}  // namespace
