/*
 * Gathers device, OS, CPU, GPU and memory details on Linux by reading sysfs and procfs files and
 * by parsing the output of shell commands. File paths are prefixed with root_, and commands go
 * through run_. run_ defaults to runCommand, which uses popen, and can be replaced through the
 * second constructor. Command output is cut into fgets-like pieces by splitReads, and single-line
 * reads keep only the first piece. The display, storage, battery, camera, feature, sensor and
 * multi-GPU collectors return empty values.
 */
#include "linuxdeviceinfocollector.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace sysinf {

namespace {

const char* const kSysVendor = "/sys/devices/virtual/dmi/id/sys_vendor";
const char* const kProductName = "/sys/devices/virtual/dmi/id/product_name";
const char* const kBoardVendor = "/sys/devices/virtual/dmi/id/board_vendor";
const char* const kBoardName = "/sys/devices/virtual/dmi/id/board_name";
const char* const kScalingMaxFreq = "/sys/devices/system/cpu/cpu0/cpufreq/scaling_max_freq";
const char* const kCpuInfo = "/proc/cpuinfo";
const char* const kMemInfo = "/proc/meminfo";
const char* const kOsRelease = "/etc/os-release";

// Commands are passed to run_ exactly as written. The paths inside them are not joined to root_,
// so only the direct file reads follow the root given to the constructor.
const char* const kUnameSr = "/bin/uname -sr";
const char* const kUnameM = "/bin/uname -m";
// grep -oP with \K prints only the text after NAME= or VERSION= and any quotes: the first word for
// the name, and the text up to the next quote for the version.
const char* const kOsName = R"cmd(cat /etc/os-release |grep -oP '\bNAME="*\K\w+')cmd";
const char* const kOsVersion = R"cmd(cat /etc/os-release |grep -oP '\bVERSION="*\K([^"]*)')cmd";
const char* const kModelName = "cat /proc/cpuinfo |grep 'model name'";
// From the lspci -nn VGA lines, the first command keeps the text between ": " and " [", and the
// second keeps the bracketed vendor:device pair. collectGpus pairs the two outputs by line
// position.
const char* const kGpuNames = R"cmd(lspci -nn|grep VGA|grep -o -P '(?<=: ).*(?= \[)')cmd";
const char* const kGpuIds = R"cmd(lspci -nn|grep VGA|grep -o -E '(\[\w+:\w+\])')cmd";

// These sizes act as fgets buffer sizes, so a read keeps at most 255 or 511 characters.
const std::size_t kLineSize = 256;
const std::size_t kGpuLineSize = 512;

// Vendor and product names start with a letter or digit; an unreadable file
// leaves a blank, and firmware placeholders often leave nothing at all.
bool isName(const std::string& text) {
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    return !text.empty() && std::isalnum(static_cast<unsigned char>(text[0])) != 0;
}

// Cuts at the first CR or LF, so a line read by fgets loses its trailing newline. Text without
// either character is returned whole.
std::string withoutLineEnd(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// The second field of the line split at ":" the way strtok() splits it: runs
// of separators count as one and empty fields are skipped. Empty when there
// is no second field.
std::string secondField(const std::string& line) {
    // For example, with "a::b:c" the first field starts at 0 and ends at 1, the second starts at 3
    // and ends at 4, giving "b". With "model name\t: X\n" the result is " X\n", keeping the
    // leading space and the newline.
    const std::size_t first = line.find_first_not_of(':');
    if (first == std::string::npos) {
        return "";
    }
    const std::size_t firstEnd = line.find(':', first);
    if (firstEnd == std::string::npos) {
        return "";
    }
    const std::size_t second = line.find_first_not_of(':', firstEnd);
    if (second == std::string::npos) {
        return "";
    }
    const std::size_t secondEnd = line.find(':', second);
    return line.substr(second, secondEnd == std::string::npos ? std::string::npos : secondEnd - second);
}

// Pads to at least four hex digits: 0x2a becomes "0x002a", and wider ids print all their digits.
std::string hexId(unsigned int id) {
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(4) << std::setfill('0') << id;
    return text.str();
}

// Used as the unique_ptr deleter, so fclose runs on every return path. unique_ptr never calls it
// for a null handle.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Reads the command's whole standard output in 4096-byte chunks. It returns false only when popen
// fails, so a command that exits with an error or prints nothing still yields true. The exit
// status from pclose is ignored.
bool runCommand(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char chunk[4096];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        output.append(chunk, count);
    }
    pclose(pipe);
    return true;
}

bool fileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Imitates repeated fgets calls with a buffer of size bytes: each piece ends after a newline or
// after size-1 characters, whichever comes first. For example, "abcdef\n" with size 4 gives "abc",
// "def" and "\n". A size of 0 or 1 gives one-character pieces, so the loop always moves forward.
std::vector<std::string> splitReads(const std::string& text, std::size_t size) {
    std::vector<std::string> pieces;
    const std::size_t limit = size > 1 ? size - 1 : 1;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lineEnd = text.find('\n', start);
        const std::size_t lineLength =
            lineEnd == std::string::npos ? text.size() - start : lineEnd + 1 - start;
        const std::size_t length = lineLength < limit ? lineLength : limit;
        pieces.push_back(text.substr(start, length));
        start += length;
    }
    return pieces;
}

void readFileLine(const std::string& path, std::string& line, std::size_t size) {
    // A single space is what remains when the file cannot be opened or is empty, and isName
    // rejects it.
    line = " ";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
    if (!file) {
        return;
    }
    std::vector<char> buffer(size, '\0');
    // fgets keeps the newline and stops after size-1 characters.
    if (std::fgets(buffer.data(), static_cast<int>(size), file.get()) != nullptr) {
        line = buffer.data();
    }
}

// line stays empty when the command fails or prints nothing. The function returns false only when
// run itself fails.
bool readCommandLine(const CommandRunner& run, const std::string& command, std::string& line,
                     std::size_t size) {
    line.clear();
    std::string output;
    if (!run(command, output)) {
        return false;
    }
    const std::vector<std::string> pieces = splitReads(output, size);
    if (!pieces.empty()) {
        line = pieces.front();
    }
    return true;
}

// With an empty root_, the file paths are used as absolute paths.
LinuxDeviceInfoCollector::LinuxDeviceInfoCollector() : run_(runCommand) {}

LinuxDeviceInfoCollector::LinuxDeviceInfoCollector(std::string root, CommandRunner run)
    : root_(std::move(root)), run_(std::move(run)) {}

LinuxDeviceInfoCollector::~LinuxDeviceInfoCollector() = default;

// Plain concatenation. Every path starts with '/', so a root of "/tmp/r" gives
// "/tmp/r/proc/meminfo".
std::string LinuxDeviceInfoCollector::file(const char* path) const {
    return root_ + path;
}

// Each output line becomes one element of at most 511 characters. A failed run yields an empty
// list.
std::vector<std::string> LinuxDeviceInfoCollector::commandLines(const char* command) const {
    std::string output;
    if (!run_(command, output)) {
        return {};
    }
    return splitReads(output, kGpuLineSize);
}

DeviceInfo LinuxDeviceInfoCollector::collectDevice() {
    DeviceInfo device;
    std::string vendor;
    std::string product;
    readFileLine(file(kSysVendor), vendor, kLineSize);
    readFileLine(file(kProductName), product, kLineSize);
    // The board files replace a system value that is blank or a firmware placeholder.
    if (!isName(vendor) || vendor.find("System manufacturer") != std::string::npos) {
        readFileLine(file(kBoardVendor), vendor, kLineSize);
    }
    if (!isName(product) || product.find("System Product Name") != std::string::npos) {
        readFileLine(file(kBoardName), product, kLineSize);
    }
    // For example, "A\n" and "B\n" give the name "A B", capped at 255 characters. manufacturer and
    // chipset keep the raw lines, newline included.
    device.name = (withoutLineEnd(vendor) + " " + withoutLineEnd(product)).substr(0, kLineSize - 1);
    device.manufacturer = vendor;
    device.chipset = product;
    return device;
}

OsInfo LinuxDeviceInfoCollector::collectOs() {
    OsInfo os;
    readCommandLine(run_, kUnameSr, os.name, kLineSize);
    readCommandLine(run_, kUnameM, os.arch, kLineSize);
    os.shortName = "linux";
    // The existence check uses the root-joined path, but the two commands read the fixed path
    // themselves.
    if (fileExists(file(kOsRelease))) {
        readCommandLine(run_, kOsName, os.longName, kLineSize);
        readCommandLine(run_, kOsVersion, os.build, kLineSize);
    }
    return os;
}

std::vector<DisplayInfo> LinuxDeviceInfoCollector::collectDisplays() {
    return {};
}

std::vector<CpuInfo> LinuxDeviceInfoCollector::collectCpus() {
    std::string frequency;
    readFileLine(file(kScalingMaxFreq), frequency, kLineSize);
    // strtod of the " " fallback, or of any non-numeric text, yields 0.
    const double kiloHertz = std::strtod(frequency.c_str(), nullptr);

    std::string modelLine;
    readCommandLine(run_, kModelName, modelLine, kLineSize);

    std::string siblingsLine;
    std::string coresLine;
    std::unique_ptr<std::FILE, FileCloser> cpuinfo(std::fopen(file(kCpuInfo).c_str(), "r"));
    if (cpuinfo) {
        std::vector<char> buffer(kLineSize, '\0');
        // Each processor block repeats these lines, so the values from the last block are the ones
        // kept.
        while (std::fgets(buffer.data(), static_cast<int>(kLineSize), cpuinfo.get()) != nullptr) {
            const std::string line = buffer.data();
            if (line.find("siblings") != std::string::npos) {
                siblingsLine = line;
            }
            if (line.find("cpu cores") != std::string::npos) {
                coresLine = line;
            }
        }
    }

    CpuInfo cpu;
    cpu.name = secondField(modelLine);
    // strtol skips the leading space secondField leaves, so " 4\n" gives 4. A missing line gives
    // 0.
    cpu.cores = static_cast<int>(std::strtol(secondField(coresLine).c_str(), nullptr, 10));
    cpu.threads = static_cast<int>(std::strtol(secondField(siblingsLine).c_str(), nullptr, 10));
    // No cpufreq file (a virtual machine, a container) is no clock at all,
    // not a clock of 0 MHz.
    if (kiloHertz > 0) {
        // scaling_max_freq is in kHz, so 3400000 becomes 3400.0 MHz.
        cpu.frequency = kiloHertz / 1000.0;
    }
    return {cpu};
}

std::vector<GpuInfo> LinuxDeviceInfoCollector::collectGpus() {
    const std::vector<std::string> names = commandLines(kGpuNames);
    const std::vector<std::string> ids = commandLines(kGpuIds);
    std::vector<GpuInfo> gpus;
    // The id list sets the GPU count. Extra names are dropped, and a GPU without a name keeps the
    // default.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        GpuInfo gpu;
        unsigned int vendorId = 0;
        unsigned int deviceId = 0;
        // An id line that does not parse leaves both ids empty rather than
        // reporting a made-up vendor.
        if (std::sscanf(ids[i].c_str(), "[%x:%x]", &vendorId, &deviceId) == 2) {
            gpu.vendor = hexId(vendorId);
            gpu.ids = hexId(deviceId);
        }
        if (i < names.size()) {
            gpu.name = names[i];
        }
        gpus.push_back(gpu);
    }
    return gpus;
}

MultiGpuInfo LinuxDeviceInfoCollector::collectMultiGpu() {
    return MultiGpuInfo();
}

MemoryInfo LinuxDeviceInfoCollector::collectMemory() {
    MemoryInfo memory;
    std::ifstream meminfo(file(kMemInfo));
    std::string label;
    std::string kiloBytes;
    // Reads only the first two whitespace-separated tokens, a label and a number in kB. For
    // example, "X: 16 kB" yields 16 << 10, which is 16384 bytes.
    meminfo >> label >> kiloBytes;
    // The size is optional: a file that cannot be read or a value that is not
    // a size in range leaves it unset instead of failing the collection.
    try {
        const unsigned long long value = std::stoull(kiloBytes, nullptr, 10);
        // A value at or below LONG_MAX >> 10 can be multiplied by 1024 without exceeding LONG_MAX.
        if (value <= static_cast<unsigned long long>(LONG_MAX >> 10)) {
            memory.size = static_cast<long>(value << 10);
        }
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return memory;
}

std::vector<StorageInfo> LinuxDeviceInfoCollector::collectStorages() {
    return {};
}

std::vector<BatteryInfo> LinuxDeviceInfoCollector::collectBatteries() {
    return {};
}

std::vector<CameraInfo> LinuxDeviceInfoCollector::collectCameras() {
    return {};
}

std::map<std::string, bool> LinuxDeviceInfoCollector::collectFeatures() {
    return {};
}

TextMap LinuxDeviceInfoCollector::collectSensors() {
    return {};
}

}  // namespace sysinf
