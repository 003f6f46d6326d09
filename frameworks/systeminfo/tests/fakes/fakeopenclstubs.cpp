// The entry points of the stand-in OpenCL library that are only looked up,
// never called. Which groups are exported is chosen at build time, so each
// build of the library grades differently. FAKE_CL_DROP_ONE_CL11 leaves one
// OpenCL 1.1 name out by renaming it before the list expands.

#include "clewentries.h"

#ifdef FAKE_CL_DROP_ONE_CL11
#define clSetUserEventStatus fakeDropped_clSetUserEventStatus
#endif

#define FAKE_CL_STUB(name)  \
    extern "C" int name() { \
        return -59;         \
    }

#ifdef FAKE_CL_CL10
CLEW_CL10_ENTRIES(FAKE_CL_STUB)
#endif
#ifdef FAKE_CL_CL11
CLEW_CL11_ENTRIES(FAKE_CL_STUB)
#endif
#ifdef FAKE_CL_CL12
CLEW_CL12_ENTRIES(FAKE_CL_STUB)
#endif
#ifdef FAKE_CL_CL20
CLEW_CL20_ENTRIES(FAKE_CL_STUB)
#endif
#ifdef FAKE_CL_GL10
CLEW_GL10_ENTRIES(FAKE_CL_STUB)
CLEW_GL_CONTEXT_ENTRIES(FAKE_CL_STUB)
#endif
#ifdef FAKE_CL_GL12
CLEW_GL12_ENTRIES(FAKE_CL_STUB)
#endif
#ifdef FAKE_CL_EGL
CLEW_EGL_ENTRIES(FAKE_CL_STUB)
#endif
