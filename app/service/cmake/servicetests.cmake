# The service as the user interface drives it, with the real store, network
# services and runner, the scripted engines, OpenGL contexts (under Xvfb in
# CI) and an in-process synchronisation server.
list(APPEND SERVICE_SEPARATE_TESTS benchmarkserviceimpl_test.cpp)
vistrel_add_gtest(benchmarkservice_tests LABEL service
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/benchmarkserviceimpl_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/background/backgroundfixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/logcapture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/taskrecorder.cpp
    ${PROJECT_SOURCE_DIR}/frameworks/replo/tests/httpfixture.cpp
  LIBS service engine_journal testfw_graphics synctree Poco::Net Poco::Foundation)
target_include_directories(benchmarkservice_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/frameworks/replo/tests)
add_dependencies(benchmarkservice_tests scripted_engine)
target_compile_definitions(benchmarkservice_tests PRIVATE
  TEST_ENGINE_DIR="$<TARGET_FILE_DIR:scripted_engine>")
