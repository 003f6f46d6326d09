#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

// A device of the sample compare database. Names are made up from invented
// brand and series words: no real product, maker or person.
struct SampleDevice {
    std::string name;
    // Lower-case file name stem of its picture.
    std::string slug;
    // "phone", "tablet", "laptop" or "desktop".
    std::string formFactor;
    // Relative graphics speed, about 0.2 to 6.
    double power = 1.0;
    // Of its display, in Hz: onscreen tests run at most this fast.
    double refreshRate = 60.0;
    std::uint32_t colour = 0;
};

// The same list on every run, with unique names for any count.
std::vector<SampleDevice> makeSampleDevices(int count);

// A small picture of the device's form factor in its colour.
Picture drawDevice(const SampleDevice& device);
