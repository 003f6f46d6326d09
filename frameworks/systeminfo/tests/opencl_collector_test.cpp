// The OpenCL collector, one process per case: on the stand-in library for
// what the CPU device cannot show, and on the machine's own ICD loader with
// its CPU device for the rest. The CPU device reports the CPU's own vendor
// and name, so those are never pinned here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clinfocollector.h"
#include "fakes/proberun.h"
#include "log.h"
#include "logsinks.h"

namespace {

// The three lines the loader prints after loading the library; tests compare run.messages against
// them exactly, so any warning appears from index 3 on.
const char* const clewLines[] = {
    "[clew] OpenCL loaded from: libOpenCL.so",
    "[clew] Highest available: OpenCL 2.0",
    "[clew] Highest available GL extensions: 1.2",
};

// Runs a step in its own process with the "opencl/full" fakes directory on LD_LIBRARY_PATH and
// FAKE_OPENCL_SCENARIO naming the case the library plays; the step may carry a "cl-collect="
// suffix, as the Vega test uses.
probe::Run collectOnStandIn(const std::string& scenario, const std::string& step = "cl-collect") {
    return probe::run({step}, {{"LD_LIBRARY_PATH", probe::libraryPathWith(probe::fakesDir("opencl/full"))},
                               {"FAKE_OPENCL_SCENARIO", scenario}});
}

// Reads a collector list: the count stored under key, then the items under "key/0" up to
// "key/(count-1)".
std::vector<std::string> listOf(const probe::Run& run, const std::string& key) {
    std::vector<std::string> items;
    for (int i = 0; i < run.number(key); ++i) {
        items.push_back(run.value(key + "/" + std::to_string(i)));
    }
    return items;
}

TEST(OpenClCollector, NamesDeviceTypesAndKeepsDriverTextsAsReported) {
    const probe::Run run = collectOnStandIn("devices");
    ASSERT_EQ(0, run.exitCode);
    // An exact match on messages means this scenario logs no warning at all.
    EXPECT_EQ(std::vector<std::string>(std::begin(clewLines), std::end(clewLines)), run.messages);
    EXPECT_EQ("1", run.value("cl hasCl"));
    EXPECT_EQ("libOpenCL.so", run.value("cl driverPath"));
    ASSERT_EQ(1, run.number("cl platforms"));
    EXPECT_EQ("Fake Vendor", run.value("cl p0 vendor"));
    EXPECT_EQ("Fake Platform", run.value("cl p0 name"));
    EXPECT_EQ("OpenCL 2.0 Fake", run.value("cl p0 version"));
    EXPECT_EQ("FULL_PROFILE", run.value("cl p0 profile"));
    // "cl_khr_one  cl_khr_two ": runs of blanks separate, no empty words.
    EXPECT_EQ((std::vector<std::string>{"cl_khr_one", "cl_khr_two"}), listOf(run, "cl p0 extensions"));
    // Device 0 has a single type and full values, device 1 holds the odd texts and device 2
    // combines type bits.
    ASSERT_EQ(3, run.number("cl p0 devices"));

    // Terminating NULs go, trailing blanks stay.
    EXPECT_EQ("Fake GPU  ", run.value("cl p0d0 name"));
    EXPECT_EQ("CL_DEVICE_TYPE_GPU", run.value("cl p0d0 type"));
    EXPECT_EQ("7.1", run.value("cl p0d0 driverVersion"));
    EXPECT_EQ("OpenCL 2.0 Fake", run.value("cl p0d0 version"));
    EXPECT_EQ("OpenCL C 2.0 Fake", run.value("cl p0d0 openclCVersion"));
    EXPECT_EQ("FULL_PROFILE", run.value("cl p0d0 profile"));
    EXPECT_EQ("1024 512 64", run.value("cl p0d0 maxWorkItemSizes"));
    EXPECT_EQ("CL_READ_WRITE_CACHE", run.value("cl p0d0 string CL_DEVICE_GLOBAL_MEM_CACHE_TYPE"));
    EXPECT_EQ("CL_LOCAL", run.value("cl p0d0 string CL_DEVICE_LOCAL_MEM_TYPE"));
    EXPECT_EQ((std::vector<std::string>{"cl_khr_fp64", "cl_khr_gl_sharing"}),
              listOf(run, "cl p0d0 list CL_DEVICE_EXTENSIONS"));
    // 4-byte values land in the low half of a zeroed value; 8-byte values whole.
    EXPECT_EQ(38, run.number("cl p0d0 ulongs"));
    // 4098 fits in 4 bytes while 8589934592 is 2^33 and only fits an 8-byte value, so these checks
    // cover both widths.
    EXPECT_EQ("4098", run.value("cl p0d0 ulong CL_DEVICE_VENDOR_ID"));
    EXPECT_EQ("24", run.value("cl p0d0 ulong CL_DEVICE_MAX_COMPUTE_UNITS"));
    EXPECT_EQ("256", run.value("cl p0d0 ulong CL_DEVICE_MAX_WORK_GROUP_SIZE"));
    EXPECT_EQ("8589934592", run.value("cl p0d0 ulong CL_DEVICE_GLOBAL_MEM_SIZE"));
    // Nothing fills these two here.
    EXPECT_EQ("", run.value("cl p0d0 error"));
    EXPECT_EQ("0", run.value("cl p0d0 imageFormats"));

    // An inner NUL stays; a text sent without its terminator keeps its last
    // character; an unknown cache type reads as decimal.
    EXPECT_EQ(std::string("Acc\0el", 6), run.value("cl p0d1 name"));
    EXPECT_EQ("CL_DEVICE_TYPE_ACCELERATOR", run.value("cl p0d1 type"));
    EXPECT_EQ("2.0", run.value("cl p0d1 driverVersion"));
    EXPECT_EQ("7", run.value("cl p0d1 string CL_DEVICE_GLOBAL_MEM_CACHE_TYPE"));
    EXPECT_EQ("CL_GLOBAL", run.value("cl p0d1 string CL_DEVICE_LOCAL_MEM_TYPE"));
    // The list key holds the item count, so "0" means the accelerator has no extensions at all.
    EXPECT_EQ("0", run.value("cl p0d1 list CL_DEVICE_EXTENSIONS"));

    // GPU and DEFAULT together have no single name.
    EXPECT_EQ("Combined", run.value("cl p0d2 name"));
    // With no single name the type reads as its decimal bit mask.
    EXPECT_EQ("5", run.value("cl p0d2 type"));
}

TEST(OpenClCollector, OpenClOneZeroDeviceLacksTheNewerValues) {
    const probe::Run run = collectOnStandIn("cl10");
    ASSERT_EQ(0, run.exitCode);
    EXPECT_EQ("OpenCL 1.0 Fake", run.value("cl p0 version"));
    EXPECT_EQ("CL_DEVICE_TYPE_CPU", run.value("cl p0d0 type"));
    EXPECT_EQ("", run.value("cl p0d0 openclCVersion"));
    // Two fewer ulongs than the 38 of a newer device; the missing two are absent as keys, not
    // stored as zero, hence the count() checks.
    EXPECT_EQ(36, run.number("cl p0d0 ulongs"));
    EXPECT_EQ(0u, run.values.count("cl p0d0 ulong CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF"));
    EXPECT_EQ(0u, run.values.count("cl p0d0 ulong CL_DEVICE_HOST_UNIFIED_MEMORY"));
}

// A platform that refuses a text query is logged and kept with empty texts;
// the collection goes on with its devices and the other platforms.
TEST(OpenClCollector, RefusedPlatformTextIsAWarningNotTheEndOfStartUp) {
    const probe::Run run = collectOnStandIn("failing-platform");
    ASSERT_EQ(0, run.exitCode) << run.value("exception");
    // Three loader lines plus one warning for each refusing platform, #0 and #2; platform #1 logs
    // nothing.
    ASSERT_EQ(5u, run.messages.size());
    // find() returning 0 checks the prefix; the rest of the message shows #0 failing on the length
    // query and #2 on the query that fills the buffer.
    EXPECT_EQ(0u, run.messages[3].find("[WARN ]: OpenCL platform #0 texts unavailable: "));
    EXPECT_NE(std::string::npos,
              run.messages[3].find("CL_SUCCESS == clGetPlatformInfo(id, info, 0, NULL, &bufferLength)"));
    EXPECT_EQ(0u, run.messages[4].find("[WARN ]: OpenCL platform #2 texts unavailable: "));
    EXPECT_NE(std::string::npos,
              run.messages[4].find(
                  "CL_SUCCESS == clGetPlatformInfo(id, info, buffer.size(), buffer.data(), NULL)"));

    EXPECT_EQ("1", run.value("cl hasCl"));
    ASSERT_EQ(3, run.number("cl platforms"));
    // Both refusing platforms keep empty texts and an extension count of 0.
    for (const char* platform : {"cl p0", "cl p2"}) {
        for (const char* text : {" vendor", " name", " version", " profile"}) {
            EXPECT_EQ("", run.value(std::string(platform) + text)) << platform << text;
        }
        EXPECT_EQ("0", run.value(std::string(platform) + " extensions")) << platform;
    }
    EXPECT_EQ("Device A", run.value("cl p0d0 name"));
    EXPECT_EQ("Second", run.value("cl p1 name"));
    EXPECT_EQ("Device B", run.value("cl p1d0 name"));
    // The third platform's device query fails as well: no devices.
    EXPECT_EQ("0", run.value("cl p2 devices"));
}

TEST(OpenClCollector, OddPlatformTextsAndARefusingDevice) {
    const probe::Run run = collectOnStandIn("odd-texts");
    ASSERT_EQ(0, run.exitCode);
    // Only the loader lines: neither the odd texts nor the refusing device produce a warning.
    EXPECT_EQ(3u, run.messages.size());
    // Length 0; no terminator; cut at the first NUL; nothing but a NUL.
    EXPECT_EQ("", run.value("cl p0 vendor"));
    EXPECT_EQ("NoNul", run.value("cl p0 name"));
    EXPECT_EQ("OpenCL 1.2", run.value("cl p0 version"));
    EXPECT_EQ("0", run.value("cl p0 extensions"));

    ASSERT_EQ(1, run.number("cl p0 devices"));
    for (const char* text :
         {" name", " vendor", " type", " driverVersion", " profile", " version", " openclCVersion"}) {
        EXPECT_EQ("", run.value(std::string("cl p0d0") + text)) << text;
    }
    // A device that refuses every query still yields three zero work item sizes and no string or
    // ulong values.
    EXPECT_EQ("0 0 0", run.value("cl p0d0 maxWorkItemSizes"));
    EXPECT_EQ("0", run.value("cl p0d0 strings"));
    EXPECT_EQ("0", run.value("cl p0d0 ulongs"));
    // The extension list is there even when empty.
    EXPECT_EQ("0", run.value("cl p0d0 list CL_DEVICE_EXTENSIONS"));
}

TEST(OpenClCollector, PlatformCountErrorIsLoggedAndTheSectionStaysPresent) {
    const probe::Run run = collectOnStandIn("no-platform");
    ASSERT_EQ(0, run.exitCode);
    ASSERT_EQ(4u, run.messages.size());
    EXPECT_EQ("[WARN ]: clGetPlatformIDs returned -1001 (platform #: 0)", run.messages[3]);
    EXPECT_EQ("1", run.value("cl hasCl"));
    EXPECT_EQ("0", run.value("cl platforms"));
}

TEST(OpenClCollector, BuildBrandHoldingVegaSkipsTheLoader) {
    // "XVEGAX-3" holds "VEGA" in capitals, so the loader is never touched: no messages, hasCl 0
    // and no driver path.
    const probe::Run skipped = collectOnStandIn("devices", "cl-collect=XVEGAX-3");
    EXPECT_TRUE(skipped.messages.empty());
    EXPECT_EQ("0", skipped.value("cl hasCl"));
    EXPECT_EQ("", skipped.value("cl driverPath"));

    // The lower-case "vega" does not skip, so the match is case sensitive.
    const probe::Run lowerCase = collectOnStandIn("devices", "cl-collect=vega");
    EXPECT_EQ(3u, lowerCase.messages.size());
    EXPECT_EQ("1", lowerCase.value("cl hasCl"));
}

TEST(OpenClCollector, NoUsableLibraryLeavesTheSectionAbsent) {
    const probe::Run run = probe::run(
        {"cl-collect"}, {{"LD_LIBRARY_PATH", probe::libraryPathWith(probe::fakesDir("opencl/none"))}});
    ASSERT_EQ(0, run.exitCode);
    EXPECT_EQ(std::vector<std::string>{"[clew] Could not load OpenCL"}, run.messages);
    EXPECT_EQ("0", run.value("cl hasCl"));
    EXPECT_EQ("", run.value("cl driverPath"));
    EXPECT_EQ("0", run.value("cl platforms"));
}

// Nothing registers the callback; it only has to log what OpenCL reports.
TEST(OpenClErrorCallback, LogsTheReportAtErrorLevel) {
    qel::LogSinkString sink;
    qel::log::Logger logger;
    logger.addSink(&sink);
    // The local logger is installed only for the call and cleared before it goes out of scope at
    // the end of the test.
    qel::log::setLogger(&logger);
    sysinf::openCLErrorCallback("out of resources", nullptr, 0, nullptr);
    qel::log::setLogger(nullptr);
    // The sink receives the report behind the "[ERROR]: " level prefix and a fixed lead text,
    // ended by a newline.
    EXPECT_EQ("[ERROR]: OpenCL error callback: out of resources\n", sink.text());
}

// The CPU device of the machine's own OpenCL, found by its platform name so
// that other installed platforms do not matter.
int cpuPlatform(const probe::Run& run) {
    // Returns the index of the first platform with that name, or -1 when there is none; callers
    // assert the index is not negative.
    for (int i = 0; i < run.number("cl platforms"); ++i) {
        if (run.value("cl p" + std::to_string(i) + " name") == "Portable Computing Language") {
            return i;
        }
    }
    return -1;
}

TEST(OpenClCollectorOnThisMachine, CpuDeviceAnswersEveryQuery) {
    // Runs on the machine's installed OpenCL with no environment overrides.
    const probe::Run run = probe::run({"cl-collect"});
    ASSERT_EQ(0, run.exitCode);
    EXPECT_EQ("1", run.value("cl hasCl"));
    // The first loader message must name the same path the collector stores as driverPath.
    EXPECT_EQ(run.messages[0], "[clew] OpenCL loaded from: " + run.value("cl driverPath"));
    const int p = cpuPlatform(run);
    ASSERT_GE(p, 0);
    const std::string platform = "cl p" + std::to_string(p);
    // find() returning 0 means the version text starts with "OpenCL 3.0 ".
    EXPECT_EQ(0u, run.value(platform + " version").find("OpenCL 3.0 "));
    EXPECT_EQ("FULL_PROFILE", run.value(platform + " profile"));
    EXPECT_GT(run.number(platform + " extensions"), 0);
    ASSERT_EQ(1, run.number(platform + " devices"));

    const std::string device = platform + "d0";
    EXPECT_FALSE(run.value(device + " name").empty());
    EXPECT_EQ("CL_DEVICE_TYPE_CPU", run.value(device + " type"));
    EXPECT_EQ(0u, run.value(device + " version").find("OpenCL 3.0 "));
    EXPECT_EQ(0u, run.value(device + " openclCVersion").find("OpenCL C "));
    EXPECT_EQ("FULL_PROFILE", run.value(device + " profile"));
    // The full 38 ulongs as on the newer device of the library under "opencl/full", and two
    // strings, the global cache and local memory types.
    EXPECT_EQ(38, run.number(device + " ulongs"));
    EXPECT_EQ("3", run.value(device + " ulong CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS"));
    EXPECT_EQ("1", run.value(device + " ulong CL_DEVICE_AVAILABLE"));
    EXPECT_EQ(2, run.number(device + " strings"));
    EXPECT_GT(run.number(device + " list CL_DEVICE_EXTENSIONS"), 0);
    // "0 0 0" is what a device refusing the query gives, so a real device must report other sizes.
    EXPECT_NE("0 0 0", run.value(device + " maxWorkItemSizes"));
}

TEST(OpenClCollectorOnThisMachine, TwoCpuDevicesWhenAskedFor) {
    // POCL_DEVICES asks the CPU platform for two pthread devices, and each must answer the full
    // set of ulongs.
    const probe::Run run = probe::run({"cl-collect"}, {{"POCL_DEVICES", "pthread pthread"}});
    ASSERT_EQ(0, run.exitCode);
    const int p = cpuPlatform(run);
    ASSERT_GE(p, 0);
    const std::string platform = "cl p" + std::to_string(p);
    ASSERT_EQ(2, run.number(platform + " devices"));
    for (const char* device : {"d0", "d1"}) {
        EXPECT_EQ("CL_DEVICE_TYPE_CPU", run.value(platform + device + " type")) << device;
        EXPECT_EQ(38, run.number(platform + device + " ulongs")) << device;
    }
}

TEST(OpenClCollectorOnThisMachine, NoVendorsMeansAPresentSectionWithoutPlatforms) {
    // OCL_ICD_VENDORS pointed at an empty directory leaves the loader with no vendors; the section
    // is still present, hasCl 1, with 0 platforms and the count warning as the last message.
    const probe::Run run =
        probe::run({"cl-collect"}, {{"OCL_ICD_VENDORS", probe::fakesDir("opencl-vendors-empty")}});
    ASSERT_EQ(0, run.exitCode);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ("[WARN ]: clGetPlatformIDs returned -1001 (platform #: 0)", run.messages.back());
    EXPECT_EQ("1", run.value("cl hasCl"));
    EXPECT_EQ("0", run.value("cl platforms"));
}

}  // namespace
