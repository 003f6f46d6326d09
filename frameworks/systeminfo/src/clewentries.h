#pragma once

// The OpenCL entry points the loader resolves, grouped by the version or
// extension that introduced them, in resolution order. Each list is an
// X-macro, X(name) once per entry point. Nothing is included here, so a
// stand-in library can export the same names without the OpenCL headers.

// clang-format off

// Without these four a library is of no use to us and is passed over.
#define CLEW_REQUIRED_ENTRIES(X) \
    X(clGetPlatformIDs) \
    X(clGetPlatformInfo) \
    X(clGetDeviceIDs) \
    X(clGetDeviceInfo)

// The rest of OpenCL 1.0.
#define CLEW_CL10_ENTRIES(X) \
    X(clCreateContext) \
    X(clCreateContextFromType) \
    X(clRetainContext) \
    X(clReleaseContext) \
    X(clGetContextInfo) \
    X(clCreateCommandQueue) \
    X(clRetainCommandQueue) \
    X(clReleaseCommandQueue) \
    X(clGetCommandQueueInfo) \
    X(clCreateBuffer) \
    X(clCreateImage2D) \
    X(clCreateImage3D) \
    X(clRetainMemObject) \
    X(clReleaseMemObject) \
    X(clGetSupportedImageFormats) \
    X(clGetMemObjectInfo) \
    X(clGetImageInfo) \
    X(clCreateSampler) \
    X(clRetainSampler) \
    X(clReleaseSampler) \
    X(clGetSamplerInfo) \
    X(clCreateProgramWithSource) \
    X(clCreateProgramWithBinary) \
    X(clRetainProgram) \
    X(clReleaseProgram) \
    X(clBuildProgram) \
    X(clGetProgramInfo) \
    X(clGetProgramBuildInfo) \
    X(clCreateKernel) \
    X(clCreateKernelsInProgram) \
    X(clRetainKernel) \
    X(clReleaseKernel) \
    X(clSetKernelArg) \
    X(clGetKernelInfo) \
    X(clGetKernelWorkGroupInfo) \
    X(clWaitForEvents) \
    X(clGetEventInfo) \
    X(clRetainEvent) \
    X(clReleaseEvent) \
    X(clGetEventProfilingInfo) \
    X(clFlush) \
    X(clFinish) \
    X(clEnqueueReadBuffer) \
    X(clEnqueueWriteBuffer) \
    X(clEnqueueCopyBuffer) \
    X(clEnqueueReadImage) \
    X(clEnqueueWriteImage) \
    X(clEnqueueCopyImage) \
    X(clEnqueueCopyImageToBuffer) \
    X(clEnqueueCopyBufferToImage) \
    X(clEnqueueMapBuffer) \
    X(clEnqueueMapImage) \
    X(clEnqueueUnmapMemObject) \
    X(clEnqueueNDRangeKernel) \
    X(clEnqueueNativeKernel) \
    X(clEnqueueMarker) \
    X(clEnqueueWaitForEvents) \
    X(clEnqueueBarrier) \
    X(clEnqueueTask) \
    X(clUnloadCompiler) \
    X(clGetExtensionFunctionAddress)

// OpenCL 1.1.
#define CLEW_CL11_ENTRIES(X) \
    X(clCreateSubBuffer) \
    X(clSetMemObjectDestructorCallback) \
    X(clCreateUserEvent) \
    X(clSetUserEventStatus) \
    X(clSetEventCallback) \
    X(clEnqueueReadBufferRect) \
    X(clEnqueueWriteBufferRect) \
    X(clEnqueueCopyBufferRect)

// OpenCL 1.2.
#define CLEW_CL12_ENTRIES(X) \
    X(clCreateSubDevices) \
    X(clRetainDevice) \
    X(clReleaseDevice) \
    X(clCreateImage) \
    X(clCreateProgramWithBuiltInKernels) \
    X(clCompileProgram) \
    X(clLinkProgram) \
    X(clUnloadPlatformCompiler) \
    X(clGetKernelArgInfo) \
    X(clEnqueueFillBuffer) \
    X(clEnqueueFillImage) \
    X(clEnqueueMigrateMemObjects) \
    X(clEnqueueMarkerWithWaitList) \
    X(clEnqueueBarrierWithWaitList) \
    X(clGetExtensionFunctionAddressForPlatform)

// OpenCL 2.0.
#define CLEW_CL20_ENTRIES(X) \
    X(clCreateCommandQueueWithProperties) \
    X(clCreatePipe) \
    X(clGetPipeInfo) \
    X(clSVMAlloc) \
    X(clSVMFree) \
    X(clCreateSamplerWithProperties) \
    X(clSetKernelArgSVMPointer) \
    X(clSetKernelExecInfo) \
    X(clEnqueueSVMFree) \
    X(clEnqueueSVMMemcpy) \
    X(clEnqueueSVMMemFill) \
    X(clEnqueueSVMMap) \
    X(clEnqueueSVMUnmap)

// Sharing with OpenGL, first form.
#define CLEW_GL10_ENTRIES(X) \
    X(clCreateFromGLBuffer) \
    X(clCreateFromGLRenderbuffer) \
    X(clGetGLObjectInfo) \
    X(clGetGLTextureInfo) \
    X(clEnqueueAcquireGLObjects) \
    X(clEnqueueReleaseGLObjects) \
    X(clCreateFromGLTexture2D) \
    X(clCreateFromGLTexture3D)

// Resolved for callers, not graded.
#define CLEW_GL_CONTEXT_ENTRIES(X) \
    X(clGetGLContextInfoKHR)

// Sharing with OpenGL as of OpenCL 1.2.
#define CLEW_GL12_ENTRIES(X) \
    X(clCreateFromGLTexture)

// Sharing with EGL; resolved for callers, not graded.
#define CLEW_EGL_ENTRIES(X) \
    X(clCreateFromEGLImageKHR) \
    X(clEnqueueAcquireEGLObjectsKHR) \
    X(clEnqueueReleaseEGLObjectsKHR) \
    X(clCreateEventFromEGLSyncKHR)

// Every entry point, in resolution order.
#define CLEW_ALL_ENTRIES(X) \
    CLEW_REQUIRED_ENTRIES(X) \
    CLEW_CL10_ENTRIES(X) \
    CLEW_CL11_ENTRIES(X) \
    CLEW_CL12_ENTRIES(X) \
    CLEW_CL20_ENTRIES(X) \
    CLEW_GL10_ENTRIES(X) \
    CLEW_GL_CONTEXT_ENTRIES(X) \
    CLEW_GL12_ENTRIES(X) \
    CLEW_EGL_ENTRIES(X)

// clang-format on
