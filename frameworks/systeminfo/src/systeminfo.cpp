/*
 * Builds the display texts that the section records present as derived titles.
 */
#include "systeminfo.h"

namespace sysinf {

// Shifts away 10 bits per unit and truncates. 1536 gives "1 KiB"; 16106127360 gives 15728640 KiB,
// then 15360 MiB, then "15 GiB". EiB is the last unit.
std::string formatByteSize(long bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    static const int kLastUnit = sizeof(kUnits) / sizeof(kUnits[0]) - 1;
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    long number = bytes >> 10;
    int unit = 0;
    while (number > 1023 && unit < kLastUnit) {
        number >>= 10;
        ++unit;
    }
    return std::to_string(number) + " " + kUnits[unit];
}

namespace detail {

std::string resolutionText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Leaves out a negative count. 4 and 8 give "Number of cores: 4 Number of logical processors: 8";
// both negative give an empty text.
std::string coreText(int cores, int threads) {
    std::string text;
    if (cores >= 0) {
        text += "Number of cores: " + std::to_string(cores);
    }
    if (threads >= 0) {
        if (!text.empty()) {
            text += " ";
        }
        text += "Number of logical processors: " + std::to_string(threads);
    }
    return text;
}

}  // namespace detail

}  // namespace sysinf
