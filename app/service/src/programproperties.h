#pragma once

#include <string>

class BenchmarkService;

// Where the program finds and keeps its files.
struct ProgramLocations {
    // The system locale's name, such as "en_US".
    std::string locale;
    // The writable data location: results database, log file.
    std::string appData;
    // The writable cache location; the synchronised folder lies below it.
    std::string cache;
    // The base of the configuration, plug-in and picture folders.
    std::string base;
};

// The synchronised folder below the cache folder.
std::string synchronizedFolder(const std::string& cache);

// Sets the service's configuration as the program entry does, in its order:
// the product's identity and the locale, the standard locations, full-screen
// tests, then the folders below the base. Corporate and SyncEnabled keep
// their defaults.
void setProgramProperties(BenchmarkService& service, const ProgramLocations& locations);
