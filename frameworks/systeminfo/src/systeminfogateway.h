#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "configuration.h"
#include "deviceinfocollector.h"
#include "properties.h"
#include "systeminfo.h"
#include "systeminfoitem.h"

// The benchmark service's one door to the system information: collects the
// machine once and hands out independent copies of what it found, as the
// record, as device properties, as test configurations and as the rows of
// the information page. The server's view of the device comes back in
// through updateFromProperties. The operations are virtual so that a test
// can stand in a machine of its choosing (see record()).
class SystemInfoGateway {
public:
    SystemInfoGateway();
    virtual ~SystemInfoGateway();
    SystemInfoGateway(const SystemInfoGateway&) = delete;
    SystemInfoGateway& operator=(const SystemInfoGateway&) = delete;

    // Device sections, OpenGL ES, OpenCL, CUDA, then desktop OpenGL. An
    // exception ends the sequence; the record keeps what was filled before.
    virtual void collectDeviceInfo();
    // The same sequence with the device sections taken from `collector`.
    void collectDeviceInfo(sysinf::DeviceInfoCollector& collector);

    virtual sysinf::SystemInfo getSystemInfo() const;
    // Every value of the record plus the names and types of the OpenCL
    // configurations under "api/cl/configurations".
    virtual sysinf::Properties getProperties() const;
    // The OpenCL configurations, enumerated afresh, then the GPU one.
    virtual std::vector<Configuration> getConfigurations() const;
    virtual std::vector<SystemInfoItem> getSystemInfoItems(const std::string& imagePath) const;

    // Takes the device texts of a store that holds the server's answer.
    virtual void updateFromProperties(const sysinf::Properties& store);

    // Test id -> why the test cannot run, from the keys
    // "server/restriction_reason/<test id>[/...]"; the last key in key order
    // wins for each test. Keys that name no test are skipped.
    virtual std::map<std::string, std::string> getRestrictionReasons(const sysinf::Properties& store) const;

protected:
    // The collected machine, which the other operations read.
    sysinf::SystemInfo& record() { return *info; }

private:
    std::unique_ptr<sysinf::SystemInfo> info;
};

namespace sysinf {

// The whole collection straight into a store: device sections, OpenCL,
// OpenGL ES, OpenGL, CUDA, then every value written to `store`.
void collectAll(Properties& store, DeviceInfoCollector& collector, SystemInfo& info);

}  // namespace sysinf
