#pragma once

#include <string>

// The keys of BenchmarkService::setProperty and getProperty. Flags travel as
// the texts "true" and "false".
namespace ServiceProperty {

enum Key : unsigned {
    BenchmarkId = 0,
    Version = 1,
    Platform = 2,
    StoreName = 3,
    PackageName = 4,
    // Also selects the language of the service dictionary.
    Locale = 5,
    // Tests run full screen when false.
    Windowed = 6,
    // Read-only: stays false.
    Corporate = 7,
    ConfigPath = 8,
    DataPath = 9,
    PluginPath = 10,
    AppDataPath = 11,
    SyncPath = 12,
    AssetImagePath = 13,
    TestImagePath = 14,
    // False skips the directory synchronisation.
    SyncEnabled = 15,
};

}  // namespace ServiceProperty

// The configuration the program entry hands to the service. Written only by
// setProperty, before the worker starts; the worker-side code keeps a pointer
// and reads it. The field order is not the key order (see the key beside
// each field).
struct ServiceConfig {
    std::string benchmarkId;     // 0
    std::string version;         // 1
    std::string platform;        // 2
    std::string storeName;       // 3
    std::string packageName;     // 4
    std::string locale;          // 5
    bool syncEnabled = true;     // 15
    bool corporate = false;      // 7
    bool windowed = false;       // 6
    std::string configPath;      // 8
    std::string dataPath;        // 9
    std::string pluginPath;      // 10
    std::string appDataPath;     // 11
    std::string syncPath;        // 12
    std::string testImagePath;   // 14
    std::string assetImagePath;  // 13
};
