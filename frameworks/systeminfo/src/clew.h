#pragma once

// Run-time access to the machine's OpenCL library. Nothing links against
// OpenCL: `clew::init` opens the library when there is one and fills the
// process-wide entry points below, which callers use in place of the API
// functions (clew::clGetDeviceInfo(...)), and only after init returned 0.

#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 300
#endif

#include <CL/cl.h>
#include <CL/cl_egl.h>
#include <CL/cl_gl.h>

#include <string>

#include "clewentries.h"

namespace clew {

// The highest OpenCL version whose entry points are all there.
enum VersionLevel { eVersion10 = 0, eVersion11 = 1, eVersion12 = 2, eVersion20 = 3, eVersionNone = 4 };
// The highest level of sharing with OpenGL whose entry points are all there.
enum GLSharingLevel { eGLSharing10 = 0, eGLSharing12 = 2, eGLSharingNone = 4 };

// One pointer per entry point, typed as the API function of that name; null
// where the loaded library lacks it. The older entry points are deprecated in
// the headers, but the pointers to them are still wanted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define CLEW_DECLARE_ENTRY(name) extern decltype(&::name) name;
CLEW_ALL_ENTRIES(CLEW_DECLARE_ENTRY)
#undef CLEW_DECLARE_ENTRY
#pragma GCC diagnostic pop

// Opens `*path`, or "libOpenCL.so" then "libOpenCL.so.1" when path is null,
// keeps the first that exports the four platform and device queries, and
// grades it. Returns 0 on success and at once when a library is already
// loaded (loadedFrom is then left alone); 1 when no candidate qualifies.
// Reports on standard output in "[clew] " lines.
int init(const std::string* path, std::string* loadedFrom);
bool isLoaded();
// Closes the library and clears the entry points; the levels stay.
int unload();

int getVersionLevel();
int getGLSharingLevel();
// 1.0, 1.1, 1.2 or 2.0 by version level; 0.0 when none.
void getVersion(int* major, int* minor);
// 1.0 or 1.2 by GL sharing level; 0.0 when none.
void getGLSharingVersion(int* major, int* minor);

}  // namespace clew
