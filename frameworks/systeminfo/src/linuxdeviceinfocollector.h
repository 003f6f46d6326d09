#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "deviceinfocollector.h"

namespace sysinf {

// Runs one of the collector's fixed command lines and gives its whole
// standard output; false when the command cannot be started.
using CommandRunner = std::function<bool(const std::string& command, std::string& output)>;

// The shell runner: popen() of the command line as it is.
bool runCommand(const std::string& command, std::string& output);

// Whether stat() finds the path.
bool fileExists(const std::string& path);

// The first line of the file, as one fgets() of a `size` byte buffer reads it
// (line feed kept when it fits); a single blank when the file cannot be read.
void readFileLine(const std::string& path, std::string& line, std::size_t size);

// The first output line of the command, read the same way; empty when the
// command prints nothing, false when it cannot be started.
bool readCommandLine(const CommandRunner& run, const std::string& command, std::string& line,
                     std::size_t size);

// The text cut the way successive fgets() calls with a `size` byte buffer cut
// it: after each line feed, and after size - 1 bytes of a longer line.
std::vector<std::string> splitReads(const std::string& text, std::size_t size);

// The machine as Linux describes it in /sys, /proc and /etc, and through
// uname and lspci. Only the device, OS, CPU, GPU and memory sections have a
// source; the others come back empty. Texts keep the line ends they were read
// with; the property writer trims them.
class LinuxDeviceInfoCollector : public DeviceInfoCollector {
public:
    LinuxDeviceInfoCollector();
    // Reads the system files below `root` instead of "/" and runs the
    // command lines through `run`; tests use it to feed a recorded machine.
    LinuxDeviceInfoCollector(std::string root, CommandRunner run);
    ~LinuxDeviceInfoCollector() override;

    DeviceInfo collectDevice() override;
    OsInfo collectOs() override;
    std::vector<DisplayInfo> collectDisplays() override;
    std::vector<CpuInfo> collectCpus() override;
    std::vector<GpuInfo> collectGpus() override;
    MultiGpuInfo collectMultiGpu() override;
    MemoryInfo collectMemory() override;
    std::vector<StorageInfo> collectStorages() override;
    std::vector<BatteryInfo> collectBatteries() override;
    std::vector<CameraInfo> collectCameras() override;
    std::map<std::string, bool> collectFeatures() override;
    TextMap collectSensors() override;

private:
    std::string file(const char* path) const;
    std::vector<std::string> commandLines(const char* command) const;

    std::string root_;
    CommandRunner run_;
};

}  // namespace sysinf
