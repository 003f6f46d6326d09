/*
 * Fills the device sections of a SystemInfo from a platform collector, one operation per section.
 * The three presence flags are derived only after every section has arrived, and an empty features
 * or sensor map clears its flag.
 */
#include "deviceinfocollector.h"

namespace sysinf {

void collect(DeviceInfoCollector& collector, SystemInfo& info) {
    info.device = collector.collectDevice();
    info.os = collector.collectOs();
    info.display = collector.collectDisplays();
    info.cpu = collector.collectCpus();
    info.gpu = collector.collectGpus();
    info.multiGpu = collector.collectMultiGpu();
    info.memory = collector.collectMemory();
    info.storage = collector.collectStorages();
    info.battery = collector.collectBatteries();
    info.camera = collector.collectCameras();
    info.features = collector.collectFeatures();
    info.sensor = collector.collectSensors();
    info.hasMultiGpu = info.multiGpu.enabled;
    info.hasFeatures = !info.features.empty();
    info.hasSensors = !info.sensor.empty();
}

}  // namespace sysinf
