// What the OpenCL collector finds on this machine, held against the raw
// listing of the clinfo tool: every platform and device text, extension list
// and numeric value the collector keeps must read the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/proberun.h"

namespace {

using Values = std::map<std::string, std::string>;

// Parsed form of the raw clinfo listing; platforms and devices are later matched to the
// collector's "cl pN" and "cl pNdM" keys purely by position, so the order of the listing matters.
struct Listing {
    // One key-to-value map per platform, in listing order; a new map starts at each untagged
    // CL_PLATFORM_NAME line.
    std::vector<Values> platforms;
    // Devices by platform name, in listing order.
    std::map<std::string, std::vector<Values>> devices;
};

// Runs the command through the shell and returns all of its standard output; if popen fails the
// result is empty, which parses to a listing with no platforms.
std::string readCommand(const char* command) {
    std::string output;
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t n = 0;
    // Reads 4096-byte blocks until fread returns 0, at end of output or on a read error; appending
    // with the count n keeps any NUL bytes in the text.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

// "  KEY   value" for the platforms, "[SUFFIX/*]  CL_PLATFORM_NAME  name" to
// open a platform's devices, "[SUFFIX/N]  KEY  value" for device N.
Listing parseClinfoRaw(const std::string& text) {
    Listing listing;
    std::istringstream lines(text);
    std::string line;
    std::string platformName;
    while (std::getline(lines, line)) {
        std::string tag;
        size_t pos = 0;
        // A bracketed prefix such as "[SUFFIX/3]" yields tag "SUFFIX/3" and pos just past the ']';
        // a line that opens a bracket but never closes it is skipped.
        if (!line.empty() && line[0] == '[') {
            pos = line.find(']');
            if (pos == std::string::npos) {
                continue;
            }
            tag = line.substr(1, pos - 1);
            ++pos;
        }
        const size_t keyStart = line.find_first_not_of(' ', pos);
        // Only lines whose first word starts with "CL_" are kept, so blank lines and any other
        // text are dropped.
        if (keyStart == std::string::npos || line.compare(keyStart, 3, "CL_") != 0) {
            continue;
        }
        // The key ends at the next blank; with no blank the key runs to the end of the line and
        // the value is empty. For "  CL_PLATFORM_NAME   Fake  " the key is CL_PLATFORM_NAME and
        // the value "Fake  ", trailing blanks kept.
        const size_t keyEnd = line.find(' ', keyStart);
        const std::string key = line.substr(keyStart, keyEnd - keyStart);
        const size_t valueStart =
            keyEnd == std::string::npos ? std::string::npos : line.find_first_not_of(' ', keyEnd);
        const std::string value = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        // Untagged lines describe platforms. CL_PLATFORM_NAME must come first among a platform's
        // keys because it opens the map, and keys seen before any name are dropped.
        if (tag.empty()) {
            if (key == "CL_PLATFORM_NAME") {
                listing.platforms.emplace_back();
            }
            if (!listing.platforms.empty()) {
                listing.platforms.back()[key] = value;
            }
        } else if (tag.size() > 2 && tag.compare(tag.size() - 2, 2, "/*") == 0) {
            if (key == "CL_PLATFORM_NAME") {
                platformName = value;
            }
        } else {
            // The number after the last '/' is the device index, e.g. "SUFFIX/2" gives 2, and a
            // tag with no number gives 0. The vector grows to index + 1, so indices may arrive in
            // any order and gaps leave empty maps.
            const size_t index = std::strtoul(tag.substr(tag.rfind('/') + 1).c_str(), nullptr, 10);
            std::vector<Values>& devices = listing.devices[platformName];
            if (devices.size() <= index) {
                devices.resize(index + 1);
            }
            devices[index][key] = value;
        }
    }
    return listing;
}

// Splits on runs of whitespace, so leading, trailing and repeated blanks give no empty words, and
// empty text gives an empty vector.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) {
        result.push_back(word);
    }
    return result;
}

