# The window placement test on the default offscreen screen (800 x 600) and
# on X servers of its own with a laptop's and a small desktop's screen.
list(APPEND UIPAGES_SEPARATE_TESTS windowplacement_test.cpp)
uiwidgets_add_test(uipages_windowplacement_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/windowplacement_test.cpp)
target_link_libraries(uipages_windowplacement_test PRIVATE uipages)
foreach(screen 1280x800 1366x768)
  add_test(NAME uipages_windowplacement_${screen}_test
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/support/own-x-server.sh ${screen}
                   $<TARGET_FILE:uipages_windowplacement_test>)
  set_tests_properties(uipages_windowplacement_${screen}_test PROPERTIES
    LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endforeach()


# The test window at the screen's size for each test of a session, on a
# small screen, and on a large one at scales 1 and 3.
list(APPEND UIPAGES_SEPARATE_TESTS screensize_test.cpp)
uipages_add_x_test(uipages_screensize_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screensize_test.cpp
  SCREEN 800x600)
foreach(factor 1 3)
  add_test(NAME uipages_screensize_1920x1080_scale${factor}_test
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/support/own-x-server.sh 1920x1080
                   $<TARGET_FILE:uipages_screensize_test>)
  set_tests_properties(uipages_screensize_1920x1080_scale${factor}_test PROPERTIES
    LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${factor}")
endforeach()
