#pragma once

namespace tfw {

// The machine's live state (CPU and GPU clocks, battery), read afresh on
// every call.
class RuntimeInfo {
public:
    enum BatteryStatus { Charging = 0, Discharging = 1, NotCharging = 2, Full = 3, Unknown = 4 };

    virtual ~RuntimeInfo() = default;

    virtual int getCpuCount() = 0;
    // kHz, as the kernel reports them.
    virtual double getCpuMinFrequency(int cpu) = 0;
    virtual double getCpuMaxFrequency(int cpu) = 0;
    // MHz.
    virtual double getCpuCurrentFrequency(int cpu) = 0;
    virtual double getGpuFrequency() = 0;
    virtual int getBatteryStatus() = 0;
    virtual double getBatteryLevel() = 0;
    virtual double getBatteryTemperature() = 0;
};

}  // namespace tfw
