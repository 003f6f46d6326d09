/*
 * Reads CPU, GPU and battery figures from sysfs files under a root prefix, so the same code can
 * read a copied tree in place of the live system. Every read is capped in size, and a missing or
 * unreadable file turns into -1, 0 or Unknown rather than an error. The GPU clock file is picked
 * once in the constructor, as the first table entry that can be opened, and kept by index. The
 * battery directory is searched again on each battery call.
 */
#include "linuxruntimeinfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tfw {
namespace {

struct GpuClockFile {
    const char* path;
    double divisor;  // the kernel drivers disagree on Hz versus MHz
};

// Order matters, because the first entry that can be opened is used. For example, a kgsl value of
// 450000000 divided by 1000000 gives 450.
const GpuClockFile gpuClockFiles[] = {
    {"/sys/module/mali/parameters/mali_gpu_clk", 1}, {"/sys/module/pvrsrvkm/parameters/sgx_gpu_clk", 1},
    {"/sys/class/kgsl/kgsl-3d0/gpuclk", 1000000},    {"/sys/module/galcore/parameters/gpuClock", 1000000},
    {"/sys/kernel/tegra_gpu/gpu_rate", 1000000},     {"/sys/class/misc/mali0/device/clock", 1},
};
// Index of the mali0 entry above, which readMaliClock parses; this value must follow any
// reordering of the table.
const int maliDeviceClock = 5;
const char* const powerSupplyDir = "/sys/class/power_supply";

std::string joinRoot(const std::string& root, const char* absolute) {
    std::string base = root;
    // Trailing slashes are stripped, so root "/tmp/r/" joins as "/tmp/r/sys/...", and a root of
    // "/" or "" leaves the absolute path unchanged.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + absolute;
}

// What %d reads from the start of a text, saturated to the int range.
int leadingInt(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    size_t digits = pos;
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) {
        ++digits;
    }
    // No digit after optional spaces and a sign gives -1: "abc" gives -1, " 42" gives 42 and "-7x"
    // gives -7.
    if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits]))) {
        return -1;
    }
    long long value = std::strtoll(text.c_str() + pos, nullptr, 10);
    // strtoll saturates on overflow and the clamp narrows the result to int, so "99999999999"
    // gives INT_MAX.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// sysfs attributes are small; a bounded read keeps a stray large file harmless.
bool readHead(const std::string& path, std::string& text, size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        return false;
    }
    text.resize(limit);
    // The text shrinks to the bytes actually read, so an empty file succeeds with empty text.
    text.resize(std::fread(&text[0], 1, limit, file));
    std::fclose(file);
    return true;
}

bool readFirstLine(const std::string& path, std::string& line, size_t limit = 4096) {
    if (!readHead(path, line, limit)) {
        return false;
    }
    line = line.substr(0, line.find('\n'));
    return true;
}

bool canOpen(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file) {
        std::fclose(file);
    }
    return file != nullptr;
}

double readMaliClock(const std::string& path) {
    std::string head;
    if (!readHead(path, head, 254) || head.empty()) {
        return -1;
    }
    const std::string line = head.substr(0, head.find('\n'));
    // The "Current sclk_g3d[G3D_BLK] = 350Mhz" form is tried first and gives 350. A plain number
    // such as 266, or a negative match, falls back to leadingInt.
    int value = -1;
    // The width keeps sscanf from overflowing the int on a hostile number.
    if (std::sscanf(line.c_str(), "Current sclk_g3d[G3D_BLK] = %9dMhz", &value) != 1 || value < 0) {
        value = leadingInt(line);
    }
    return value;
}

}  // namespace

int readIntFromFile(const char* path) {
    std::string text;
    return readHead(path, text, 4096) ? leadingInt(text) : -1;
}

int findGpuClockFile(const std::string& root) {
    const int count = static_cast<int>(sizeof(gpuClockFiles) / sizeof(gpuClockFiles[0]));
    for (int i = 0; i < count; ++i) {
        if (canOpen(joinRoot(root, gpuClockFiles[i].path))) {
            return i;
        }
    }
    return -1;
}

