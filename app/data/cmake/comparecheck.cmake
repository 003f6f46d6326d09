# The compare-file checker: a program of its own beside the program (build/bin
# as in the installed layout), run by the gateway before every attach. It
# shares only the expected schema and the file's URI with the library, so the library can wait
# for it: whatever links appdata finds the checker built.
add_executable(vistrel-compare-check
  ${CMAKE_CURRENT_SOURCE_DIR}/checker/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/compareschema.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/comparefileuri.cpp)
target_include_directories(vistrel-compare-check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(vistrel-compare-check PRIVATE qelrtl PkgConfig::SQLCIPHER)
set_target_properties(vistrel-compare-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
install(TARGETS vistrel-compare-check RUNTIME DESTINATION bin)

add_dependencies(appdata vistrel-compare-check)
# Programs run from the build tree that are not in build/bin (the tests) find
# the checker there.
target_compile_definitions(appdata PRIVATE
  VISTREL_BUILD_COMPARE_CHECKER="$<TARGET_FILE:vistrel-compare-check>")
