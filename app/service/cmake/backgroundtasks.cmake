# The background tasks driven with real parts: the encrypted results store,
# the network gateway over the network-services library, a synchronisation
# server on 127.0.0.1, the runner with the scripted engines and the engine
# plug-in, and OpenGL contexts (under Xvfb in CI). The targets named here are
# defined in later folders and files; CMake resolves them when it generates.
find_package(Poco REQUIRED COMPONENTS Net)
set(BACKGROUND_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/background)
vistrel_add_gtest(backgroundtasks_tests LABEL service
  SOURCES
    ${BACKGROUND_TEST_DIR}/backgroundfixture.cpp
    ${BACKGROUND_TEST_DIR}/startup_test.cpp
    ${BACKGROUND_TEST_DIR}/session_test.cpp
    ${BACKGROUND_TEST_DIR}/queries_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/logcapture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/taskrecorder.cpp
    # The in-process HTTP server of the synchronisation library's tests.
    ${PROJECT_SOURCE_DIR}/frameworks/replo/tests/httpfixture.cpp
    ${PROJECT_SOURCE_DIR}/frameworks/replo/tests/testtree.cpp
  LIBS service engine_journal testfw_graphics synctree Poco::Net Poco::Foundation)
target_include_directories(backgroundtasks_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/frameworks/replo/tests)
add_dependencies(backgroundtasks_tests scripted_engine scripted_twin vistrel40_gl)
target_compile_definitions(backgroundtasks_tests PRIVATE
  TEST_ENGINE_DIR="$<TARGET_FILE_DIR:scripted_engine>"
  ENGINE_PLUGIN_DIR="$<TARGET_FILE_DIR:vistrel40_gl>")
