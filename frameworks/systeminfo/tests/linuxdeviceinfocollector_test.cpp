/*
 * Tests LinuxDeviceInfoCollector against recorded machines, scratch file trees and the machine
 * running the tests. The collector takes a root directory for the files it reads and a
 * CommandRunner for its shell lines. FixtureShell runs the real command lines with the
 * machine-describing programs and files swapped for cat of recorded files, cannedRunner answers
 * exact lines, and failingRunner fails every line. The Collect tests check that collect moves each
 * section into a SystemInfo, resets sections and flags that have no source, and stops at the first
 * section that throws.
 */
#include "linuxdeviceinfocollector.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sysinf {
namespace {

// SYSTEMINFO_TESTS_DIR must end with a slash, since "fixtures" is appended without one.
std::string fixtureRoot(const std::string& machine) {
    return std::string(SYSTEMINFO_TESTS_DIR) + "fixtures/linux/" + machine;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Runs the collector's command lines for real, with the files they read and
// the programs that describe the machine replaced by the recorded machine's
// files, so the grep patterns meet the recorded texts.
class FixtureShell {
public:
    explicit FixtureShell(std::string root) : root_(std::move(root)) {}

    // The runner captures this, so the FixtureShell must outlive every collector given the runner.
    CommandRunner runner() {
        return [this](const std::string& command, std::string& output) {
            // The original line is kept before rewriting, so tests can check which commands the
            // collector sent.
            commands_.push_back(command);
            std::string line = command;
            // Only these five pieces are swapped; every other part of the line, such as the grep
            // pipelines, runs unchanged on this machine.
            replaceAll(line, "/bin/uname -sr", recorded("commands/uname-sr"));
            replaceAll(line, "/bin/uname -m", recorded("commands/uname-m"));
            replaceAll(line, "lspci -nn", recorded("commands/lspci-nn"));
            replaceAll(line, "cat /etc/os-release", recorded("etc/os-release"));
            replaceAll(line, "cat /proc/cpuinfo", recorded("proc/cpuinfo"));
            return runCommand(line, output);
        };
    }

    const std::vector<std::string>& commands() const { return commands_; }

private:
    std::string recorded(const std::string& file) const {
        // The quotes keep a root with spaces as one argument, and 2>/dev/null makes a missing
        // recorded file give empty output rather than error text.
        return "cat '" + root_ + "/" + file + "' 2>/dev/null";
    }

    std::string root_;
    std::vector<std::string> commands_;
};

// Gives recorded outputs for exact command lines and fails the others, as if
// they could not be started.
CommandRunner cannedRunner(std::vector<std::pair<std::string, std::string>> outputs) {
    // The outputs are captured by value so the runner outlives the vector; the first exact match
    // wins, and any other line fails with output left untouched.
    return [outputs](const std::string& command, std::string& output) {
        for (const auto& entry : outputs) {
            if (entry.first == command) {
                output = entry.second;
                return true;
            }
        }
        return false;
    };
}

// Clears output before failing, so a caller reading it sees empty text.
bool failingRunner(const std::string&, std::string& output) {
    output.clear();
    return false;
}

// The exact lines the collector sends for GPU names and PCI ids; cannedRunner answers only a
// character-for-character match.
const char* const kGpuNamesCommand = R"(lspci -nn|grep VGA|grep -o -P '(?<=: ).*(?= \[)')";
const char* const kGpuIdsCommand = R"(lspci -nn|grep VGA|grep -o -E '(\[\w+:\w+\])')";

// A scratch root directory, removed with its content.
class ScratchRoot {
public:
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty, which each test checks
    // before writing so no file lands relative to the working directory.
    ScratchRoot() {
        char pattern[] = "/tmp/sysinf-root-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) {
            path_ = made;
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ScratchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

    // file must start with "/", as it is appended straight to the root; the parent directories,
    // such as /proc for /proc/meminfo, are made first.
    void write(const std::string& file, const std::string& content) const {
        const std::filesystem::path full = path_ + file;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << content;
    }

private:
    std::string path_;
};

// Texts read line by line keep their trailing newline, while the device name joins manufacturer
// and chipset without them.
TEST(LinuxDeviceInfoCollector, DescribesARecordedDesktop) {
    FixtureShell shell(fixtureRoot("desktop"));
    LinuxDeviceInfoCollector collector(fixtureRoot("desktop"), shell.runner());

    const DeviceInfo device = collector.collectDevice();
    EXPECT_EQ("Acme Corp. Box 15", device.name);
    EXPECT_EQ("Acme Corp.\n", device.manufacturer);
    EXPECT_EQ("Box 15\n", device.chipset);
    EXPECT_FALSE(device.custom);
    EXPECT_EQ("", device.major);
    EXPECT_EQ("", device.image);

    const OsInfo os = collector.collectOs();
    EXPECT_EQ("Linux 6.1.0-18-amd64\n", os.name);
    EXPECT_EQ("x86_64\n", os.arch);
    EXPECT_EQ("linux", os.shortName);
    // Only the first word of a quoted two-word name, and the version without quotes.
    EXPECT_EQ("Debian\n", os.longName);
    EXPECT_EQ("12 (bookworm)\n", os.build);
    EXPECT_EQ("", os.fingerprint);

    const std::vector<CpuInfo> cpus = collector.collectCpus();
    ASSERT_EQ(1u, cpus.size());
    // The name keeps the blank that follows the colon of the "model name" line.
    EXPECT_EQ(" Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n", cpus[0].name);
    // The last "siblings" and "cpu cores" lines of the file win.
    EXPECT_EQ(16, cpus[0].threads);
    EXPECT_EQ(6, cpus[0].cores);
    EXPECT_DOUBLE_EQ(4200.0, cpus[0].frequency);

    const std::vector<GpuInfo> gpus = collector.collectGpus();
    ASSERT_EQ(2u, gpus.size());
    EXPECT_EQ("Intel Corporation UHD Graphics 630\n", gpus[0].name);
    EXPECT_EQ("0x8086", gpus[0].vendor);
    EXPECT_EQ("0x3e92", gpus[0].ids);
    // A marketing name in brackets stays part of the name; ids are padded and lower-cased.
    EXPECT_EQ("NVIDIA Corporation GP107 [GeForce GTX 1050 Ti]\n", gpus[1].name);
    EXPECT_EQ("0x10de", gpus[1].vendor);
    EXPECT_EQ("0x01c8", gpus[1].ids);
    for (const GpuInfo& gpu : gpus) {
        EXPECT_EQ(-1, gpu.memory);
        EXPECT_EQ("", gpu.driver);
        EXPECT_EQ("", gpu.pcie);
    }

    // MemTotal is given in kB: 16315668 × 1024 = 16707244032 bytes.
    EXPECT_EQ(16315668L * 1024, collector.collectMemory().size);
}

// The recorded DMI names are placeholders, so manufacturer and chipset come from the board files
// instead.
TEST(LinuxDeviceInfoCollector, FallsBackToTheBoardForPlaceholderDmiNames) {
    FixtureShell shell(fixtureRoot("generic-board"));
    LinuxDeviceInfoCollector collector(fixtureRoot("generic-board"), shell.runner());

    const DeviceInfo device = collector.collectDevice();
    EXPECT_EQ("ASUSTeK COMPUTER INC.\n", device.manufacturer);
    EXPECT_EQ("PRIME B450M-A\n", device.chipset);
    EXPECT_EQ("ASUSTeK COMPUTER INC. PRIME B450M-A", device.name);

    const OsInfo os = collector.collectOs();
    EXPECT_EQ("Fedora\n", os.longName);
    EXPECT_EQ("39 (Workstation Edition)\n", os.build);

    const std::vector<GpuInfo> gpus = collector.collectGpus();
    ASSERT_EQ(1u, gpus.size());
    EXPECT_EQ("Advanced Micro Devices, Inc. [AMD/ATI] Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]\n",
              gpus[0].name);
    EXPECT_EQ("0x1002", gpus[0].vendor);
    EXPECT_EQ("0x67df", gpus[0].ids);
}

// The bare fixture has neither os-release nor cpufreq, no VGA device and no meminfo.
TEST(LinuxDeviceInfoCollector, BareMachineGivesTheDocumentedDefaults) {
    FixtureShell shell(fixtureRoot("bare"));
    LinuxDeviceInfoCollector collector(fixtureRoot("bare"), shell.runner());

    const DeviceInfo device = collector.collectDevice();
    EXPECT_EQ("Gigabyte Technology Co., Ltd.\n", device.manufacturer);
    // Neither product_name nor board_name: the unread blank stays.
    EXPECT_EQ(" ", device.chipset);
    // The manufacturer without its newline, one joining blank and the " " of the unread chipset
    // give the two trailing blanks.
    EXPECT_EQ("Gigabyte Technology Co., Ltd.  ", device.name);

    const OsInfo os = collector.collectOs();
    EXPECT_EQ("aarch64\n", os.arch);
    EXPECT_EQ("", os.longName);
    EXPECT_EQ("", os.build);
    // With no os-release file, no command naming it may run at all.
    for (const std::string& command : shell.commands()) {
        EXPECT_EQ(std::string::npos, command.find("os-release")) << command;
    }

    const std::vector<CpuInfo> cpus = collector.collectCpus();
    ASSERT_EQ(1u, cpus.size());
    EXPECT_EQ("", cpus[0].name);
    EXPECT_EQ(0, cpus[0].threads);
    EXPECT_EQ(0, cpus[0].cores);
    // No cpufreq directory: the clock is not reported, so it stays unset.
    EXPECT_DOUBLE_EQ(-1.0, cpus[0].frequency);

    EXPECT_TRUE(collector.collectGpus().empty());
    // /proc/meminfo cannot be read: the size stays unset instead of failing.
    EXPECT_EQ(-1, collector.collectMemory().size);
}

// The desktop root still serves its files, but every command fails.
TEST(LinuxDeviceInfoCollector, CommandsThatCannotStartLeaveTheirTextsEmpty) {
    LinuxDeviceInfoCollector collector(fixtureRoot("desktop"), failingRunner);
    const OsInfo os = collector.collectOs();
    EXPECT_EQ("", os.name);
    EXPECT_EQ("", os.arch);
    EXPECT_EQ("", os.longName);
    EXPECT_EQ("", os.build);
    EXPECT_EQ("linux", os.shortName);
    const std::vector<CpuInfo> cpus = collector.collectCpus();
    ASSERT_EQ(1u, cpus.size());
    EXPECT_EQ("", cpus[0].name);
    // The counts come from the file, not from a command.
    EXPECT_EQ(16, cpus[0].threads);
    EXPECT_TRUE(collector.collectGpus().empty());
}

// Names and id lines pair by index, and the id lines decide the count: an extra id gives an entry
// with no name, an extra name is dropped, and an id line that does not parse gives empty vendor
// and ids. "[1002:67df]" becomes vendor "0x1002" and ids "0x67df".
TEST(LinuxDeviceInfoCollector, PairsAdapterNamesWithIdLinesByIndex) {
    struct Case {
        const char* name;
        std::string names;
        std::string ids;
        std::vector<std::vector<std::string>> expected;  // name, vendor, ids
    };
    const Case cases[] = {
        {"more ids than names",
         "Only One\n",
         "[1002:67df]\n[8086:3e92]\n",
         {{"Only One\n", "0x1002", "0x67df"}, {"", "0x8086", "0x3e92"}}},
        {"id line that does not parse", "Odd Adapter\n", "[zz:yy]\n", {{"Odd Adapter\n", "", ""}}},
        {"more names than ids", "First\nSecond\n", "[10de:1c82]\n", {{"First\n", "0x10de", "0x1c82"}}},
        {"no VGA device", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No files exist under /nonexistent, so only the two GPU commands feed the result.
        LinuxDeviceInfoCollector collector(
            "/nonexistent", cannedRunner({{kGpuNamesCommand, c.names}, {kGpuIdsCommand, c.ids}}));
        const std::vector<GpuInfo> gpus = collector.collectGpus();
        ASSERT_EQ(c.expected.size(), gpus.size());
        for (std::size_t i = 0; i < gpus.size(); ++i) {
            EXPECT_EQ(c.expected[i][0], gpus[i].name);
            EXPECT_EQ(c.expected[i][1], gpus[i].vendor);
            EXPECT_EQ(c.expected[i][2], gpus[i].ids);
        }
    }
}

// The size is MemTotal in kB times 1024, or -1 when that cannot be had. 18014398509481984 kB is
// 2^54 kB, and 2^54 × 1024 = 2^64 exceeds the largest long, 2^63 − 1.
TEST(LinuxDeviceInfoCollector, MemorySizeIsUnsetUnlessMeminfoGivesASize) {
    struct Case {
        const char* name;
        const char* meminfo;  // null: no file at all
        long size;
    };
    const Case cases[] = {
        {"MemTotal in kB", "MemTotal:       16315668 kB\nMemFree: 1 kB\n", 16315668L * 1024},
        {"missing file", nullptr, -1},
        {"empty file", "", -1},
        {"not a number", "MemTotal:  unknown kB\n", -1},
        {"beyond 64 bits", "MemTotal: 99999999999999999999999 kB\n", -1},
        {"bytes beyond a long", "MemTotal: 18014398509481984 kB\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchRoot root;
        ASSERT_FALSE(root.path().empty());
        if (c.meminfo != nullptr) {
            root.write("/proc/meminfo", c.meminfo);
        }
        LinuxDeviceInfoCollector collector(root.path(), failingRunner);
        EXPECT_EQ(c.size, collector.collectMemory().size);
    }
}

// Writing a file inside /proc/meminfo makes that path a directory.
TEST(LinuxDeviceInfoCollector, MeminfoThatIsADirectoryLeavesTheSizeUnset) {
    ScratchRoot root;
    ASSERT_FALSE(root.path().empty());
    root.write("/proc/meminfo/placeholder", "");
    LinuxDeviceInfoCollector collector(root.path(), failingRunner);
    EXPECT_EQ(-1, collector.collectMemory().size);
}

// sys_vendor is used only when it starts with a letter or digit and holds no placeholder text;
// otherwise board_vendor is used.
TEST(LinuxDeviceInfoCollector, DmiNamesMustStartWithALetterOrDigit) {
    struct Case {
        const char* name;
        const char* vendor;  // null: no sys_vendor file
        const char* manufacturer;
    };
    const Case cases[] = {
        {"plain name", "Lenovo\n", "Lenovo\n"},
        {"digit first", "3Com\n", "3Com\n"},
        {"missing file", nullptr, "Board Maker\n"},
        {"empty file", "", "Board Maker\n"},
        {"leading blank", " Lenovo\n", "Board Maker\n"},
        {"placeholder inside", "ACME System manufacturer\n", "Board Maker\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchRoot root;
        ASSERT_FALSE(root.path().empty());
        if (c.vendor != nullptr) {
            root.write("/sys/devices/virtual/dmi/id/sys_vendor", c.vendor);
        }
        root.write("/sys/devices/virtual/dmi/id/board_vendor", "Board Maker\n");
        root.write("/sys/devices/virtual/dmi/id/product_name", "Model\n");
        LinuxDeviceInfoCollector collector(root.path(), failingRunner);
        EXPECT_EQ(c.manufacturer, collector.collectDevice().manufacturer);
    }
}

// 200 V, one blank and 200 P make 401 bytes; the first 255 are 200 V, the blank and 54 P.
TEST(LinuxDeviceInfoCollector, DeviceNameIsCutTo255Bytes) {
    ScratchRoot root;
    ASSERT_FALSE(root.path().empty());
    root.write("/sys/devices/virtual/dmi/id/sys_vendor", std::string(200, 'V') + "\n");
    root.write("/sys/devices/virtual/dmi/id/product_name", std::string(200, 'P') + "\n");
    LinuxDeviceInfoCollector collector(root.path(), failingRunner);
    const DeviceInfo device = collector.collectDevice();
    EXPECT_EQ(255u, device.name.size());
    EXPECT_EQ(std::string(200, 'V') + " " + std::string(54, 'P'), device.name);
}

TEST(LinuxDeviceInfoCollector, HasNoSourceForTheOtherSections) {
    LinuxDeviceInfoCollector collector(fixtureRoot("desktop"), failingRunner);
    EXPECT_TRUE(collector.collectDisplays().empty());
    EXPECT_TRUE(collector.collectStorages().empty());
    EXPECT_TRUE(collector.collectBatteries().empty());
    EXPECT_TRUE(collector.collectCameras().empty());
    EXPECT_TRUE(collector.collectFeatures().empty());
    EXPECT_TRUE(collector.collectSensors().empty());
    const MultiGpuInfo multiGpu = collector.collectMultiGpu();
    EXPECT_FALSE(multiGpu.enabled);
    EXPECT_EQ(-1, multiGpu.gpuCount);
}

// A buffer of n bytes yields at most n − 1 characters per read with the newline kept, so
// "abcde\nf" at 4 gives "abc", "de\n" and "f".
TEST(LineReaders, CutLinesTheWayFgetsDoes) {
    EXPECT_EQ((std::vector<std::string>{"ab\n", "cd"}), splitReads("ab\ncd", 256));
    EXPECT_EQ((std::vector<std::string>{"abc", "de\n", "f"}), splitReads("abcde\nf", 4));
    EXPECT_TRUE(splitReads("", 256).empty());

    std::string line = "stale";
    // A command that runs but prints nothing succeeds with an empty line; a failed one returns
    // false and the line ends empty too.
    EXPECT_TRUE(readCommandLine(cannedRunner({{"cmd", ""}}), "cmd", line, 256));
    EXPECT_EQ("", line);
    EXPECT_FALSE(readCommandLine(failingRunner, "cmd", line, 256));
    EXPECT_EQ("", line);

    // An unreadable file leaves a single blank, the value behind the chipset " " of the bare
    // machine.
    readFileLine("/nonexistent/file", line, 256);
    EXPECT_EQ(" ", line);
}

// Compares with uname, sysinfo, /proc/cpuinfo and lspci on the running machine; checks on texts
// that may be missing there are made conditional.
TEST(LinuxDeviceInfoCollector, ReadsThisMachine) {
    LinuxDeviceInfoCollector collector;

    utsname names{};
    ASSERT_EQ(0, uname(&names));
    const OsInfo os = collector.collectOs();
    EXPECT_EQ(std::string(names.sysname) + " " + names.release + "\n", os.name);
    EXPECT_EQ(std::string(names.machine) + "\n", os.arch);
    if (fileExists("/etc/os-release")) {
        EXPECT_NE("", os.longName);
    }

    struct sysinfo memory {};
    ASSERT_EQ(0, sysinfo(&memory));
    // sysinfo counts memory in units of mem_unit bytes, so the product is bytes, as the
    // collector's size is.
    EXPECT_EQ(static_cast<long>(memory.totalram) * memory.mem_unit, collector.collectMemory().size);

    const std::vector<CpuInfo> cpus = collector.collectCpus();
    ASSERT_EQ(1u, cpus.size());
    std::string cpuinfo;
    ASSERT_TRUE(runCommand("cat /proc/cpuinfo", cpuinfo));
    if (cpuinfo.find("model name") != std::string::npos) {
        EXPECT_NE("", cpus[0].name);
    }
    if (cpuinfo.find("siblings") != std::string::npos) {
        EXPECT_GT(cpus[0].threads, 0);
    }
    // A clock in MHz, or none where cpufreq is missing (a virtual machine).
    EXPECT_TRUE(cpus[0].frequency > 0.0 || cpus[0].frequency == -1.0) << cpus[0].frequency;

    std::string lspci;
    std::size_t vgaLines = 0;
    if (runCommand("lspci -nn 2>/dev/null", lspci)) {
        // Counts the lspci lines containing "VGA", which the collector is expected to turn into as
        // many GPU entries.
        for (const std::string& line : splitReads(lspci, 4096)) {
            vgaLines += line.find("VGA") != std::string::npos ? 1 : 0;
        }
    }
    const std::vector<GpuInfo> gpus = collector.collectGpus();
    EXPECT_EQ(vgaLines, gpus.size());
    for (const GpuInfo& gpu : gpus) {
        EXPECT_EQ(0u, gpu.vendor.find("0x"));
    }

    // The DMI files are missing in some virtual machines; the name is still built.
    EXPECT_NE("", collector.collectDevice().name);
}

// Stops at the memory section, as a failing probe would.
class ThrowingCollector : public LinuxDeviceInfoCollector {
public:
    // Memory throws, and features would report "vulkan" if collect reached them, so a later
    // section run after the failure would show.
    ThrowingCollector() : LinuxDeviceInfoCollector(fixtureRoot("desktop"), failingRunner) {}
    MemoryInfo collectMemory() override { throw std::runtime_error("memory"); }
    std::map<std::string, bool> collectFeatures() override { return {{"vulkan", true}}; }
};

// Sections and flags are preset so that collect must overwrite them: display and storage end empty
// and the multi-GPU, feature and sensor flags end false, since this collector has no source for
// them.
TEST(Collect, MovesEverySectionInAndSetsTheFlags) {
    SystemInfo info;
    info.hasMultiGpu = true;
    info.hasFeatures = true;
    info.hasSensors = true;
    info.hasGl = true;
    info.display.resize(2);
    info.storage.resize(1);
    FixtureShell shell(fixtureRoot("desktop"));
    LinuxDeviceInfoCollector collector(fixtureRoot("desktop"), shell.runner());
    collect(collector, info);
    EXPECT_EQ("Acme Corp. Box 15", info.device.name);
    EXPECT_EQ("linux", info.os.shortName);
    EXPECT_EQ(1u, info.cpu.size());
    EXPECT_EQ(2u, info.gpu.size());
    EXPECT_EQ(16315668L * 1024, info.memory.size);
    EXPECT_TRUE(info.display.empty());
    EXPECT_TRUE(info.storage.empty());
    EXPECT_FALSE(info.hasMultiGpu);
    EXPECT_FALSE(info.hasFeatures);
    EXPECT_FALSE(info.hasSensors);
    // Not a device section.
    EXPECT_TRUE(info.hasGl);
}

// Device, OS and CPU are filled before memory throws; memory, storage and features keep their
// earlier values and hasFeatures stays false.
TEST(Collect, AFailingSectionLeavesTheLaterOnesAndTheFlagsAlone) {
    SystemInfo info;
    info.memory.size = 42;
    info.storage.resize(3);
    info.features["old"] = false;
    ThrowingCollector collector;
    EXPECT_THROW(collect(collector, info), std::runtime_error);
    EXPECT_EQ("Acme Corp. Box 15", info.device.name);
    EXPECT_EQ("linux", info.os.shortName);
    EXPECT_EQ(1u, info.cpu.size());
    EXPECT_EQ(42, info.memory.size);
    EXPECT_EQ(3u, info.storage.size());
    EXPECT_EQ(1u, info.features.count("old"));
    EXPECT_FALSE(info.hasFeatures);
}

}  // namespace
}  // namespace sysinf