// The collector stores a list as a count under key and the items under "key/0" to "key/(count-1)";
// a count of 0 gives an empty vector, which equals words("").
std::vector<std::string> listOf(const probe::Run& run, const std::string& key) {
    std::vector<std::string> items;
    for (int i = 0; i < run.number(key); ++i) {
        items.push_back(run.value(key + "/" + std::to_string(i)));
    }
    return items;
}

// clinfo writes booleans as names and vendor ids in hexadecimal.
std::string clinfoNumber(const std::string& text) {
    if (text == "CL_TRUE") {
        return "1";
    }
    if (text == "CL_FALSE") {
        return "0";
    }
    // Base 0 makes strtoull read "0x1002" as 4098 and plain decimals as they are; text that holds
    // no number gives "0".
    return std::to_string(std::strtoull(text.c_str(), nullptr, 0));
}

// Device keys compared after clinfoNumber conversion; a key clinfo does not print is skipped, not
// failed.
const char* const numericKeys[] = {
    "CL_DEVICE_VENDOR_ID",
    "CL_DEVICE_MAX_COMPUTE_UNITS",
    "CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS",
    "CL_DEVICE_MAX_WORK_GROUP_SIZE",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_CHAR",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_SHORT",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_INT",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_LONG",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_FLOAT",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_DOUBLE",
    "CL_DEVICE_PREFERRED_VECTOR_WIDTH_HALF",
    "CL_DEVICE_MAX_CLOCK_FREQUENCY",
    "CL_DEVICE_ADDRESS_BITS",
    "CL_DEVICE_MAX_READ_IMAGE_ARGS",
    "CL_DEVICE_MAX_WRITE_IMAGE_ARGS",
    "CL_DEVICE_MAX_MEM_ALLOC_SIZE",
    "CL_DEVICE_IMAGE2D_MAX_WIDTH",
    "CL_DEVICE_IMAGE2D_MAX_HEIGHT",
    "CL_DEVICE_IMAGE3D_MAX_WIDTH",
    "CL_DEVICE_IMAGE3D_MAX_HEIGHT",
    "CL_DEVICE_IMAGE3D_MAX_DEPTH",
    "CL_DEVICE_IMAGE_SUPPORT",
    "CL_DEVICE_MAX_PARAMETER_SIZE",
    "CL_DEVICE_MAX_SAMPLERS",
    "CL_DEVICE_MEM_BASE_ADDR_ALIGN",
    "CL_DEVICE_MIN_DATA_TYPE_ALIGN_SIZE",
    "CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE",
    "CL_DEVICE_GLOBAL_MEM_CACHE_SIZE",
    "CL_DEVICE_GLOBAL_MEM_SIZE",
    "CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE",
    "CL_DEVICE_MAX_CONSTANT_ARGS",
    "CL_DEVICE_LOCAL_MEM_SIZE",
    "CL_DEVICE_ERROR_CORRECTION_SUPPORT",
    "CL_DEVICE_PROFILING_TIMER_RESOLUTION",
    "CL_DEVICE_ENDIAN_LITTLE",
    "CL_DEVICE_AVAILABLE",
    "CL_DEVICE_COMPILER_AVAILABLE",
    "CL_DEVICE_HOST_UNIFIED_MEMORY",
};

