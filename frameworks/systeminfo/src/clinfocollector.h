#pragma once

#include <map>
#include <string>

#include "clew.h"
#include "systeminfo.h"

namespace sysinf {

// Fills `info.cl` with every OpenCL platform and device of the machine and
// sets `info.hasCl` when the OpenCL library could be loaded. A platform whose
// texts cannot be read is logged at WARN and kept with empty texts.
void collectCLInfo(SystemInfo& info);

// One platform text, up to its first NUL. Throws qel::require_failed when
// the driver refuses the query.
std::string getPlatformInfoString(cl_platform_id id, cl_platform_info info);

// One numeric device value, stored under `name` only when the driver answers.
// A 4-byte value lands in the low half.
void getDeviceInfoUlong(cl_device_id device, cl_device_info param, const std::string& name,
                        std::map<std::string, unsigned long>& values);

// Context error notification in the form clCreateContext takes; logs at ERROR.
void CL_CALLBACK openCLErrorCallback(const char* errorInfo, const void* privateInfo, size_t privateSize,
                                     void* userData);

}  // namespace sysinf
