# The runner's tests: small engine libraries built in the test tree, a
# journal library they share with the test, and one test executable of its own
# that knows where the engines are.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(X11 REQUIRED)

set(RUNNER_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(RUNNER_ENGINE_DIR ${CMAKE_CURRENT_BINARY_DIR}/test_engines)
set(RUNNER_STANDIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/test_engines_standin)

add_library(engine_journal SHARED ${RUNNER_TEST_DIR}/engines/enginejournal.cpp)
target_include_directories(engine_journal PUBLIC ${RUNNER_TEST_DIR}/engines)
set_target_properties(engine_journal PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${RUNNER_ENGINE_DIR})

# vistrel_test_engine(<target> <output name> <directory> <engine name>)
# Each library keeps its own copy of the engine: only the factories are
# exported, so two libraries never bind to each other's code.
function(vistrel_test_engine target output directory name)
  add_library(${target} MODULE ${RUNNER_TEST_DIR}/engines/scriptedengine.cpp)
  target_compile_definitions(${target} PRIVATE ENGINE_NAME="${name}")
  target_include_directories(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/frameworks/testfw ${PROJECT_SOURCE_DIR}/frameworks/testfw/graphics)
  target_link_libraries(${target} PRIVATE engine_journal testfw qelrtl PkgConfig::EPOXY Poco::Foundation)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output}
    LIBRARY_OUTPUT_DIRECTORY ${directory}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

vistrel_test_engine(scripted_engine scripted_engine ${RUNNER_ENGINE_DIR} scripted)
vistrel_test_engine(scripted_twin scripted_twin ${RUNNER_ENGINE_DIR} twin)
# Answers for an embedded test under the real engine library's name.
vistrel_test_engine(standin_engine vistrel40_gl ${RUNNER_STANDIN_DIR} standin)

list(APPEND SERVICE_SEPARATE_TESTS testrunner_test.cpp runengine_test.cpp)
vistrel_add_gtest(testrunner_tests LABEL service
  SOURCES
    ${RUNNER_TEST_DIR}/testrunner_test.cpp
    ${RUNNER_TEST_DIR}/runengine_test.cpp
    # The display check, log capture and pixel read-back of the context tests.
    ${PROJECT_SOURCE_DIR}/frameworks/testfw/graphics/tests/displaytest.cpp
  LIBS service engine_journal testfw_graphics Poco::Foundation X11::X11)
target_include_directories(testrunner_tests PRIVATE ${PROJECT_SOURCE_DIR}/frameworks/testfw/graphics/tests)
add_dependencies(testrunner_tests scripted_engine scripted_twin standin_engine run-engine)
target_compile_definitions(testrunner_tests PRIVATE
  TEST_ENGINE_DIR="${RUNNER_ENGINE_DIR}"
  STANDIN_ENGINE_DIR="${RUNNER_STANDIN_DIR}"
  RUN_ENGINE="$<TARGET_FILE:run-engine>")
