#pragma once

#include <map>
#include <string>
#include <vector>

#include "systeminfo.h"

namespace sysinf {

// What the platform says about the machine. Each operation builds a fresh
// section; a collector keeps nothing between calls.
class DeviceInfoCollector {
public:
    virtual ~DeviceInfoCollector() = default;

    virtual DeviceInfo collectDevice() = 0;
    virtual OsInfo collectOs() = 0;
    virtual std::vector<DisplayInfo> collectDisplays() = 0;
    virtual std::vector<CpuInfo> collectCpus() = 0;
    virtual std::vector<GpuInfo> collectGpus() = 0;
    virtual MultiGpuInfo collectMultiGpu() = 0;
    virtual MemoryInfo collectMemory() = 0;
    virtual std::vector<StorageInfo> collectStorages() = 0;
    virtual std::vector<BatteryInfo> collectBatteries() = 0;
    virtual std::vector<CameraInfo> collectCameras() = 0;
    virtual std::map<std::string, bool> collectFeatures() = 0;
    virtual TextMap collectSensors() = 0;
};

// Replaces the device sections of `info` with what the collector returns, in
// the order of the operations above, then sets the multi-GPU, feature and
// sensor flags. A throwing operation leaves the later sections and all flags
// as they were.
void collect(DeviceInfoCollector& collector, SystemInfo& info);

}  // namespace sysinf
