# The OpenGL probe opens its windows through the test framework's GLFW
# window and resets the loader afterwards.
target_link_libraries(systeminfo PUBLIC testfw_graphics)

# The probe's answer depends on the process environment, which the driver and
# GLFW read once per process: each case gets its own executable.
vistrel_add_gtest(systeminfo_glprobe_gl30_tests LABEL sysinf
  SOURCES tests/glprobe_gl30.cpp
  LIBS systeminfo
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=3.0)
vistrel_add_gtest(systeminfo_glprobe_nodisplay_tests LABEL sysinf
  SOURCES tests/glprobe_nodisplay.cpp
  LIBS systeminfo
  ENVIRONMENT DISPLAY=)

# Diagnostic report of what the collection finds on this machine.
add_executable(sysinfo-report tools/sysinfo-report.cpp)
target_link_libraries(sysinfo-report PRIVATE systeminfo)
set_target_properties(sysinfo-report PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
