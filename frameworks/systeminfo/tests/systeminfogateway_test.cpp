// The gateway as the benchmark service drives it: collection and its
// failure, the configuration entries of the properties, the service's
// sequence with the server's answer merged in, the graphics configuration
// of this machine, and the restriction reasons.

#include "systeminfogateway.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gateway/configurationchecks.h"
#include "glprobesupport.h"
#include "propertywriter.h"

namespace {

using sysinf::Properties;
using Reasons = std::map<std::string, std::string>;

Properties storeOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Properties store;
    for (const auto& entry : entries) {
        store.setString(entry.first, entry.second);
    }
    return store;
}

// An empty store yields no reasons. A test's name is the path segment right after
// "server/restriction_reason/", so both the bare key and the ".../test_a/note" key belong to
// test_a. The note key comes later by insertion and by key order, and its "second" is the value
// kept. Keys outside that prefix, even other "server/" keys, add nothing.
TEST(SystemInfoGatewayRestrictionReasons, OneReasonPerTestTheLastKeyWins) {
    const SystemInfoGateway gateway;
    EXPECT_EQ(Reasons(), gateway.getRestrictionReasons(Properties()));
    EXPECT_EQ((Reasons{{"test_a", "second"}, {"test_b", "old driver"}}),
              gateway.getRestrictionReasons(storeOf({
                  {"server/restriction_reason/test_a", "first"},
                  {"server/restriction_reason/test_a/note", "second"},
                  {"server/restriction_reason/test_b", "old driver"},
                  {"server/not_supported", "ignored"},
                  {"server/restriction", "ignored"},
                  {"device/name", "ignored"},
              })));
}

// Keys from the server that name no test are passed over instead of
// ending the start-up.
TEST(SystemInfoGatewayRestrictionReasons, KeysNamingNoTestAreSkipped) {
    // Each rejected key fails a different way. The bare prefix lacks the slash, "/" leaves an
    // empty name, and "//test_c" has an empty first segment. "restriction_reasons" and
    // "restriction_reasonX" share the text but not the prefix with its slash. Only the last key
    // survives as test_c.
    const SystemInfoGateway gateway;
    EXPECT_EQ((Reasons{{"test_c", "kept"}}), gateway.getRestrictionReasons(storeOf({
                                                 {"server/restriction_reason", "no name"},
                                                 {"server/restriction_reason/", "empty name"},
                                                 {"server/restriction_reason//test_c", "empty name"},
                                                 {"server/restriction_reasons/test_d", "other key"},
                                                 {"server/restriction_reasonX", "other key"},
                                                 {"server/restriction_reason/test_c", "kept"},
                                             })));
}

// A small fixed machine, optionally one whose memory cannot be read.
class FixedCollector : public sysinf::DeviceInfoCollector {
public:
    // When memoryFails is true, collectMemory throws; every other collector answers with fixed or
    // empty data.
    explicit FixedCollector(bool memoryFails) : memoryFails_(memoryFails) {}

    sysinf::DeviceInfo collectDevice() override {
        sysinf::DeviceInfo device;
        device.name = "Box";
        return device;
    }
    sysinf::OsInfo collectOs() override { return {}; }
    std::vector<sysinf::DisplayInfo> collectDisplays() override { return {}; }
    // Two default CPU entries, so a count of 2 proves the CPU step ran before the failing memory
    // step.
    std::vector<sysinf::CpuInfo> collectCpus() override { return std::vector<sysinf::CpuInfo>(2); }
    std::vector<sysinf::GpuInfo> collectGpus() override { return {}; }
    sysinf::MultiGpuInfo collectMultiGpu() override { return {}; }
    // Throws the exception type that std::stoul raises on unparsable text, so a parsing failure is
    // mimicked without reading the machine.
    sysinf::MemoryInfo collectMemory() override {
        if (memoryFails_) {
            throw std::invalid_argument("stoul");
        }
        sysinf::MemoryInfo memory;
        memory.size = 1024;
        return memory;
    }
    std::vector<sysinf::StorageInfo> collectStorages() override { return {}; }
    std::vector<sysinf::BatteryInfo> collectBatteries() override { return {}; }
    std::vector<sysinf::CameraInfo> collectCameras() override { return {}; }
    std::map<std::string, bool> collectFeatures() override { return {}; }
    sysinf::TextMap collectSensors() override { return {}; }

private:
    bool memoryFails_;
};

