#pragma once

#include <string>
#include <vector>

#include "sampledevices.h"

// One result id of the embedded test lists, in the compare database's terms.
struct CompareResultId {
    std::string api;
    std::string testBase;
    // "on" or "off".
    std::string variant;
    std::string subType;
    std::string unit;
};

// Every result id of every embedded test list, each once.
std::vector<CompareResultId> embeddedResultIds();

// Writes a new plain SQLite file at path, in the schema the compare and duel
// queries read: each device with its name, picture path and form factor, and
// a score (with frames per second where the unit counts frames) for every
// result id; battery tests are left out for desktops. Returns the number of
// result rows.
int writeCompareDatabase(const std::string& path, const std::vector<SampleDevice>& devices,
                         const std::vector<CompareResultId>& resultIds);
