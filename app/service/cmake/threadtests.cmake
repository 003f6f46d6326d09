# The executor and the task dispatch hand work between threads; test.sh runs
# this executable once more under ThreadSanitizer.
list(APPEND SERVICE_SEPARATE_TESTS executor_test.cpp taskdispatch_test.cpp)
vistrel_add_gtest(service_thread_tests LABEL service
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/executor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/taskdispatch_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/logcapture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/taskrecorder.cpp
  LIBS service)
