/*
 * Holds one heap-allocated SystemInfo record and serves views of it. collectDeviceInfo fills the
 * record: first the device sections from a collector, then the OpenGL ES, OpenCL, CUDA and desktop
 * OpenGL sections. The getters derive their results from that record. getProperties writes the
 * record into a fresh store and adds the OpenCL configuration list. getConfigurations and
 * getSystemInfoItems hand the work to the configuration and item builders. updateFromProperties
 * writes into the same record, so every later getter sees the server's values. collectAll runs the
 * same collectors in a different order and writes straight to a store.
 */
#include "systeminfogateway.h"

#include "clinfocollector.h"
#include "cudacollector.h"
#include "devicedata.h"
#include "glprobe.h"
#include "linuxdeviceinfocollector.h"
#include "propertykeys.h"
#include "propertywriter.h"
#include "systeminfoitems.h"
#include "testconfigurations.h"

namespace {

// Joins the OpenCL root key and `name` with a "/", giving "<root>/<name>".
std::string clConfigurationKey(const char* name) {
    return std::string(sysinf::keys::cl::kRoot) + "/" + name;
}

}  // namespace

// The record exists from construction on, so every getter can dereference `info` even before any
// collection has run.
SystemInfoGateway::SystemInfoGateway() : info(new sysinf::SystemInfo()) {}

SystemInfoGateway::~SystemInfoGateway() = default;

void SystemInfoGateway::collectDeviceInfo() {
    // The Linux collector supplies only the device sections; the overload fills the rest.
    sysinf::LinuxDeviceInfoCollector collector;
    collectDeviceInfo(collector);
}

void SystemInfoGateway::collectDeviceInfo(sysinf::DeviceInfoCollector& collector) {
    sysinf::collect(collector, *info);
    sysinf::collectGLESInfo(*info);
    sysinf::collectCLInfo(*info);
    sysinf::collectCudaInfo(*info);
    sysinf::collectGLInfo(*info);
}

sysinf::SystemInfo SystemInfoGateway::getSystemInfo() const {
    // Returns a copy, so a caller cannot change the gateway's record through the result.
    return *info;
}

sysinf::Properties SystemInfoGateway::getProperties() const {
    sysinf::Properties store;
    sysinf::writeProperties(*info, sysinf::PropertyWriter(store));

    // The configurations are enumerated again here, so the count and entries match the OpenCL
    // devices present now, not those present at collection time.
    const std::vector<Configuration> configurations = sysinf::buildCLConfigurations(*info);
    store.setLong(clConfigurationKey(sysinf::keys::cl::kConfigurationCount),
                  static_cast<unsigned long>(configurations.size()));
    for (size_t i = 0; i < configurations.size(); ++i) {
        // Entry i gets keys under "<root>/<configurations>/<i>/"; with two configurations i runs 0
        // and 1 and the count key holds 2.
        const std::string prefix =
            clConfigurationKey(sysinf::keys::cl::kConfigurations) + "/" + std::to_string(i) + "/";
        store.setString(prefix + sysinf::keys::cl::kConfigName, configurations[i].getName());
        store.setString(prefix + sysinf::keys::cl::kConfigType, configurations[i].getType());
    }
    return store;
}

std::vector<Configuration> SystemInfoGateway::getConfigurations() const {
    // The GPU configuration always comes last, after the OpenCL singles and combinations.
    std::vector<Configuration> configurations = sysinf::buildCLConfigurations(*info);
    configurations.push_back(sysinf::buildGPUConfiguration(*info));
    return configurations;
}

std::vector<SystemInfoItem> SystemInfoGateway::getSystemInfoItems(const std::string& imagePath) const {
    std::vector<SystemInfoItem> items;
    // Rows are numbered by their index in `items`, which starts empty, so ids run from 0.
    sysinf::SystemInfoItemSink sink(items, imagePath);
    sysinf::buildSystemInfoItems(*info, sink);
    return items;
}

void SystemInfoGateway::updateFromProperties(const sysinf::Properties& store) {
    sysinf::updateFromProperties(*info, store);
}

std::map<std::string, std::string> SystemInfoGateway::getRestrictionReasons(
    const sysinf::Properties& store) const {
    const std::string prefix = std::string(sysinf::keys::server::kRestrictionReason) + "/";
    std::map<std::string, std::string> reasons;
    for (sysinf::PropertyPrefixIterator it = store.iterate(prefix); !it.atEnd(); it.next()) {
        // `rest` is what follows the prefix, and only the part up to the next "/" is the test id;
        // "<prefix>t1/x" gives "t1".
        const std::string rest = it.key().substr(prefix.size());
        const std::string testId = rest.substr(0, rest.find('/'));
        // "server/restriction_reason/" alone, or followed by another "/", names no test.
        if (!testId.empty()) {
            reasons[testId] = it.value().text();
        }
    }
    return reasons;
}

namespace sysinf {

void collectAll(Properties& store, DeviceInfoCollector& collector, SystemInfo& info) {
    collect(collector, info);
    collectCLInfo(info);
    collectGLESInfo(info);
    collectGLInfo(info);
    collectCudaInfo(info);
    // Properties are written only after every collector has run, so the store receives the
    // complete record.
    writeProperties(info, PropertyWriter(store));
}

}  // namespace sysinf
