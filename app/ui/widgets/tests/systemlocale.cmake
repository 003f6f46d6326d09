# One run of the system-locale test per locale, each with its own environment.
list(APPEND UIWIDGETS_SEPARATE_TESTS systemlocale_test.cpp)
add_executable(ui_systemlocale_test ${CMAKE_CURRENT_LIST_DIR}/systemlocale_test.cpp)
target_link_libraries(ui_systemlocale_test PRIVATE uiwidgets_testsupport)
foreach(case de_DE:de pt_BR:pt-BR es_AR:es-AR es_ES:es-AR zh_CN:zh zh_TW:zh-TW fr_FR:en C:en en_US:en)
  string(REPLACE ":" ";" pair ${case})
  list(GET pair 0 locale)
  list(GET pair 1 language)
  add_test(NAME ui_systemlocale_${locale} COMMAND ui_systemlocale_test)
  set_tests_properties(ui_systemlocale_${locale} PROPERTIES
    LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=${locale};LANG=${locale};VISTREL_EXPECTED_LANGUAGE=${language}")
endforeach()
