# The test configurations depend on which OpenCL library a process loads and
# on the driver settings it starts with; both are fixed for the life of the
# process, so each case below is an executable of its own with its own
# environment.

# sysinf_gateway_case(<name> <source> <VAR=value>)
function(sysinf_gateway_case name source environment)
  vistrel_add_gtest(systeminfo_gateway_${name}_tests LABEL sysinf
    SOURCES tests/gateway/${source}
    LIBS systeminfo
    ENVIRONMENT ${environment})
endfunction()

# The CPU driver showing two identical devices.
sysinf_gateway_case(twocpus twocpus.cpp "POCL_DEVICES=pthread pthread")

# Device kinds, version texts and odd names the CPU driver cannot show, from
# the stand-in OpenCL library that the loader tests build. The tests load it
# by its path before anything else can load the machine's library.
foreach(scenario devices cl10 odd-texts)
  string(REPLACE "-" "" name ${scenario})
  sysinf_gateway_case(fake${name} fake${name}.cpp "FAKE_OPENCL_SCENARIO=${scenario}")
  add_dependencies(systeminfo_gateway_fake${name}_tests sysinf_fake_cl_full)
  target_compile_definitions(systeminfo_gateway_fake${name}_tests PRIVATE
    SYSINF_FAKE_OPENCL="$<TARGET_FILE:sysinf_fake_cl_full>")
endforeach()

# Neither library name gives a usable OpenCL library: the stand-ins in this
# folder lack a required entry point and are found first.
sysinf_gateway_case(noopencl noopencl.cpp "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:sysinf_fake_cl_none_so>")
add_dependencies(systeminfo_gateway_noopencl_tests sysinf_fake_cl_none_so sysinf_fake_cl_none_so1)
