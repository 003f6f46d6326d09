#pragma once

#include "systeminfo.h"

namespace sysinf {

// Rebuilds `info.cuda`: the driver version and every device with its name,
// memory and attributes. `info.hasCuda` is set only when the driver library
// loads and initialises; a machine with no device still has the section.
void collectCudaInfo(SystemInfo& info);

// Queries one device attribute and appends (name, value) to the device's
// attributes when the driver answers.
void addCudaAttribute(int device, int attribute, const char* name, CudaDeviceInfo& target);

}  // namespace sysinf
