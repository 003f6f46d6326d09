# The localization files are edited by hand; a file the XML parser rejects
# loses a whole language at run time, so they must stay well-formed.
find_program(XMLLINT_PROGRAM xmllint REQUIRED)
file(GLOB UIWIDGETS_LOCALIZATION_FILES ${UIWIDGETS_LOCALIZATION_DIR}/strings_*.xml)
add_test(NAME ui_localization_xmllint COMMAND ${XMLLINT_PROGRAM} --noout ${UIWIDGETS_LOCALIZATION_FILES})
set_tests_properties(ui_localization_xmllint PROPERTIES LABELS "ui;data")