// The exception must leave collectDeviceInfo unchanged. What was gathered before memory is still
// kept (the device name and two CPUs). Memory stays at its default size of -1. No API flag or
// OpenCL/GL data is set, which shows the API probes run after memory and are not reached.
TEST(SystemInfoGateway, AFailingCollectorEndsTheCollectionBeforeTheApiProbes) {
    SystemInfoGateway gateway;
    FixedCollector collector(true);
    EXPECT_THROW(gateway.collectDeviceInfo(collector), std::invalid_argument);
    const sysinf::SystemInfo info = gateway.getSystemInfo();
    EXPECT_EQ("Box", info.device.name);
    EXPECT_EQ(2u, info.cpu.size());
    EXPECT_EQ(-1, info.memory.size);
    EXPECT_FALSE(info.hasCl);
    EXPECT_FALSE(info.hasCuda);
    EXPECT_FALSE(info.hasGl);
    EXPECT_TRUE(info.cl.platforms.empty());
    EXPECT_EQ("", info.gl.renderer);
}

// collectAll fills the record and the store in one pass. The store must match, as JSON text, what
// writeProperties produces from that same record. hasCl comes from the machine's OpenCL probe, and
// hasGl follows whether a display is present.
TEST(SystemInfoGateway, CollectAllFillsTheRecordAndTheStoreAlike) {
    Properties store;
    sysinf::SystemInfo info;
    FixedCollector collector(false);
    sysinf::collectAll(store, collector, info);
    EXPECT_EQ("Box", info.device.name);
    EXPECT_EQ(1024, info.memory.size);
    EXPECT_TRUE(info.hasCl);
    EXPECT_EQ(glprobetest::hasDisplay(), info.hasGl);

    Properties expected;
    sysinf::writeProperties(info, sysinf::PropertyWriter(expected));
    EXPECT_EQ(expected.toJson(true), store.toJson(true));
    EXPECT_EQ("Box", store.getString("device/name", "?"));
    // The configuration entries are the gateway's addition.
    EXPECT_FALSE(store.has("api/cl/configuration_count"));
}

// Nothing is collected here, yet getConfigurations still lists the OpenCL configurations with the
// graphics one last. getProperties writes their count and names. The describe format comes from
// gatewaytest.
TEST(SystemInfoGateway, PropertiesNameAndTypeEachOpenCLConfiguration) {
    const SystemInfoGateway gateway;
    const Properties store = gateway.getProperties();
    std::vector<Configuration> configurations = gateway.getConfigurations();
    ASSERT_FALSE(configurations.empty());
    const Configuration gpu = configurations.back();
    configurations.pop_back();
    // Nothing collected: the graphics configuration has no API and no name.
    EXPECT_EQ(" | GPU | enabled |  | |", gatewaytest::describe(gpu));
    ASSERT_FALSE(configurations.empty()) << "needs the machine's OpenCL library with its CPU driver";

    // The count is stored as a long, not a string. With two OpenCL configurations it reads "2" and
    // the indices run 0 and 1.
    EXPECT_EQ(std::to_string(configurations.size()), store.getString("api/cl/configuration_count", "?"));
    EXPECT_EQ("long", store.find("api/cl/configuration_count")->type());
    for (size_t i = 0; i < configurations.size(); ++i) {
        const std::string prefix = "api/cl/configurations/" + std::to_string(i) + "/";
        EXPECT_EQ(configurations[i].getName(), store.getString(prefix + "name", "?"));
        EXPECT_EQ(configurations[i].getType(), store.getString(prefix + "type", "?"));
    }
    // Index count is one past the last, so iterating from it must find nothing: no leftover
    // configuration entries.
    const std::string after = "api/cl/configurations/" + std::to_string(configurations.size()) + "/";
    EXPECT_TRUE(store.iterate(after).atEnd());
    // The record itself is there as well.
    EXPECT_EQ("-1", store.getString("memory/size", "?"));
    EXPECT_EQ("0", store.getString("cpu/count", "?"));
}

// Returns a pointer into the given vector, to the first item with that title, or nullptr. It stays
// valid only while that vector is alive and unchanged.
const SystemInfoItem* itemTitled(const std::vector<SystemInfoItem>& items, const std::string& title) {
    for (const SystemInfoItem& item : items) {
        if (item.title == title) {
            return &item;
        }
    }
    return nullptr;
}

