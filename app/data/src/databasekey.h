#pragma once

#include <cstddef>
#include <string>

// The installation's own key of the results database: random bytes kept in
// a file of the application data directory that only the user can read.
extern const char* const databaseKeyFileName;
const size_t databaseKeySize = 32;

// The key from directory + "/" + databaseKeyFileName, made on first use.
// A new key is on disk before it is returned; a key file of the wrong size,
// or anything but a regular file (a FIFO, a device, a directory), throws
// DatabaseException code SQLITE_NOTADB rather than be replaced or waited on,
// since a database may be encrypted with the key it once held.
std::string loadDatabaseKey(const std::string& directory);
bool hasDatabaseKey(const std::string& directory);

// The form in which SQLCipher takes a key as it is, without deriving one:
// "x'" + hex + "'". Never log it.
std::string rawKeyText(const std::string& key);
