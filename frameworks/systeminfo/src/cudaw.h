/*
 * Declares the driver API types and enumerations the entry points use, and lists each entry point
 * once in X-macro sets grouped by driver release. The same lists expand here into pointer types
 * and extern declarations. In the loader they expand into definitions, symbol resolution and a
 * completeness test for each set, so a name's signature and set are stated in one place. The level
 * getters read what the last successful init graded, and unload ends the time in which the
 * pointers may be called.
 */
#pragma once

// Run-time access to the CUDA driver library. Nothing links against it:
// `cudaw::init` opens the library when there is one and fills the
// process-wide entry points below, which callers use in place of the driver
// API functions (cudaw::cuInit(0)), and only after init returned 0.
//
// The types are the driver API's own, declared here as far as the entry
// points need them; structures that are only passed by address stay
// incomplete. Each entry point has the newest signature its name had in the
// 7.0 driver API, since lookup prefers the versioned symbols.

#include <cstddef>
#include <string>

namespace cudaw {

// Status type every entry point returns; init returns the same kind of value, and 0 means success
// in both cases.
typedef int CUresult;
// Only the codes the loader produces itself are named. Other driver codes reach callers as plain
// ints, to be compared numerically or named through cuGetErrorName when that 6.0 pointer resolved.
enum : CUresult { CUDA_SUCCESS = 0, CUDA_ERROR_NOT_FOUND = 500 };

// Handle filled by cuDeviceGet from an ordinal, which ranges from 0 to one less than the count
// cuDeviceGetCount reports.
typedef int CUdevice;
// Device addresses are unsigned long long, so they stay at least 64 bits wide whatever the width
// of the host's long; a narrower type would truncate addresses passed to and from the driver.
typedef unsigned long long CUdeviceptr;
// Texture and surface objects are integer handles rather than pointers, created by
// cuTexObjectCreate and cuSurfObjectCreate in the 5.0 set.
typedef unsigned long long CUtexObject;
typedef unsigned long long CUsurfObject;
// Each handle points to its own incomplete struct, so the types are distinct. Passing a CUstream
// where a CUevent is expected fails to compile, and the handles can only be stored and passed back
// to the driver.
typedef struct CUctx_st* CUcontext;
typedef struct CUmod_st* CUmodule;
typedef struct CUfunc_st* CUfunction;
typedef struct CUarray_st* CUarray;
typedef struct CUmipmappedArray_st* CUmipmappedArray;
typedef struct CUtexref_st* CUtexref;
typedef struct CUsurfref_st* CUsurfref;
typedef struct CUevent_st* CUevent;
// A null CUstream given to the stream-taking entry points selects the default stream.
typedef struct CUstream_st* CUstream;
typedef struct CUgraphicsResource_st* CUgraphicsResource;
// Created by cuLinkCreate and released by cuLinkDestroy, both in the 5.5 set.
typedef struct CUlinkState_st* CUlinkState;

// Declared without bodies. A caller can hold and pass pointers to them, but cannot declare one,
// take its size or read a field until it supplies the driver's full definition, e.g. before
// filling a CUdevprop for cuDeviceGetProperties.
typedef struct CUuuid_st CUuuid;
typedef struct CUdevprop_st CUdevprop;
typedef struct CUDA_MEMCPY2D_st CUDA_MEMCPY2D;
typedef struct CUDA_MEMCPY3D_st CUDA_MEMCPY3D;
typedef struct CUDA_MEMCPY3D_PEER_st CUDA_MEMCPY3D_PEER;
typedef struct CUDA_ARRAY_DESCRIPTOR_st CUDA_ARRAY_DESCRIPTOR;
typedef struct CUDA_ARRAY3D_DESCRIPTOR_st CUDA_ARRAY3D_DESCRIPTOR;
typedef struct CUDA_RESOURCE_DESC_st CUDA_RESOURCE_DESC;
typedef struct CUDA_TEXTURE_DESC_st CUDA_TEXTURE_DESC;
typedef struct CUDA_RESOURCE_VIEW_DESC_st CUDA_RESOURCE_VIEW_DESC;

// Passed by value, so complete.
struct CUipcEventHandle {
    // Opaque bytes that the driver fills and later reads back. The array matches the driver's
    // 64-byte handle size, which is what lets the by-value copy line up with the driver's
    // parameter.
    char reserved[64];
};
// Same layout as the event handle; a handle from cuIpcGetMemHandle is opened in another process
// with cuIpcOpenMemHandle.
struct CUipcMemHandle {
    char reserved[64];
};

// Enumerations the loader passes through without interpreting them.
typedef int CUjit_option;
typedef int CUjitInputType;
typedef int CUfunction_attribute;
typedef int CUfunc_cache;
typedef int CUsharedconfig;
// Used by cuCtxSetLimit and cuCtxGetLimit in the 3.1 set, so those pointers may be null on a
// library graded 3000.
typedef int CUlimit;
typedef int CUarray_format;
typedef int CUaddress_mode;
typedef int CUfilter_mode;
// Taken by cuPointerGetAttribute (4.0), cuPointerSetAttribute (6.0) and cuPointerGetAttributes
// (7.0). Sets are graded separately, so each pointer needs its own null check.
typedef int CUpointer_attribute;
// Taken only by cuGLGetDevices, the sole member of the GL 4010 set.
typedef int CUGLDeviceList;
// Declared inside namespace cudaw, so the header needs no OpenGL header and does not clash with
// OpenGL's global GLuint and GLenum.
typedef unsigned int GLuint;
typedef unsigned int GLenum;

// The driver calls it with the stream, that stream's status and the userData passed to
// cuStreamAddCallback; unlike the entry points it returns nothing.
typedef void (*CUstreamCallback)(CUstream hStream, CUresult status, void* userData);
// Given a candidate block size, returns the dynamic shared memory in bytes such a block would use;
// the occupancy entry points of the 6.5 and 7.0 sets call it while they search block sizes.
typedef size_t (*CUoccupancyB2DSize)(int blockSize);

// Device attributes; the five aliases repeat an earlier value.
enum CUdevice_attribute {
    CU_DEVICE_ATTRIBUTE_MAX_THREADS_PER_BLOCK = 1,
    CU_DEVICE_ATTRIBUTE_MAX_BLOCK_DIM_X = 2,
    CU_DEVICE_ATTRIBUTE_MAX_BLOCK_DIM_Y = 3,
    CU_DEVICE_ATTRIBUTE_MAX_BLOCK_DIM_Z = 4,
    CU_DEVICE_ATTRIBUTE_MAX_GRID_DIM_X = 5,
    CU_DEVICE_ATTRIBUTE_MAX_GRID_DIM_Y = 6,
    CU_DEVICE_ATTRIBUTE_MAX_GRID_DIM_Z = 7,
    CU_DEVICE_ATTRIBUTE_MAX_SHARED_MEMORY_PER_BLOCK = 8,
    // Value 8 under a second name; both names query the same attribute.
    CU_DEVICE_ATTRIBUTE_SHARED_MEMORY_PER_BLOCK = CU_DEVICE_ATTRIBUTE_MAX_SHARED_MEMORY_PER_BLOCK,
    CU_DEVICE_ATTRIBUTE_TOTAL_CONSTANT_MEMORY = 9,
    CU_DEVICE_ATTRIBUTE_WARP_SIZE = 10,
    CU_DEVICE_ATTRIBUTE_MAX_PITCH = 11,
    CU_DEVICE_ATTRIBUTE_MAX_REGISTERS_PER_BLOCK = 12,
    CU_DEVICE_ATTRIBUTE_REGISTERS_PER_BLOCK = CU_DEVICE_ATTRIBUTE_MAX_REGISTERS_PER_BLOCK,
    // Reported in kilohertz, so a 1 GHz clock reads as 1000000; the memory clock rate at 36 uses
    // the same unit.
    CU_DEVICE_ATTRIBUTE_CLOCK_RATE = 13,
    CU_DEVICE_ATTRIBUTE_TEXTURE_ALIGNMENT = 14,
    CU_DEVICE_ATTRIBUTE_GPU_OVERLAP = 15,
    CU_DEVICE_ATTRIBUTE_MULTIPROCESSOR_COUNT = 16,
    CU_DEVICE_ATTRIBUTE_KERNEL_EXEC_TIMEOUT = 17,
    CU_DEVICE_ATTRIBUTE_INTEGRATED = 18,
    CU_DEVICE_ATTRIBUTE_CAN_MAP_HOST_MEMORY = 19,
    CU_DEVICE_ATTRIBUTE_COMPUTE_MODE = 20,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE1D_WIDTH = 21,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_WIDTH = 22,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_HEIGHT = 23,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE3D_WIDTH = 24,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE3D_HEIGHT = 25,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE3D_DEPTH = 26,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LAYERED_WIDTH = 27,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LAYERED_HEIGHT = 28,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LAYERED_LAYERS = 29,
    // The three ARRAY names reuse the LAYERED values 27, 28 and 29.
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_ARRAY_WIDTH = CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LAYERED_WIDTH,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_ARRAY_HEIGHT = CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LAYERED_HEIGHT,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_ARRAY_NUMSLICES =
        CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LAYERED_LAYERS,
    CU_DEVICE_ATTRIBUTE_SURFACE_ALIGNMENT = 30,
    CU_DEVICE_ATTRIBUTE_CONCURRENT_KERNELS = 31,
    CU_DEVICE_ATTRIBUTE_ECC_ENABLED = 32,
    // Together with the device ID at 34 and the domain ID at 50, this locates the device on PCI;
    // cuDeviceGetPCIBusId in the 4.1 set returns the same location as text.
    CU_DEVICE_ATTRIBUTE_PCI_BUS_ID = 33,
    CU_DEVICE_ATTRIBUTE_PCI_DEVICE_ID = 34,
    CU_DEVICE_ATTRIBUTE_TCC_DRIVER = 35,
    CU_DEVICE_ATTRIBUTE_MEMORY_CLOCK_RATE = 36,
    // Width in bits.
    CU_DEVICE_ATTRIBUTE_GLOBAL_MEMORY_BUS_WIDTH = 37,
    // Size in bytes.
    CU_DEVICE_ATTRIBUTE_L2_CACHE_SIZE = 38,
    CU_DEVICE_ATTRIBUTE_MAX_THREADS_PER_MULTIPROCESSOR = 39,
    CU_DEVICE_ATTRIBUTE_ASYNC_ENGINE_COUNT = 40,
    CU_DEVICE_ATTRIBUTE_UNIFIED_ADDRESSING = 41,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE1D_LAYERED_WIDTH = 42,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE1D_LAYERED_LAYERS = 43,
    CU_DEVICE_ATTRIBUTE_CAN_TEX2D_GATHER = 44,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_GATHER_WIDTH = 45,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_GATHER_HEIGHT = 46,
    // A second trio of 3D texture limits, separate from 24 to 26; neither trio aliases the other.
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE3D_WIDTH_ALTERNATE = 47,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE3D_HEIGHT_ALTERNATE = 48,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE3D_DEPTH_ALTERNATE = 49,
    CU_DEVICE_ATTRIBUTE_PCI_DOMAIN_ID = 50,
    CU_DEVICE_ATTRIBUTE_TEXTURE_PITCH_ALIGNMENT = 51,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURECUBEMAP_WIDTH = 52,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURECUBEMAP_LAYERED_WIDTH = 53,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURECUBEMAP_LAYERED_LAYERS = 54,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE1D_WIDTH = 55,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE2D_WIDTH = 56,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE2D_HEIGHT = 57,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE3D_WIDTH = 58,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE3D_HEIGHT = 59,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE3D_DEPTH = 60,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE1D_LAYERED_WIDTH = 61,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE1D_LAYERED_LAYERS = 62,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE2D_LAYERED_WIDTH = 63,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE2D_LAYERED_HEIGHT = 64,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACE2D_LAYERED_LAYERS = 65,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACECUBEMAP_WIDTH = 66,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACECUBEMAP_LAYERED_WIDTH = 67,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_SURFACECUBEMAP_LAYERED_LAYERS = 68,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE1D_LINEAR_WIDTH = 69,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LINEAR_WIDTH = 70,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LINEAR_HEIGHT = 71,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_LINEAR_PITCH = 72,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_MIPMAPPED_WIDTH = 73,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE2D_MIPMAPPED_HEIGHT = 74,
    // A device of compute capability 3.5 reports 3 here and 5 for value 76;
    // cuDeviceComputeCapability returns the same pair in one call.
    CU_DEVICE_ATTRIBUTE_COMPUTE_CAPABILITY_MAJOR = 75,
    CU_DEVICE_ATTRIBUTE_COMPUTE_CAPABILITY_MINOR = 76,
    CU_DEVICE_ATTRIBUTE_MAXIMUM_TEXTURE1D_MIPMAPPED_WIDTH = 77,
    CU_DEVICE_ATTRIBUTE_STREAM_PRIORITIES_SUPPORTED = 78,
    CU_DEVICE_ATTRIBUTE_GLOBAL_L1_CACHE_SUPPORTED = 79,
    CU_DEVICE_ATTRIBUTE_LOCAL_L1_CACHE_SUPPORTED = 80,
    CU_DEVICE_ATTRIBUTE_MAX_SHARED_MEMORY_PER_MULTIPROCESSOR = 81,
    CU_DEVICE_ATTRIBUTE_MAX_REGISTERS_PER_MULTIPROCESSOR = 82,
    // Nonzero when the device supports memory from cuMemAllocManaged, which belongs to the 6.0
    // set.
    CU_DEVICE_ATTRIBUTE_MANAGED_MEMORY = 83,
    CU_DEVICE_ATTRIBUTE_MULTI_GPU_BOARD = 84,
    CU_DEVICE_ATTRIBUTE_MULTI_GPU_BOARD_GROUP_ID = 85,
};

// The entry points by function set, in lookup order: X(name, (parameters)).
// clang-format off

// CUDA 3.0, level 3000: a library must hold all of it to be chosen.
#define CUDAW_SET_3000(X) \
    X(cuInit, (unsigned int flags)) \
    X(cuDriverGetVersion, (int* driverVersion)) \
    X(cuDeviceGet, (CUdevice* device, int ordinal)) \
    X(cuDeviceGetCount, (int* count)) \
    X(cuDeviceGetName, (char* name, int len, CUdevice dev)) \
    X(cuDeviceGetAttribute, (int* pi, CUdevice_attribute attrib, CUdevice dev)) \
    X(cuDeviceGetProperties, (CUdevprop* prop, CUdevice dev)) \
    X(cuDeviceComputeCapability, (int* major, int* minor, CUdevice dev)) \
    X(cuCtxGetDevice, (CUdevice* device)) \
    X(cuCtxSynchronize, (void)) \
    X(cuCtxAttach, (CUcontext* pctx, unsigned int flags)) \
    X(cuCtxDetach, (CUcontext ctx)) \
    X(cuModuleLoad, (CUmodule* module, const char* fname)) \
    X(cuModuleLoadData, (CUmodule* module, const void* image)) \
    X(cuModuleLoadDataEx, (CUmodule* module, const void* image, unsigned int numOptions, CUjit_option* options, void** optionValues)) \
    X(cuModuleLoadFatBinary, (CUmodule* module, const void* fatCubin)) \
    X(cuModuleUnload, (CUmodule hmod)) \
    X(cuModuleGetFunction, (CUfunction* hfunc, CUmodule hmod, const char* name)) \
    X(cuModuleGetTexRef, (CUtexref* pTexRef, CUmodule hmod, const char* name)) \
    X(cuMemFreeHost, (void* p)) \
    X(cuMemHostAlloc, (void** pp, size_t bytesize, unsigned int flags)) \
    X(cuMemHostGetFlags, (unsigned int* pFlags, void* p)) \
    X(cuArrayDestroy, (CUarray hArray)) \
    X(cuStreamCreate, (CUstream* phStream, unsigned int flags)) \
    X(cuStreamQuery, (CUstream hStream)) \
    X(cuStreamSynchronize, (CUstream hStream)) \
    X(cuEventCreate, (CUevent* phEvent, unsigned int flags)) \
    X(cuEventRecord, (CUevent hEvent, CUstream hStream)) \
    X(cuEventQuery, (CUevent hEvent)) \
    X(cuEventSynchronize, (CUevent hEvent)) \
    X(cuEventElapsedTime, (float* pMilliseconds, CUevent hStart, CUevent hEnd)) \
    X(cuFuncGetAttribute, (int* pi, CUfunction_attribute attrib, CUfunction hfunc)) \
    X(cuFuncSetCacheConfig, (CUfunction hfunc, CUfunc_cache config)) \
    X(cuFuncSetBlockShape, (CUfunction hfunc, int x, int y, int z)) \
    X(cuFuncSetSharedSize, (CUfunction hfunc, unsigned int bytes)) \
    X(cuParamSetSize, (CUfunction hfunc, unsigned int numbytes)) \
    X(cuParamSeti, (CUfunction hfunc, int offset, unsigned int value)) \
    X(cuParamSetf, (CUfunction hfunc, int offset, float value)) \
    X(cuParamSetv, (CUfunction hfunc, int offset, void* ptr, unsigned int numbytes)) \
    X(cuLaunch, (CUfunction f)) \
    X(cuLaunchGrid, (CUfunction f, int gridWidth, int gridHeight)) \
    X(cuLaunchGridAsync, (CUfunction f, int gridWidth, int gridHeight, CUstream hStream)) \
    X(cuParamSetTexRef, (CUfunction hfunc, int texunit, CUtexref hTexRef)) \
    X(cuTexRefSetArray, (CUtexref hTexRef, CUarray hArray, unsigned int flags)) \
    X(cuTexRefSetFormat, (CUtexref hTexRef, CUarray_format fmt, int numPackedComponents)) \
    X(cuTexRefSetAddressMode, (CUtexref hTexRef, int dim, CUaddress_mode am)) \
    X(cuTexRefSetFilterMode, (CUtexref hTexRef, CUfilter_mode fm)) \
    X(cuTexRefSetFlags, (CUtexref hTexRef, unsigned int flags)) \
    X(cuTexRefGetArray, (CUarray* phArray, CUtexref hTexRef)) \
    X(cuTexRefGetAddressMode, (CUaddress_mode* pam, CUtexref hTexRef, int dim)) \
    X(cuTexRefGetFilterMode, (CUfilter_mode* pfm, CUtexref hTexRef)) \
    X(cuTexRefGetFormat, (CUarray_format* pFormat, int* pNumChannels, CUtexref hTexRef)) \
    X(cuTexRefGetFlags, (unsigned int* pFlags, CUtexref hTexRef)) \
    X(cuTexRefCreate, (CUtexref* pTexRef)) \
    X(cuTexRefDestroy, (CUtexref hTexRef)) \
    X(cuGraphicsUnregisterResource, (CUgraphicsResource resource)) \
    X(cuGraphicsSubResourceGetMappedArray, (CUarray* pArray, CUgraphicsResource resource, unsigned int arrayIndex, unsigned int mipLevel)) \
    X(cuGraphicsResourceSetMapFlags, (CUgraphicsResource resource, unsigned int flags)) \
    X(cuGraphicsMapResources, (unsigned int count, CUgraphicsResource* resources, CUstream hStream)) \
    X(cuGraphicsUnmapResources, (unsigned int count, CUgraphicsResource* resources, CUstream hStream)) \
    X(cuGetExportTable, (const void** ppExportTable, const CUuuid* pExportTableId)) \
    X(cuDeviceTotalMem, (size_t* bytes, CUdevice dev)) \
    X(cuCtxCreate, (CUcontext* pctx, unsigned int flags, CUdevice dev)) \
    X(cuModuleGetGlobal, (CUdeviceptr* dptr, size_t* bytes, CUmodule hmod, const char* name)) \
    X(cuMemGetInfo, (size_t* free, size_t* total)) \
    X(cuMemAlloc, (CUdeviceptr* dptr, size_t bytesize)) \
    X(cuMemAllocPitch, (CUdeviceptr* dptr, size_t* pPitch, size_t widthInBytes, size_t height, unsigned int elementSizeBytes)) \
    X(cuMemFree, (CUdeviceptr dptr)) \
    X(cuMemGetAddressRange, (CUdeviceptr* pbase, size_t* psize, CUdeviceptr dptr)) \
    X(cuMemAllocHost, (void** pp, size_t bytesize)) \
    X(cuMemHostGetDevicePointer, (CUdeviceptr* pdptr, void* p, unsigned int flags)) \
    X(cuMemcpyHtoD, (CUdeviceptr dstDevice, const void* srcHost, size_t byteCount)) \
    X(cuMemcpyDtoH, (void* dstHost, CUdeviceptr srcDevice, size_t byteCount)) \
    X(cuMemcpyDtoD, (CUdeviceptr dstDevice, CUdeviceptr srcDevice, size_t byteCount)) \
    X(cuMemcpyDtoA, (CUarray dstArray, size_t dstOffset, CUdeviceptr srcDevice, size_t byteCount)) \
    X(cuMemcpyAtoD, (CUdeviceptr dstDevice, CUarray srcArray, size_t srcOffset, size_t byteCount)) \
    X(cuMemcpyHtoA, (CUarray dstArray, size_t dstOffset, const void* srcHost, size_t byteCount)) \
    X(cuMemcpyAtoH, (void* dstHost, CUarray srcArray, size_t srcOffset, size_t byteCount)) \
    X(cuMemcpyAtoA, (CUarray dstArray, size_t dstOffset, CUarray srcArray, size_t srcOffset, size_t byteCount)) \
    X(cuMemcpy2D, (const CUDA_MEMCPY2D* pCopy)) \
    X(cuMemcpy2DUnaligned, (const CUDA_MEMCPY2D* pCopy)) \
    X(cuMemcpy3D, (const CUDA_MEMCPY3D* pCopy)) \
    X(cuMemcpyHtoDAsync, (CUdeviceptr dstDevice, const void* srcHost, size_t byteCount, CUstream hStream)) \
    X(cuMemcpyDtoHAsync, (void* dstHost, CUdeviceptr srcDevice, size_t byteCount, CUstream hStream)) \
    X(cuMemcpyDtoDAsync, (CUdeviceptr dstDevice, CUdeviceptr srcDevice, size_t byteCount, CUstream hStream)) \
    X(cuMemcpyHtoAAsync, (CUarray dstArray, size_t dstOffset, const void* srcHost, size_t byteCount, CUstream hStream)) \
    X(cuMemcpyAtoHAsync, (void* dstHost, CUarray srcArray, size_t srcOffset, size_t byteCount, CUstream hStream)) \
    X(cuMemcpy2DAsync, (const CUDA_MEMCPY2D* pCopy, CUstream hStream)) \
    X(cuMemcpy3DAsync, (const CUDA_MEMCPY3D* pCopy, CUstream hStream)) \
    X(cuMemsetD8, (CUdeviceptr dstDevice, unsigned char uc, size_t n)) \
    X(cuMemsetD16, (CUdeviceptr dstDevice, unsigned short us, size_t n)) \
    X(cuMemsetD32, (CUdeviceptr dstDevice, unsigned int ui, size_t n)) \
    X(cuMemsetD2D8, (CUdeviceptr dstDevice, size_t dstPitch, unsigned char uc, size_t width, size_t height)) \
    X(cuMemsetD2D16, (CUdeviceptr dstDevice, size_t dstPitch, unsigned short us, size_t width, size_t height)) \
    X(cuMemsetD2D32, (CUdeviceptr dstDevice, size_t dstPitch, unsigned int ui, size_t width, size_t height)) \
    X(cuArrayCreate, (CUarray* pHandle, const CUDA_ARRAY_DESCRIPTOR* pAllocateArray)) \
    X(cuArrayGetDescriptor, (CUDA_ARRAY_DESCRIPTOR* pArrayDescriptor, CUarray hArray)) \
    X(cuArray3DCreate, (CUarray* pHandle, const CUDA_ARRAY3D_DESCRIPTOR* pAllocateArray)) \
    X(cuArray3DGetDescriptor, (CUDA_ARRAY3D_DESCRIPTOR* pArrayDescriptor, CUarray hArray)) \
    X(cuTexRefSetAddress, (size_t* byteOffset, CUtexref hTexRef, CUdeviceptr dptr, size_t bytes)) \
    X(cuTexRefSetAddress2D, (CUtexref hTexRef, const CUDA_ARRAY_DESCRIPTOR* desc, CUdeviceptr dptr, size_t pitch)) \
    X(cuTexRefGetAddress, (CUdeviceptr* pdptr, CUtexref hTexRef)) \
    X(cuGraphicsResourceGetMappedPointer, (CUdeviceptr* pDevPtr, size_t* pSize, CUgraphicsResource resource)) \
    X(cuCtxDestroy, (CUcontext ctx)) \
    X(cuCtxPushCurrent, (CUcontext ctx)) \
    X(cuCtxPopCurrent, (CUcontext* pctx)) \
    X(cuStreamDestroy, (CUstream hStream)) \
    X(cuEventDestroy, (CUevent hEvent))

// CUDA 3.1, level 3010.
#define CUDAW_SET_3010(X) \
    X(cuModuleGetSurfRef, (CUsurfref* pSurfRef, CUmodule hmod, const char* name)) \
    X(cuSurfRefSetArray, (CUsurfref hSurfRef, CUarray hArray, unsigned int flags)) \
    X(cuSurfRefGetArray, (CUarray* phArray, CUsurfref hSurfRef)) \
    X(cuCtxSetLimit, (CUlimit limit, size_t value)) \
    X(cuCtxGetLimit, (size_t* pvalue, CUlimit limit))

// CUDA 3.2, level 3020.
#define CUDAW_SET_3020(X) \
    X(cuStreamWaitEvent, (CUstream hStream, CUevent hEvent, unsigned int flags)) \
    X(cuCtxGetCacheConfig, (CUfunc_cache* pconfig)) \
    X(cuCtxSetCacheConfig, (CUfunc_cache config)) \
    X(cuCtxGetApiVersion, (CUcontext ctx, unsigned int* version)) \
    X(cuMemsetD8Async, (CUdeviceptr dstDevice, unsigned char uc, size_t n, CUstream hStream)) \
    X(cuMemsetD16Async, (CUdeviceptr dstDevice, unsigned short us, size_t n, CUstream hStream)) \
    X(cuMemsetD32Async, (CUdeviceptr dstDevice, unsigned int ui, size_t n, CUstream hStream)) \
    X(cuMemsetD2D8Async, (CUdeviceptr dstDevice, size_t dstPitch, unsigned char uc, size_t width, size_t height, CUstream hStream)) \
    X(cuMemsetD2D16Async, (CUdeviceptr dstDevice, size_t dstPitch, unsigned short us, size_t width, size_t height, CUstream hStream)) \
    X(cuMemsetD2D32Async, (CUdeviceptr dstDevice, size_t dstPitch, unsigned int ui, size_t width, size_t height, CUstream hStream))

// CUDA 4.0, level 4000.
#define CUDAW_SET_4000(X) \
    X(cuCtxSetCurrent, (CUcontext ctx)) \
    X(cuCtxGetCurrent, (CUcontext* pctx)) \
    X(cuMemHostRegister, (void* p, size_t bytesize, unsigned int flags)) \
    X(cuMemHostUnregister, (void* p)) \
    X(cuMemcpy, (CUdeviceptr dst, CUdeviceptr src, size_t byteCount)) \
    X(cuMemcpyPeer, (CUdeviceptr dstDevice, CUcontext dstContext, CUdeviceptr srcDevice, CUcontext srcContext, size_t byteCount)) \
    X(cuMemcpy3DPeer, (const CUDA_MEMCPY3D_PEER* pCopy)) \
    X(cuMemcpyAsync, (CUdeviceptr dst, CUdeviceptr src, size_t byteCount, CUstream hStream)) \
    X(cuMemcpyPeerAsync, (CUdeviceptr dstDevice, CUcontext dstContext, CUdeviceptr srcDevice, CUcontext srcContext, size_t byteCount, CUstream hStream)) \
    X(cuMemcpy3DPeerAsync, (const CUDA_MEMCPY3D_PEER* pCopy, CUstream hStream)) \
    X(cuPointerGetAttribute, (void* data, CUpointer_attribute attribute, CUdeviceptr ptr)) \
    X(cuLaunchKernel, (CUfunction f, unsigned int gridDimX, unsigned int gridDimY, unsigned int gridDimZ, unsigned int blockDimX, unsigned int blockDimY, unsigned int blockDimZ, unsigned int sharedMemBytes, CUstream hStream, void** kernelParams, void** extra)) \
    X(cuDeviceCanAccessPeer, (int* canAccessPeer, CUdevice dev, CUdevice peerDev)) \
    X(cuCtxEnablePeerAccess, (CUcontext peerContext, unsigned int flags)) \
    X(cuCtxDisablePeerAccess, (CUcontext peerContext))

// CUDA 4.1, level 4010.
#define CUDAW_SET_4010(X) \
    X(cuDeviceGetByPCIBusId, (CUdevice* dev, const char* pciBusId)) \
    X(cuDeviceGetPCIBusId, (char* pciBusId, int len, CUdevice dev)) \
    X(cuIpcGetEventHandle, (CUipcEventHandle* pHandle, CUevent event)) \
    X(cuIpcOpenEventHandle, (CUevent* phEvent, CUipcEventHandle handle)) \
    X(cuIpcGetMemHandle, (CUipcMemHandle* pHandle, CUdeviceptr dptr)) \
    X(cuIpcOpenMemHandle, (CUdeviceptr* pdptr, CUipcMemHandle handle, unsigned int flags)) \
    X(cuIpcCloseMemHandle, (CUdeviceptr dptr))

// CUDA 4.2, level 4020.
#define CUDAW_SET_4020(X) \
    X(cuCtxGetSharedMemConfig, (CUsharedconfig* pConfig)) \
    X(cuCtxSetSharedMemConfig, (CUsharedconfig config)) \
    X(cuFuncSetSharedMemConfig, (CUfunction hfunc, CUsharedconfig config))

// CUDA 5.0, level 5000.
#define CUDAW_SET_5000(X) \
    X(cuTexRefSetMipmappedArray, (CUtexref hTexRef, CUmipmappedArray hMipmappedArray, unsigned int flags)) \
    X(cuTexRefSetMipmapFilterMode, (CUtexref hTexRef, CUfilter_mode fm)) \
    X(cuTexRefSetMipmapLevelBias, (CUtexref hTexRef, float bias)) \
    X(cuTexRefSetMipmapLevelClamp, (CUtexref hTexRef, float minMipmapLevelClamp, float maxMipmapLevelClamp)) \
    X(cuTexRefSetMaxAnisotropy, (CUtexref hTexRef, unsigned int maxAniso)) \
    X(cuTexRefGetMipmappedArray, (CUmipmappedArray* phMipmappedArray, CUtexref hTexRef)) \
    X(cuTexRefGetMipmapFilterMode, (CUfilter_mode* pfm, CUtexref hTexRef)) \
    X(cuTexRefGetMipmapLevelBias, (float* pbias, CUtexref hTexRef)) \
    X(cuTexRefGetMipmapLevelClamp, (float* pminMipmapLevelClamp, float* pmaxMipmapLevelClamp, CUtexref hTexRef)) \
    X(cuTexRefGetMaxAnisotropy, (int* pmaxAniso, CUtexref hTexRef)) \
    X(cuStreamAddCallback, (CUstream hStream, CUstreamCallback callback, void* userData, unsigned int flags)) \
    X(cuMipmappedArrayCreate, (CUmipmappedArray* pHandle, const CUDA_ARRAY3D_DESCRIPTOR* pMipmappedArrayDesc, unsigned int numMipmapLevels)) \
    X(cuMipmappedArrayGetLevel, (CUarray* pLevelArray, CUmipmappedArray hMipmappedArray, unsigned int level)) \
    X(cuMipmappedArrayDestroy, (CUmipmappedArray hMipmappedArray)) \
    X(cuTexObjectCreate, (CUtexObject* pTexObject, const CUDA_RESOURCE_DESC* pResDesc, const CUDA_TEXTURE_DESC* pTexDesc, const CUDA_RESOURCE_VIEW_DESC* pResViewDesc)) \
    X(cuTexObjectDestroy, (CUtexObject texObject)) \
    X(cuTexObjectGetResourceDesc, (CUDA_RESOURCE_DESC* pResDesc, CUtexObject texObject)) \
    X(cuTexObjectGetTextureDesc, (CUDA_TEXTURE_DESC* pTexDesc, CUtexObject texObject)) \
    X(cuTexObjectGetResourceViewDesc, (CUDA_RESOURCE_VIEW_DESC* pResViewDesc, CUtexObject texObject)) \
    X(cuSurfObjectCreate, (CUsurfObject* pSurfObject, const CUDA_RESOURCE_DESC* pResDesc)) \
    X(cuSurfObjectDestroy, (CUsurfObject surfObject)) \
    X(cuSurfObjectGetResourceDesc, (CUDA_RESOURCE_DESC* pResDesc, CUsurfObject surfObject)) \
    X(cuGraphicsResourceGetMappedMipmappedArray, (CUmipmappedArray* pMipmappedArray, CUgraphicsResource resource))

// CUDA 5.5, level 5050.
#define CUDAW_SET_5050(X) \
    X(cuCtxGetStreamPriorityRange, (int* leastPriority, int* greatestPriority)) \
    X(cuStreamCreateWithPriority, (CUstream* phStream, unsigned int flags, int priority)) \
    X(cuStreamGetPriority, (CUstream hStream, int* priority)) \
    X(cuStreamGetFlags, (CUstream hStream, unsigned int* flags)) \
    X(cuLinkCreate, (unsigned int numOptions, CUjit_option* options, void** optionValues, CUlinkState* stateOut)) \
    X(cuLinkAddData, (CUlinkState state, CUjitInputType type, void* data, size_t size, const char* name, unsigned int numOptions, CUjit_option* options, void** optionValues)) \
    X(cuLinkAddFile, (CUlinkState state, CUjitInputType type, const char* path, unsigned int numOptions, CUjit_option* options, void** optionValues)) \
    X(cuLinkComplete, (CUlinkState state, void** cubinOut, size_t* sizeOut)) \
    X(cuLinkDestroy, (CUlinkState state))

// CUDA 6.0, level 6000.
#define CUDAW_SET_6000(X) \
    X(cuGetErrorString, (CUresult error, const char** pStr)) \
    X(cuGetErrorName, (CUresult error, const char** pStr)) \
    X(cuMemAllocManaged, (CUdeviceptr* dptr, size_t bytesize, unsigned int flags)) \
    X(cuPointerSetAttribute, (const void* value, CUpointer_attribute attribute, CUdeviceptr ptr)) \
    X(cuStreamAttachMemAsync, (CUstream hStream, CUdeviceptr dptr, size_t length, unsigned int flags))

// CUDA 6.5, level 6050.
#define CUDAW_SET_6050(X) \
    X(cuOccupancyMaxActiveBlocksPerMultiprocessor, (int* numBlocks, CUfunction func, int blockSize, size_t dynamicSMemSize)) \
    X(cuOccupancyMaxPotentialBlockSize, (int* minGridSize, int* blockSize, CUfunction func, CUoccupancyB2DSize blockSizeToDynamicSMemSize, size_t dynamicSMemSize, int blockSizeLimit))

// CUDA 7.0, level 7000.
#define CUDAW_SET_7000(X) \
    X(cuOccupancyMaxActiveBlocksPerMultiprocessorWithFlags, (int* numBlocks, CUfunction func, int blockSize, size_t dynamicSMemSize, unsigned int flags)) \
    X(cuOccupancyMaxPotentialBlockSizeWithFlags, (int* minGridSize, int* blockSize, CUfunction func, CUoccupancyB2DSize blockSizeToDynamicSMemSize, size_t dynamicSMemSize, int blockSizeLimit, unsigned int flags)) \
    X(cuDevicePrimaryCtxRetain, (CUcontext* pctx, CUdevice dev)) \
    X(cuDevicePrimaryCtxRelease, (CUdevice dev)) \
    X(cuDevicePrimaryCtxSetFlags, (CUdevice dev, unsigned int flags)) \
    X(cuDevicePrimaryCtxGetState, (CUdevice dev, unsigned int* flags, int* active)) \
    X(cuDevicePrimaryCtxReset, (CUdevice dev)) \
    X(cuCtxGetFlags, (unsigned int* flags)) \
    X(cuPointerGetAttributes, (unsigned int numAttributes, CUpointer_attribute* attributes, void** data, CUdeviceptr ptr))

// OpenGL interoperability, GL level 3000.
#define CUDAW_GL_SET_3000(X) \
    X(cuGraphicsGLRegisterBuffer, (CUgraphicsResource* pCudaResource, GLuint buffer, unsigned int flags)) \
    X(cuGraphicsGLRegisterImage, (CUgraphicsResource* pCudaResource, GLuint image, GLenum target, unsigned int flags)) \
    X(cuGLInit, (void)) \
    X(cuGLRegisterBufferObject, (GLuint buffer)) \
    X(cuGLUnmapBufferObject, (GLuint buffer)) \
    X(cuGLUnregisterBufferObject, (GLuint buffer)) \
    X(cuGLSetBufferObjectMapFlags, (GLuint buffer, unsigned int flags)) \
    X(cuGLUnmapBufferObjectAsync, (GLuint buffer, CUstream hStream)) \
    X(cuGLCtxCreate, (CUcontext* pCtx, unsigned int flags, CUdevice device)) \
    X(cuGLMapBufferObject, (CUdeviceptr* dptr, size_t* size, GLuint buffer)) \
    X(cuGLMapBufferObjectAsync, (CUdeviceptr* dptr, size_t* size, GLuint buffer, CUstream hStream))

// OpenGL interoperability, GL level 4010.
#define CUDAW_GL_SET_4010(X) \
    X(cuGLGetDevices, (unsigned int* pCudaDeviceCount, CUdevice* pCudaDevices, unsigned int cudaDeviceCount, CUGLDeviceList deviceList))

// Each name must appear in exactly one set, because the expansion defines one pointer per name and
// a duplicate fails to compile. A new set has to be added here and also, separately, to
// resolveRest and to the grade table, which list the sets one by one.
#define CUDAW_ALL_ENTRIES(X) \
    CUDAW_SET_3000(X) \
    CUDAW_SET_3010(X) \
    CUDAW_SET_3020(X) \
    CUDAW_SET_4000(X) \
    CUDAW_SET_4010(X) \
    CUDAW_SET_4020(X) \
    CUDAW_SET_5000(X) \
    CUDAW_SET_5050(X) \
    CUDAW_SET_6000(X) \
    CUDAW_SET_6050(X) \
    CUDAW_SET_7000(X) \
    CUDAW_GL_SET_3000(X) \
    CUDAW_GL_SET_4010(X)
// clang-format on

// One pointer per entry point, null where the library lacks every variant of
// the name. Valid only while a library is loaded.
#define CUDAW_DECLARE_ENTRY(name, parameters) \
    typedef CUresult(*name##_t) parameters;   \
    extern name##_t name;
// For each name this yields a pointer type and an extern pointer, e.g. cuInit_t as CUresult
// (*)(unsigned int flags) and extern cuInit_t cuInit. Both live in namespace cudaw, so they do not
// collide with the driver's global functions.
CUDAW_ALL_ENTRIES(CUDAW_DECLARE_ENTRY)
#undef CUDAW_DECLARE_ENTRY

// Opens `*path`, or "libcuda.so" then "/usr/lib/x86_64-linux-gnu/libcuda.so"
// when path is null, keeps the first that holds the whole CUDA 3.0 set and
// grades it. Returns 0 on success and at once when a library is already
// loaded (loadedFrom is then left alone); CUDA_ERROR_NOT_FOUND when no
// candidate qualifies. Reports on standard output in "[cudaw] " lines.
int init(const std::string* path, std::string* loadedFrom);
// True from a successful init until unload, including after init returned 0 early because a
// library was already open.
bool isLoaded();
// Closes the library; levels and pointers stay but must not be called.
void unload();

// 1000 * major + 10 * minor of the highest complete set; 0 before a load.
unsigned getFunctionSetLevel();
// 3000 or 4010 for the OpenGL sets; 0 when neither is complete.
unsigned getGLFunctionSetLevel();
// Splits the level with levelMajor and levelMinor: 4020 gives 4 and 2, and 0 gives 0 and 0. Both
// out-pointers must be non-null.
void getFunctionSetVersion(int* major, int* minor);
// Same split for the GL level: 4010 gives 4 and 1.
void getGLFunctionSetVersion(int* major, int* minor);
// Thousands and above, e.g. 6050 gives 6.
unsigned levelMajor(unsigned level);
// Tens digit only, with the hundreds and ones dropped: 6050 gives 5 and 3010 gives 1. This holds
// for every level the sets use.
unsigned levelMinor(unsigned level);

// The symbol name + "_v3", else name + "_v2", else name; null when none.
void* loadSymbol(void* library, const char* name);

}  // namespace cudaw