// The calls of the service's initialisation, in its order, with a server
// answer merged into the store in between.
TEST(SystemInfoGateway, ServerAnswerReachesTheSecondListOfItemsOnly) {
    // The order is collect, read the record, take the store, then build the first list. Updating
    // from the store and rebuilding must come after that, or there is nothing to compare against.
    SystemInfoGateway gateway;
    gateway.collectDeviceInfo();
    const sysinf::SystemInfo probed = gateway.getSystemInfo();
    ASSERT_FALSE(probed.cpu.empty());
    Properties store = gateway.getProperties();
    const std::vector<SystemInfoItem> before = gateway.getSystemInfoItems("/assets/");

    // With the writer's own texts only, the page reads the same afterwards.
    gateway.updateFromProperties(store);
    const std::vector<SystemInfoItem> unchanged = gateway.getSystemInfoItems("/assets/");
    ASSERT_EQ(before.size(), unchanged.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].title, unchanged[i].title);
        // The store holds trimmed texts; the probe keeps the line ends it read.
        EXPECT_EQ(sysinf::trim(before[i].major), sysinf::trim(unchanged[i].major)) << before[i].title;
        EXPECT_EQ(sysinf::trim(before[i].minor), sysinf::trim(unchanged[i].minor)) << before[i].title;
    }

    store.mergeJson(R"({"device/major": "Server maker", "device/minor": "Server model",
                        "cpu/major": "Server CPU", "display/count": 100000000000,
                        "features/server/nfc": "1"})");
    gateway.updateFromProperties(store);
    const std::vector<SystemInfoItem> after = gateway.getSystemInfoItems("/assets/");

    const SystemInfoItem* device = itemTitled(after, "device");
    ASSERT_NE(nullptr, device);
    EXPECT_EQ("Server maker", device->major);
    EXPECT_EQ("Server model", device->minor);
    EXPECT_EQ("/assets/", device->iconBase);
    const SystemInfoItem* cpu = itemTitled(after, "cpu");
    ASSERT_NE(nullptr, cpu);
    EXPECT_EQ("Server CPU", cpu->major);
    EXPECT_NE(nullptr, itemTitled(after, "features"));
    // The first list is a copy of its own.
    EXPECT_NE("Server maker", itemTitled(before, "device")->major);
    EXPECT_EQ(probed.display.size(), gateway.getSystemInfo().display.size());
    EXPECT_TRUE(gateway.getSystemInfo().features.at("nfc"));
    // After the update, ids still run 0, 1, 2, … in list order.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(static_cast<int64_t>(i), after[i].id);
    }
}

// Needs a display, since the graphics configuration is built from the GL probe of this machine.
TEST(SystemInfoGateway, GraphicsConfigurationIsNamedAfterTheRenderer) {
    REQUIRE_DISPLAY();
    SystemInfoGateway gateway;
    gateway.collectDeviceInfo();
    const sysinf::SystemInfo info = gateway.getSystemInfo();
    ASSERT_TRUE(info.hasGl);
    ASSERT_FALSE(info.gl.renderer.empty());

    const std::vector<Configuration> configurations = gateway.getConfigurations();
    const Configuration& gpu = configurations.back();
    EXPECT_EQ("GPU", gpu.getType());
    const bool cudaNames = info.hasCuda && !info.cuda.devices.empty();
    // The name comes from the first CUDA device when CUDA reports one, and otherwise from the GL
    // renderer string.
    EXPECT_EQ(cudaNames ? info.cuda.devices.front().name : info.gl.renderer, gpu.getName());
    EXPECT_TRUE(gpu.isEnabled());
    EXPECT_EQ("", gpu.getError());
    const std::vector<tfw::ApiDefinition> apis = gpu.getApiDefinitions();
    // GL is always the first API. With CUDA present there is one more, so the count is 2 instead
    // of 1.
    ASSERT_EQ(info.hasCuda ? 2u : 1u, apis.size());
    EXPECT_EQ(tfw::ApiDefinition::GL, apis[0].type);
    EXPECT_EQ(info.gl.majorVersion, apis[0].major);
    EXPECT_EQ(info.gl.minorVersion, apis[0].minor);
    EXPECT_EQ(info.gl.extensions, apis[0].extensions);
    EXPECT_FALSE(apis[0].extensions.empty());
    // The only feature expected is "battery", and only when the record lists at least one battery.
    EXPECT_EQ(info.battery.empty() ? std::vector<std::string>{} : std::vector<std::string>{"battery"},
              gpu.getFeatures());

    // Every OpenCL configuration offers the graphics APIs first.
    for (size_t i = 0; i + 1 < configurations.size(); ++i) {
        const std::vector<tfw::ApiDefinition> clApis = configurations[i].getApiDefinitions();
        ASSERT_EQ(apis.size() + 1, clApis.size()) << gatewaytest::describe(configurations[i]);
        EXPECT_EQ(apis[0].toString(), clApis[0].toString());
        EXPECT_EQ(tfw::ApiDefinition::CL, clApis.back().type);
    }
}

}  // namespace
