#pragma once

#include <string>

// The file: URI under which the compare database at `path` is opened, by the
// checker and by the attach alike: read-only and immutable, so that SQLite
// takes no lock and writes nothing beside the file (no journal, no -wal or
// -shm), and every character that could change the URI's meaning is
// percent-encoded.
std::string compareFileUri(const std::string& path);
