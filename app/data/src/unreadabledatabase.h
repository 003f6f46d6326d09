#pragma once

#include <string>

class DatabaseException;

// A results database that cannot be read with its key: damaged, not a
// database at all, or encrypted with another key.
bool isUnreadableDatabase(const DatabaseException& error);

// Moves "results.sqlite" (with its journal) and its key file aside whole,
// never replacing a file: "results-unreadable-<YYYYmmdd-HHMMSS>.sqlite" and
// ".key" in the same folder, with "-2", "-3", ... added to the time when that
// name is taken. Returns the kept database's path. Only the holder of the
// folder's InstanceLock may call it. Failures throw qel::SystemError.
std::string setAsideUnreadableDatabase(const std::string& directory);
