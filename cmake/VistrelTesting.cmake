# One helper for every unit-test executable, so each subsystem registers its
# GoogleTest cases with CTest the same way and under its own label.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# vistrel_add_gtest(<target> LABEL <label> SOURCES <files...> [LIBS <libs...>]
#                   [ENVIRONMENT <VAR=value>])
# ENVIRONMENT takes one variable: gtest_discover_tests splits a list given
# through its PROPERTIES, so a second one would be lost.
function(vistrel_add_gtest target)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set(props LABELS ${ARG_LABEL})
  if(ARG_ENVIRONMENT)
    list(LENGTH ARG_ENVIRONMENT count)
    if(count GREATER 1)
      message(FATAL_ERROR "vistrel_add_gtest(${target}): ENVIRONMENT takes one VAR=value")
    endif()
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