TEST(OpenClCollectorOnThisMachine, AgreesWithClinfo) {
    // command -v exits non-zero when clinfo is not on PATH, and the test is then skipped instead
    // of failing.
    if (std::system("command -v clinfo > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "clinfo is not installed";
    }
    // Standard error is discarded so that only the listing reaches the parser.
    const Listing listing = parseClinfoRaw(readCommand("clinfo --raw 2>/dev/null"));
    const probe::Run run = probe::run({"cl-collect"});
    ASSERT_EQ(0, run.exitCode);
    ASSERT_EQ("1", run.value("cl hasCl"));
    // Counts must agree before the loop compares platforms by index, and an empty listing fails
    // instead of passing with no checks.
    ASSERT_EQ(listing.platforms.size(), static_cast<size_t>(run.number("cl platforms")));
    ASSERT_FALSE(listing.platforms.empty());

    for (size_t p = 0; p < listing.platforms.size(); ++p) {
        const Values& platform = listing.platforms[p];
        const std::string key = "cl p" + std::to_string(p);
        SCOPED_TRACE(key);
        EXPECT_EQ(platform.at("CL_PLATFORM_NAME"), run.value(key + " name"));
        EXPECT_EQ(platform.at("CL_PLATFORM_VENDOR"), run.value(key + " vendor"));
        EXPECT_EQ(platform.at("CL_PLATFORM_VERSION"), run.value(key + " version"));
        EXPECT_EQ(platform.at("CL_PLATFORM_PROFILE"), run.value(key + " profile"));
        // Compared as word lists, so differences in spacing inside the extension text do not
        // count.
        EXPECT_EQ(words(platform.at("CL_PLATFORM_EXTENSIONS")), listOf(run, key + " extensions"));

        // A platform with no device lines is compared against an empty vector, so the collector
        // must then report 0 devices.
        const auto found = listing.devices.find(platform.at("CL_PLATFORM_NAME"));
        const std::vector<Values> none;
        const std::vector<Values>& devices = found == listing.devices.end() ? none : found->second;
        // ASSERT stops this test before the loop could read devices the collector does not have.
        ASSERT_EQ(devices.size(), static_cast<size_t>(run.number(key + " devices")));
        for (size_t d = 0; d < devices.size(); ++d) {
            const Values& device = devices[d];
            const std::string dkey = key + "d" + std::to_string(d);
            SCOPED_TRACE(dkey);
            // at() throws when clinfo did not list the key, and gtest reports the thrown exception
            // as a failure of the test.
            EXPECT_EQ(device.at("CL_DEVICE_NAME"), run.value(dkey + " name"));
            EXPECT_EQ(device.at("CL_DEVICE_VENDOR"), run.value(dkey + " vendor"));
            EXPECT_EQ(device.at("CL_DEVICE_VERSION"), run.value(dkey + " version"));
            EXPECT_EQ(device.at("CL_DRIVER_VERSION"), run.value(dkey + " driverVersion"));
            EXPECT_EQ(device.at("CL_DEVICE_OPENCL_C_VERSION"), run.value(dkey + " openclCVersion"));
            EXPECT_EQ(device.at("CL_DEVICE_PROFILE"), run.value(dkey + " profile"));
            // A combination of type bits has no single name in the collector.
            if (device.at("CL_DEVICE_TYPE").find('|') == std::string::npos) {
                EXPECT_EQ(device.at("CL_DEVICE_TYPE"), run.value(dkey + " type"));
            }
            EXPECT_EQ(device.at("CL_DEVICE_MAX_WORK_ITEM_SIZES"), run.value(dkey + " maxWorkItemSizes"));
            EXPECT_EQ(device.at("CL_DEVICE_GLOBAL_MEM_CACHE_TYPE"),
                      run.value(dkey + " string CL_DEVICE_GLOBAL_MEM_CACHE_TYPE"));
            EXPECT_EQ(device.at("CL_DEVICE_LOCAL_MEM_TYPE"),
                      run.value(dkey + " string CL_DEVICE_LOCAL_MEM_TYPE"));
            EXPECT_EQ(words(device.at("CL_DEVICE_EXTENSIONS")),
                      listOf(run, dkey + " list CL_DEVICE_EXTENSIONS"));
            for (const char* name : numericKeys) {
                const auto value = device.find(name);
                if (value != device.end()) {
                    // The key name is streamed into the failure message so a mismatch names the
                    // value that differed.
                    EXPECT_EQ(clinfoNumber(value->second), run.value(dkey + " ulong " + name)) << name;
                }
            }
        }
    }
}

}  // namespace
