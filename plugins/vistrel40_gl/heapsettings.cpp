#include "heapsettings.h"

#include <malloc.h>

namespace vistrel40 {

namespace {

// The largest block the library would ever serve from the heap on its own
// (its dynamic ceiling on 64-bit systems), and room at the top of the heap
// for several frames of such blocks.
const int kMmapThresholdBytes = 32 << 20;
const int kTrimThresholdBytes = 256 << 20;

}  // namespace

void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
}

}  // namespace vistrel40
