/*
 * Exercises LinuxRuntimeInfo against a fake sysfs tree: each test writes files under a temporary
 * directory with FixtureTree, passes that directory to the constructor as the root, and checks
 * what the getters return. The tables fix how the CPU count, CPU and GPU clocks, and battery
 * status, level and temperature are parsed. They also fix the sentinel each getter returns when a
 * file is missing or unreadable, and which readings are taken on every call versus chosen once at
 * construction. The free functions findGpuClockFile and readIntFromFile are checked directly as
 * well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "linuxruntimeinfo.h"

using tfw::LinuxRuntimeInfo;
using tfw::RuntimeInfo;

namespace {

namespace fs = std::filesystem;

// A throw-away root directory that stands in for "/" on a real machine.
class FixtureTree {
public:
    FixtureTree() {
        std::string pattern = (fs::temp_directory_path() / "tfw-root-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX of the pattern in place and returns null on
        // failure; root_ then stays empty and SetUp stops the test instead of letting it write
        // under the real file system root.
        root_ = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~FixtureTree() {
        // Removal errors are swallowed through the error_code overload so the destructor cannot
        // throw.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Copies are deleted because each copy's destructor would remove the same directory.
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    const std::string& root() const { return root_; }

    void write(const std::string& path, const std::string& content) const {
        // Plain string concatenation is needed here: path is absolute, and fs::path's operator/
        // with an absolute right side would discard root_ and aim at the real location.
        const fs::path file = root_ + path;
        fs::create_directories(file.parent_path());
        // The temporary stream truncates any earlier content and is flushed and closed at the end
        // of this statement, so the next getter call sees the new text.
        std::ofstream(file) << content;
    }
    void mkdir(const std::string& path) const { fs::create_directories(root_ + path); }

private:
    std::string root_;
};

const std::string cpuDir = "/sys/devices/system/cpu";
const std::string supplies = "/sys/class/power_supply";

class LinuxRuntimeInfoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(tree.root().empty()); }
    FixtureTree tree;
};

TEST_F(LinuxRuntimeInfoTest, CpuCountIsTheHighestPresentNumberPlusOne) {
    // Each case pairs the text of cpu/present with the expected count, which is the highest CPU
    // number plus one: "0-3,8-11" gives 12, and "11,0-3" also gives 12 though 11 is not last.
    // Empty text, text that starts with a newline and a plain word all give 0.
    const std::pair<const char*, int> cases[] = {
        {"0\n", 1}, {"0-7\n", 8},   {"0-3,8-11\n", 12}, {"11,0-3\n", 12},
        {"", 0},    {"\n0-7\n", 0}, {"none\n", 0},
    };
    for (const auto& c : cases) {
        tree.write(cpuDir + "/present", c.first);
        EXPECT_EQ(LinuxRuntimeInfo(tree.root()).getCpuCount(), c.second) << c.first;
    }
    // A root with no present file at all also yields 0.
    FixtureTree empty;
    EXPECT_EQ(LinuxRuntimeInfo(empty.root()).getCpuCount(), 0);
}

TEST_F(LinuxRuntimeInfoTest, CpuClocksKeepKilohertzExceptTheCurrentOne) {
    tree.write(cpuDir + "/cpu2/cpufreq/cpuinfo_min_freq", "400000\n");
    tree.write(cpuDir + "/cpu2/cpufreq/cpuinfo_max_freq", "3400000\n");
    tree.write(cpuDir + "/cpu2/cpufreq/scaling_cur_freq", "1800000\n");
    tree.write(cpuDir + "/cpu3/cpufreq/scaling_cur_freq", "garbage\n");
    tree.mkdir(cpuDir + "/cpu4");
    LinuxRuntimeInfo info(tree.root());
    EXPECT_EQ(info.getCpuMinFrequency(2), 400000.0);
    EXPECT_EQ(info.getCpuMaxFrequency(2), 3400000.0);
    // Minimum and maximum stay in kilohertz, while the current clock comes back divided by 1000,
    // so 1800000 becomes 1800. The unreadable cpu3 value gives -0.001, which matches the -1
    // failure value put through that same division.
    EXPECT_EQ(info.getCpuCurrentFrequency(2), 1800.0);
    EXPECT_EQ(info.getCpuCurrentFrequency(3), -0.001);
    // cpu4 exists but has no cpufreq directory, so every reading takes its failure value; a
    // negative CPU index is expected to fail the same way.
    EXPECT_EQ(info.getCpuMinFrequency(4), -1.0);
    EXPECT_EQ(info.getCpuMaxFrequency(4), -1.0);
    EXPECT_EQ(info.getCpuCurrentFrequency(4), -0.001);
    EXPECT_EQ(info.getCpuMaxFrequency(-1), -1.0);

    // Readings are taken afresh on every call.
    tree.write(cpuDir + "/cpu2/cpufreq/scaling_cur_freq", "2400000\n");
    EXPECT_EQ(info.getCpuCurrentFrequency(2), 2400.0);
}

TEST_F(LinuxRuntimeInfoTest, BatteryNamedBattery) {
    // Matching is exact: lowercase "charging" and empty text both map to Unknown.
    const std::pair<const char*, int> statuses[] = {
        {"Charging\n", RuntimeInfo::Charging},
        {"Discharging\n", RuntimeInfo::Discharging},
        {"Not charging\n", RuntimeInfo::NotCharging},
        {"Full\n", RuntimeInfo::Full},
        {"Unknown\n", RuntimeInfo::Unknown},
        {"charging\n", RuntimeInfo::Unknown},
        {"", RuntimeInfo::Unknown},
    };
    // One object serves every case, so the status file must be read on each call rather than
    // cached.
    LinuxRuntimeInfo info(tree.root());
    for (const auto& c : statuses) {
        tree.write(supplies + "/battery/status", c.first);
        EXPECT_EQ(info.getBatteryStatus(), c.second) << c.first;
    }
    tree.write(supplies + "/battery/capacity", "87\n");
    tree.write(supplies + "/battery/temp", "315\n");
    EXPECT_EQ(info.getBatteryLevel(), 87.0);
    // The temp file holds tenths of a degree, so 315 reads as 31.5.
    EXPECT_EQ(info.getBatteryTemperature(), 31.5);
}

TEST_F(LinuxRuntimeInfoTest, LaptopBatteryIsFoundByItsType) {
    // AC is of type Mains and is not taken as the battery; BAT0 and BAT1 are both of type Battery,
    // and the expectations below require BAT0's values.
    tree.write(supplies + "/AC/type", "Mains\n");
    tree.write(supplies + "/AC/status", "Charging\n");
    tree.write(supplies + "/BAT1/type", "Battery\n");
    tree.write(supplies + "/BAT1/status", "Charging\n");
    tree.write(supplies + "/BAT0/type", "Battery\n");
    tree.write(supplies + "/BAT0/status", "Discharging\n");
    tree.write(supplies + "/BAT0/capacity", "42\n");
    tree.write(supplies + "/BAT0/temp", "298\n");
    LinuxRuntimeInfo info(tree.root());
    EXPECT_EQ(info.getBatteryStatus(), RuntimeInfo::Discharging);
    EXPECT_EQ(info.getBatteryLevel(), 42.0);
    EXPECT_EQ(info.getBatteryTemperature(), 29.8);

    // An entry named "battery" wins over the others.
    tree.write(supplies + "/battery/status", "Full\n");
    EXPECT_EQ(info.getBatteryStatus(), RuntimeInfo::Full);
}

TEST_F(LinuxRuntimeInfoTest, NoBatteryGivesSentinels) {
    tree.write(supplies + "/AC/type", "Mains\n");
    tree.write(supplies + "/AC/status", "Charging\n");
    LinuxRuntimeInfo info(tree.root());
    EXPECT_EQ(info.getBatteryStatus(), RuntimeInfo::Unknown);
    EXPECT_EQ(info.getBatteryLevel(), -1.0);
    // The temperature sentinel -0.1 matches the -1 failure value put through the same tenths
    // division.
    EXPECT_EQ(info.getBatteryTemperature(), -0.1);

    // A root with no power_supply directory at all gives the same sentinels.
    FixtureTree bare;
    LinuxRuntimeInfo bareInfo(bare.root());
    EXPECT_EQ(bareInfo.getBatteryStatus(), RuntimeInfo::Unknown);
    EXPECT_EQ(bareInfo.getBatteryLevel(), -1.0);
}

TEST_F(LinuxRuntimeInfoTest, GpuClockFilesAndTheirUnits) {
    struct Case {
        const char* file;
        const char* content;
        double expected;
    };
    // Each case gets its own tree, so exactly one candidate clock file exists. mali_gpu_clk and
    // sgx_gpu_clk are read as they stand, leading blanks allowed. The kgsl and galcore files hold
    // hertz and are divided by 1e6, so an unreadable one gives -0.000001. The mali0 clock file is
    // read either as the text form ending in Mhz or as a bare number, and empty text or a negative
    // value gives -1.
    const Case cases[] = {
        {"/sys/module/mali/parameters/mali_gpu_clk", "600\n", 600.0},
        {"/sys/module/pvrsrvkm/parameters/sgx_gpu_clk", "  400\n", 400.0},
        {"/sys/class/kgsl/kgsl-3d0/gpuclk", "450000000\n", 450.0},
        {"/sys/module/galcore/parameters/gpuClock", "500000000\n", 500.0},
        {"/sys/kernel/tegra_gpu/gpu_rate", "bad\n", -0.000001},
        {"/sys/class/misc/mali0/device/clock", "Current sclk_g3d[G3D_BLK] = 350Mhz\n", 350.0},
        {"/sys/class/misc/mali0/device/clock", "266\n", 266.0},
        {"/sys/class/misc/mali0/device/clock", "", -1.0},
        {"/sys/class/misc/mali0/device/clock", "Current sclk_g3d[G3D_BLK] = -5Mhz\n", -1.0},
    };
    for (const Case& c : cases) {
        FixtureTree gpu;
        gpu.write(c.file, c.content);
        EXPECT_EQ(LinuxRuntimeInfo(gpu.root()).getGpuFrequency(), c.expected) << c.file << ": " << c.content;
    }
}

TEST_F(LinuxRuntimeInfoTest, GpuClockFileIsChosenOnceAtConstruction) {
    // The clock file is looked up in the constructor; none exists yet, so this object keeps
    // reporting -1 even after a kgsl file appears.
    LinuxRuntimeInfo none(tree.root());
    EXPECT_EQ(tfw::findGpuClockFile(tree.root()), -1);
    tree.write("/sys/class/kgsl/kgsl-3d0/gpuclk", "450000000\n");
    EXPECT_EQ(none.getGpuFrequency(), -1.0);

    tree.write("/sys/class/misc/mali0/device/clock", "266\n");
    tree.write("/sys/module/mali/parameters/mali_gpu_clk", "600\n");
    // With both the mali parameter file and the mali0 clock file present, index 0, the parameter
    // file, is chosen.
    EXPECT_EQ(tfw::findGpuClockFile(tree.root()), 0);
    LinuxRuntimeInfo mali(tree.root());
    EXPECT_EQ(mali.getGpuFrequency(), 600.0);
    fs::remove(tree.root() + "/sys/module/mali/parameters/mali_gpu_clk");
    // The chosen file is not searched for again, so once it is deleted the reading falls to -1
    // rather than moving on to the mali0 clock file.
    EXPECT_EQ(mali.getGpuFrequency(), -1.0);
}

TEST_F(LinuxRuntimeInfoTest, ReadIntFromFileReadsLikePercentD) {
    // Leading blanks and a sign are accepted and trailing text is ignored. Text with no leading
    // digit, or empty text, gives -1, and the oversized value is expected back as 2147483647.
    const std::pair<const char*, int> cases[] = {
        {"42", 42}, {"  -7 rest", -7}, {"+3\n", 3}, {"x1", -1}, {"", -1}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        tree.write("/value", c.first);
        EXPECT_EQ(tfw::readIntFromFile((tree.root() + "/value").c_str()), c.second) << c.first;
    }
    // A missing file gives -1 as well.
    EXPECT_EQ(tfw::readIntFromFile((tree.root() + "/missing").c_str()), -1);
}

}  // namespace
