#pragma once

// Takes the server's description of the device back into the collected
// record: the server knows better what the device is called and how its
// parts should be presented.

#include <string>

#include "properties.h"
#include "systeminfo.h"

namespace sysinf {

// The most elements a list count from the server may ask for. The counts
// arrive from outside and lists are grown to them, so a count that is
// negative or above this bound is not used: the list stays as it is.
constexpr long kMaxServerListCount = 64;

// The part of `key` after its last "/", or the whole key without one.
std::string lastKeyComponent(const std::string& key);

// Rewrites the device, OS and memory records and the display, CPU, GPU,
// storage, battery and camera lists from the store, growing lists to the
// store's counts, and adds the features and sensors the server declares.
// Every titled record it rewrites is marked custom, so that its titles stay
// as stored. A key that is missing leaves its member as it is.
void updateFromProperties(SystemInfo& info, const Properties& store);

}  // namespace sysinf
