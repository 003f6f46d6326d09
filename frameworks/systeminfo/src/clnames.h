#pragma once

#include "enumentry.h"

namespace sysinf {

// OpenCL memory object types.
extern const EnumEntry clMemObjectTypeNames[];
// OpenCL memory flags, one bit each.
extern const EnumEntry clMemFlagNames[];
// OpenCL image channel data types.
extern const EnumEntry clChannelDataTypeNames[];
// OpenCL image channel orders.
extern const EnumEntry clChannelOrderNames[];
// OpenCL local memory types.
extern const EnumEntry clLocalMemTypeNames[];
// OpenCL global memory cache types.
extern const EnumEntry clCacheTypeNames[];
// OpenCL device types; combined bits have no name.
extern const EnumEntry clDeviceTypeNames[];
// OpenCL error codes up to version 2.0.
extern const EnumEntry clErrorNames[];

}  // namespace sysinf
