# The data files compiled into the program. Included by the folder's
# CMakeLists.txt it adds a build step that writes the table source; the same
# file run with `cmake -P` is that build step, so the list lives in one place.

# Table order is fixed: readers walk the table and expect this order.
set(EMBEDDED_FILE_NAMES
  config/gl_nightgrid.json
  config/gl_fernwood.json
  config/gl_4.json
  config/gl_blending.json
  config/gl_alu.json
  config/gl_nightgrid_off.json
  config/gl_nightgrid311_fixed_wqhd_off.json
  config/gl_fernwood_fixed_off.json
  config/gl_fill2.json
  config/gl_fill.json
  config/gl_nightgrid31_off.json
  config/gl_fernwood_qmatch.json
  config/gl_driver2.json
  config/gl_driver_off.json
  config/gl_alu_off.json
  config/gl_nightgrid_fixed_off.json
  config/gl_4_fixed_off.json
  config/gl_nightgrid311_wqhd_off.json
  config/gl_alu2_off.json
  config/gl_fernwood_battery.json
  config/gl_fill_off.json
  config/gl_tess.json
  config/gl_fernwood_qmatch_highp.json
  config/gl_driver2_off.json
  config/gl_tess_off.json
  config/gl_fill2_off.json
  config/gl_blending_off.json
  config/gl_fernwood_off.json
  config/gl_nightgrid31_battery.json
  config/gl_nightgrid31_fixed_off.json
  config/gl_driver.json
  config/gl_alu2.json
  config/gl_nightgrid31.json
  config/gl_4_off.json
  localization/strings_de.xml
  localization/strings_es-AR.xml
  localization/strings_ja.xml
  localization/strings_en.xml
  localization/strings_ru.xml
  localization/strings_zh.xml
  localization/strings_pt-BR.xml
  localization/strings_zh-TW.xml
  testlist_3.1.json
  testlist_3.0.json
  testlist_4.0.json
  testlist_2.0.json)

if(CMAKE_SCRIPT_MODE_FILE)
  # Every byte becomes a \x escape inside a string literal: the literal's own
  # terminator is the zero byte that follows each file, and one string token
  # per line compiles far faster than an initializer list of numbers.
  string(REPEAT "." 128 line_of_hex)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(name IN LISTS EMBEDDED_FILE_NAMES)
    file(READ "${DATA_DIR}/${name}" hex HEX)
    string(REGEX REPLACE "(${line_of_hex})" "\\1\"\n    \"" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(APPEND arrays "// ${name}\nconst char kFile${index}[] =\n    \"${escaped}\";\n\n")
    string(APPEND entries "    {\"${name}\", kFile${index}, static_cast<int>(sizeof(kFile${index}) - 1)},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}" "// Written at build time from the data files; edit those instead.
#include \"embeddedfiles.h\"

namespace {

${arrays}}  // namespace

const EmbeddedResource embeddedResources[] = {
${entries}    {nullptr, nullptr, -1},
};
")
  return()
endif()

set(EMBEDDED_FILES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/embeddedfiles_table.cpp)
list(TRANSFORM EMBEDDED_FILE_NAMES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/files/ OUTPUT_VARIABLE embedded_file_paths)
add_custom_command(
  OUTPUT ${EMBEDDED_FILES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DDATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/files -DOUTPUT=${EMBEDDED_FILES_SOURCE}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${embedded_file_paths} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Writing the embedded-file table"
  VERBATIM)
target_sources(appdata PRIVATE ${EMBEDDED_FILES_SOURCE})

# The tests compare the table with the files on disk; data_tests is defined
# after this file is included, hence the deferred call.
function(vistrel_embedded_files_test_setup)
  target_compile_definitions(data_tests PRIVATE VISTREL_DATA_FILES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/files")
endfunction()
cmake_language(DEFER CALL vistrel_embedded_files_test_setup)
