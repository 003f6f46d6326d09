# The rows' pictures at device pixel ratio 1 and 2: one run per ratio.
list(APPEND UIWIDGETS_SEPARATE_TESTS pictureratio_test.cpp)
add_executable(ui_pictureratio_test ${CMAKE_CURRENT_LIST_DIR}/pictureratio_test.cpp)
target_link_libraries(ui_pictureratio_test PRIVATE uiwidgets_testsupport)
foreach(ratio 1 2)
  add_test(NAME ui_pictureratio_${ratio}x COMMAND ui_pictureratio_test)
  set_tests_properties(ui_pictureratio_${ratio}x PROPERTIES
    LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${ratio};VISTREL_EXPECTED_RATIO=${ratio}")
endforeach()
