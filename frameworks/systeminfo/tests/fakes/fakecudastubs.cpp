// The entry points of the stand-in CUDA driver that are only looked up. The
// sets exported are chosen at build time, so each build grades differently.
// The stubs are weak: the entry points the collector calls are defined for
// real beside them. FAKE_CUDA_DROP_UNMAP and FAKE_CUDA_DROP_ONE_3010 leave one
// name out by renaming it before the list expands.

#include "cudaw.h"

#ifdef FAKE_CUDA_DROP_UNMAP
#define cuGraphicsUnmapResources fakeDropped_cuGraphicsUnmapResources
#endif
#ifdef FAKE_CUDA_DROP_ONE_3010
#define cuCtxGetLimit fakeDropped_cuCtxGetLimit
#endif

#define FAKE_CUDA_STUB(name, parameters)          \
    extern "C" __attribute__((weak)) int name() { \
        return 999;                               \
    }

CUDAW_SET_3000(FAKE_CUDA_STUB)
#ifdef FAKE_CUDA_3010
CUDAW_SET_3010(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_3020
CUDAW_SET_3020(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_4000
CUDAW_SET_4000(FAKE_CUDA_STUB)
CUDAW_SET_4010(FAKE_CUDA_STUB)
CUDAW_SET_4020(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_5000
CUDAW_SET_5000(FAKE_CUDA_STUB)
CUDAW_SET_5050(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_6000
CUDAW_SET_6000(FAKE_CUDA_STUB)
CUDAW_SET_6050(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_7000
CUDAW_SET_7000(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_GL3000
CUDAW_GL_SET_3000(FAKE_CUDA_STUB)
#endif
#ifdef FAKE_CUDA_GL4010
CUDAW_GL_SET_4010(FAKE_CUDA_STUB)
#endif
