/*
 * Fills the service's configuration with fixed program values and with paths derived from the
 * given locations, one setProperty call per entry.
 */
#include "programproperties.h"

#include <utility>

#include "benchmarkservice.h"
#include "serviceconfig.h"

// Example: a cache of "/c" gives "/c/synchronized", and the data path becomes
// "/c/synchronized/data".
std::string synchronizedFolder(const std::string& cache) {
    return cache + "/synchronized";
}

void setProgramProperties(BenchmarkService& service, const ProgramLocations& locations) {
    const std::string synchronized = synchronizedFolder(locations.cache);
    const std::pair<unsigned, std::string> properties[] = {
        {ServiceProperty::BenchmarkId, "vistrel_gl"},
        {ServiceProperty::Version, "4.0.13"},
        {ServiceProperty::PackageName, "net.brasmel.vistrelgl"},
        {ServiceProperty::Locale, locations.locale},
        {ServiceProperty::Platform, "linux"},
        {ServiceProperty::StoreName, "linux distribution"},
        {ServiceProperty::AppDataPath, locations.appData},
        {ServiceProperty::SyncPath, synchronized},
        {ServiceProperty::DataPath, synchronized + "/data"},
        {ServiceProperty::Windowed, "false"},
        {ServiceProperty::ConfigPath, locations.base + "/config"},
        {ServiceProperty::PluginPath, locations.base + "/plugins"},
        {ServiceProperty::AssetImagePath, ":"},
        {ServiceProperty::TestImagePath, locations.base + "/images"},
    };
    // Each value is passed as a c_str pointer into the array, which lives until the function
    // returns.
    for (const auto& property : properties) {
        service.setProperty(property.first, property.second.c_str());
    }
}
