#pragma once

#include <string>

#include "runtimeinfo.h"

namespace tfw {

// Reads the live state from /sys. Every path is taken below `root`, which is
// "/" on a real machine and a fixture tree in tests.
class LinuxRuntimeInfo : public RuntimeInfo {
public:
    explicit LinuxRuntimeInfo(const std::string& root = "/");

    int getCpuCount() override;
    double getCpuMinFrequency(int cpu) override;
    double getCpuMaxFrequency(int cpu) override;
    double getCpuCurrentFrequency(int cpu) override;
    double getGpuFrequency() override;
    int getBatteryStatus() override;
    double getBatteryLevel() override;
    double getBatteryTemperature() override;

private:
    std::string path(const std::string& absolute) const;
    std::string cpuFile(int cpu, const char* name) const;
    // Directory of the battery, empty when there is none.
    std::string batteryDir() const;

    std::string root_;
    // Index into the GPU clock file table, chosen once; -1 when none exists.
    int gpuClockFile_;
};

// The index of the first GPU clock file that opens, or -1.
int findGpuClockFile(const std::string& root = "/");
// The leading decimal integer of a file; -1 when unreadable or without one.
int readIntFromFile(const char* path);

}  // namespace tfw