LinuxRuntimeInfo::LinuxRuntimeInfo(const std::string& root)
    : root_(root), gpuClockFile_(findGpuClockFile(root)) {}

std::string LinuxRuntimeInfo::path(const std::string& absolute) const {
    return joinRoot(root_, absolute.c_str());
}

std::string LinuxRuntimeInfo::cpuFile(int cpu, const char* name) const {
    return path("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/" + name);
}

int LinuxRuntimeInfo::getCpuCount() {
    std::string line;
    if (!readFirstLine(path("/sys/devices/system/cpu/present"), line)) {
        return 0;
    }
    // "0-3,8-11": the highest CPU number plus one.
    int highest = -1;
    size_t pos = 0;
    while (pos < line.size()) {
        if (std::isdigit(static_cast<unsigned char>(line[pos]))) {
            size_t end = pos;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
                ++end;
            }
            highest = std::max(highest, leadingInt(line.substr(pos, end - pos)));
            pos = end;
        } else {
            ++pos;
        }
    }
    // No number found gives 0, and INT_MAX is kept as it is so the plus one cannot overflow.
    return highest < 0 ? 0 : (highest == INT_MAX ? INT_MAX : highest + 1);
}

double LinuxRuntimeInfo::getCpuMinFrequency(int cpu) {
    return readIntFromFile(cpuFile(cpu, "cpuinfo_min_freq").c_str());
}

double LinuxRuntimeInfo::getCpuMaxFrequency(int cpu) {
    return readIntFromFile(cpuFile(cpu, "cpuinfo_max_freq").c_str());
}

// Divided by 1000, unlike min and max: 1800000 becomes 1800.
double LinuxRuntimeInfo::getCpuCurrentFrequency(int cpu) {
    return readIntFromFile(cpuFile(cpu, "scaling_cur_freq").c_str()) / 1000.0;
}

double LinuxRuntimeInfo::getGpuFrequency() {
    if (gpuClockFile_ < 0) {
        return -1.0;
    }
    const GpuClockFile& entry = gpuClockFiles[gpuClockFile_];
    // The mali0 entry has its own text format; each other entry holds a bare integer scaled by its
    // divisor.
    if (gpuClockFile_ == maliDeviceClock) {
        return readMaliClock(path(entry.path));
    }
    return readIntFromFile(path(entry.path).c_str()) / entry.divisor;
}

std::string LinuxRuntimeInfo::batteryDir() const {
    namespace fs = std::filesystem;
    const std::string supplies = path(powerSupplyDir);
    // The error_code overloads keep a missing supplies directory from throwing; it simply yields
    // no names.
    std::error_code error;
    if (fs::exists(supplies + "/battery", error)) {
        return supplies + "/battery";
    }
    // Laptops name their batteries BAT0, BAT1...; sorted so the choice is stable.
    std::vector<std::string> names;
    for (fs::directory_iterator it(supplies, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string type;
        // The first sorted entry whose type reads exactly Battery wins. With none, an empty path
        // is returned and callers report no battery.
        if (readFirstLine(supplies + "/" + name + "/type", type) && type == "Battery") {
            return supplies + "/" + name;
        }
    }
    return std::string();
}

int LinuxRuntimeInfo::getBatteryStatus() {
    const std::string dir = batteryDir();
    std::string line;
    if (dir.empty() || !readFirstLine(dir + "/status", line) || line.empty()) {
        return Unknown;
    }
    // Only the first letter is checked: "Discharging" gives Discharging, and "Not charging" gives
    // NotCharging.
    switch (line[0]) {
        case 'C':
            return Charging;
        case 'D':
            return Discharging;
        case 'N':
            return NotCharging;
        case 'F':
            return Full;
        default:
            return Unknown;
    }
}

double LinuxRuntimeInfo::getBatteryLevel() {
    const std::string dir = batteryDir();
    return dir.empty() ? -1.0 : readIntFromFile((dir + "/capacity").c_str());
}

double LinuxRuntimeInfo::getBatteryTemperature() {
    const std::string dir = batteryDir();
    // The kernel reports tenths of a degree.
    return (dir.empty() ? -1 : readIntFromFile((dir + "/temp").c_str())) / 10.0;
}

}  // namespace tfw
