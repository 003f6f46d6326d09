# The OpenCL and CUDA loaders keep process-wide state, so their tests run the
# probe program once per case, each time with its own environment. Stand-in
# driver libraries cover what the test machines cannot show: each build below
# exports a different set of entry points, in a folder of its own, and the
# tests put that folder first on LD_LIBRARY_PATH so the loaders find it by the
# library's plain name.

set(SYSINF_FAKES_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakes)
set(SYSINF_FAKE_TARGETS)

# sysinf_fake_opencl(<target> <folder> <file name> <definitions...>)
function(sysinf_fake_opencl target folder filename)
  add_library(${target} SHARED tests/fakes/fakeopencl.cpp tests/fakes/fakeopenclstubs.cpp)
  target_include_directories(${target} PRIVATE src)
  target_compile_definitions(${target} PRIVATE ${ARGN})
  get_filename_component(suffix ${filename} EXT)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME OpenCL
    SUFFIX ${suffix}
    NO_SONAME ON
    LIBRARY_OUTPUT_DIRECTORY ${SYSINF_FAKES_DIR}/opencl/${folder})
  set(SYSINF_FAKE_TARGETS ${SYSINF_FAKE_TARGETS} ${target} PARENT_SCOPE)
endfunction()

set(SYSINF_CL_ALL FAKE_CL_CL10 FAKE_CL_CL11 FAKE_CL_CL12 FAKE_CL_CL20 FAKE_CL_GL10 FAKE_CL_GL12 FAKE_CL_EGL)
sysinf_fake_opencl(sysinf_fake_cl_full full libOpenCL.so ${SYSINF_CL_ALL})
sysinf_fake_opencl(sysinf_fake_cl_cl12gl cl12gl libOpenCL.so
  FAKE_CL_CL10 FAKE_CL_CL11 FAKE_CL_CL12 FAKE_CL_GL10 FAKE_CL_GL12)
sysinf_fake_opencl(sysinf_fake_cl_cl12gap cl12gap libOpenCL.so
  FAKE_CL_CL10 FAKE_CL_CL11 FAKE_CL_DROP_ONE_CL11 FAKE_CL_CL12)
sysinf_fake_opencl(sysinf_fake_cl_cl10gl10 cl10gl10 libOpenCL.so FAKE_CL_CL10 FAKE_CL_GL10)
sysinf_fake_opencl(sysinf_fake_cl_required required libOpenCL.so)
# The first name lacks a required entry point, the second qualifies.
sysinf_fake_opencl(sysinf_fake_cl_so1only_so so1only libOpenCL.so ${SYSINF_CL_ALL} FAKE_CL_NO_DEVICE_INFO)
sysinf_fake_opencl(sysinf_fake_cl_so1only_so1 so1only libOpenCL.so.1 ${SYSINF_CL_ALL})
# Neither name qualifies.
sysinf_fake_opencl(sysinf_fake_cl_none_so none libOpenCL.so ${SYSINF_CL_ALL} FAKE_CL_NO_DEVICE_INFO)
sysinf_fake_opencl(sysinf_fake_cl_none_so1 none libOpenCL.so.1 ${SYSINF_CL_ALL} FAKE_CL_NO_DEVICE_INFO)

# An OpenCL vendor folder without any vendor: the ICD loader finds no platform.
file(MAKE_DIRECTORY ${SYSINF_FAKES_DIR}/opencl-vendors-empty)

# sysinf_fake_cuda(<target> <folder> <definitions...>)
function(sysinf_fake_cuda target folder)
  add_library(${target} SHARED tests/fakes/fakecuda.cpp tests/fakes/fakecudastubs.cpp)
  target_include_directories(${target} PRIVATE src)
  target_compile_definitions(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME cuda
    NO_SONAME ON
    LIBRARY_OUTPUT_DIRECTORY ${SYSINF_FAKES_DIR}/cuda/${folder})
  set(SYSINF_FAKE_TARGETS ${SYSINF_FAKE_TARGETS} ${target} PARENT_SCOPE)
endfunction()

set(SYSINF_CUDA_TO_55 FAKE_CUDA_3010 FAKE_CUDA_3020 FAKE_CUDA_4000 FAKE_CUDA_5000)
sysinf_fake_cuda(sysinf_fake_cuda_full full
  ${SYSINF_CUDA_TO_55} FAKE_CUDA_6000 FAKE_CUDA_7000 FAKE_CUDA_GL3000 FAKE_CUDA_GL4010)
sysinf_fake_cuda(sysinf_fake_cuda_nounmap nounmap
  ${SYSINF_CUDA_TO_55} FAKE_CUDA_6000 FAKE_CUDA_7000 FAKE_CUDA_DROP_UNMAP)
sysinf_fake_cuda(sysinf_fake_cuda_gap31 gap31 FAKE_CUDA_3010 FAKE_CUDA_DROP_ONE_3010 FAKE_CUDA_3020)
sysinf_fake_cuda(sysinf_fake_cuda_upto65gl41 upto65gl41 ${SYSINF_CUDA_TO_55} FAKE_CUDA_6000 FAKE_CUDA_GL4010)
sysinf_fake_cuda(sysinf_fake_cuda_upto55gl30 upto55gl30 ${SYSINF_CUDA_TO_55} FAKE_CUDA_GL3000)

# Runs loader and collector steps for the tests, one process per case.
add_executable(sysinf_probe tests/fakes/probe_main.cpp)
target_link_libraries(sysinf_probe PRIVATE systeminfo)

add_dependencies(systeminfo_tests sysinf_probe ${SYSINF_FAKE_TARGETS})
target_compile_definitions(systeminfo_tests PRIVATE
  SYSINF_PROBE_PATH="$<TARGET_FILE:sysinf_probe>"
  SYSINF_FAKES_DIR="${SYSINF_FAKES_DIR}")
