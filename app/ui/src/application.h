#pragma once

#include <QString>

#include <memory>

#include "instancelock.h"

class BenchmarkService;

// The program's identity. The organisation and application names also name
// the folders of the standard locations.
extern const char* const kOrganizationName;
extern const char* const kOrganizationDomain;
extern const char* const kApplicationName;
extern const char* const kApplicationVersion;
extern const char* const kBenchmarkId;
extern const char* const kPackageName;

// Identity, the std::string meta type, the Qt message handler and the style.
// Call once the QApplication exists.
void setupApplication();

// The deleter of the program's shared pointer to the service.
void destroyBenchmarkService(BenchmarkService* service);

// The data folder's lock, for the program's life. When another program
// holds it, the user is told "AlreadyRunningMessage" and null comes back:
// the program ends without touching the folder. A folder where no lock file
// can be made is not refused; the lock then holds nothing.
std::unique_ptr<InstanceLock> lockDataFolder(const QString& directory);
