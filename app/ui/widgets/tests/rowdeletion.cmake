# Rows deleted by the receivers of their own signals: a handler that touches
# its row afterwards writes into freed memory, which only valgrind sees, so
# this test runs under it and fails on the first invalid access.
find_program(VALGRIND_PROGRAM valgrind REQUIRED)
list(APPEND UIWIDGETS_SEPARATE_TESTS rowdeletion_test.cpp)
add_executable(ui_rowdeletion_test ${CMAKE_CURRENT_LIST_DIR}/rowdeletion_test.cpp)
target_link_libraries(ui_rowdeletion_test PRIVATE uiwidgets_testsupport)
add_test(NAME ui_rowdeletion_test
  COMMAND ${VALGRIND_PROGRAM} -q --error-exitcode=1 --leak-check=no $<TARGET_FILE:ui_rowdeletion_test>)
set_tests_properties(ui_rowdeletion_test PROPERTIES LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
