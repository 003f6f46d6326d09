# Benchmark page and splash screen tests that need more than the offscreen
# platform: real GL contexts on the X server that CI runs the tests under,
# a driver limited to OpenGL 3.3, a doubled device pixel ratio, and a screen
# of a chosen size on an X server of the test's own.
list(APPEND UIPAGES_SEPARATE_TESTS glwidget_test.cpp glshortfall_test.cpp splashscreen_test.cpp)

# uipages_add_x_test(<name> SOURCES <files...> [SCREEN <WxH>] [ENVIRONMENT <VAR=value>...])
# Without SCREEN the test runs on $DISPLAY.
function(uipages_add_x_test name)
  cmake_parse_arguments(ARG "" "SCREEN" "SOURCES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE uipages uiwidgets_testsupport)
  if(ARG_SCREEN)
    add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support/own-x-server.sh ${ARG_SCREEN}
                                  $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${ARG_ENVIRONMENT}")
endfunction()

uipages_add_x_test(uipages_glwidget_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glwidget_test.cpp ${CMAKE_CURRENT_LIST_DIR}/support/rootcapture.cpp)
uipages_add_x_test(uipages_glshortfall_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glshortfall_test.cpp
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=3.3)

# The offscreen page test once more with every widget at twice the density,
# and at the fractional densities of desktops set to 125 % and 150 %.
add_test(NAME uipages_benchmarkpage_retina_test COMMAND uipages_benchmarkpage_test)
set_tests_properties(uipages_benchmarkpage_retina_test PROPERTIES
  LABELS ui
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;VISTREL_EXPECTED_RATIO=2")
foreach(factor 1.25 1.5)
  string(REPLACE "." "_" suffix ${factor})
  add_test(NAME uipages_benchmarkpage_scale${suffix}_test COMMAND uipages_benchmarkpage_test)
  set_tests_properties(uipages_benchmarkpage_scale${suffix}_test PROPERTIES
    LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${factor};VISTREL_EXPECTED_RATIO=${factor}")
endforeach()

uipages_add_x_test(uipages_splashscreen_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/splashscreen_test.cpp
  SCREEN 1366x768)
