# The network gateway calls the network-services library and the
# synchronisation library, both shared libraries beside the program.
target_link_libraries(service PUBLIC tovira replo)

# The gateway's tests serve folders built with the sync-tree writer through
# scripts/sync-server.sh, so they have an executable of their own.
list(APPEND SERVICE_SEPARATE_TESTS networkgateway_test.cpp)
vistrel_add_gtest(network_gateway_tests LABEL service
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/networkgateway_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/logcapture.cpp
    ${PROJECT_SOURCE_DIR}/tools/make-sync-tree/tests/syncserver.cpp
    ${PROJECT_SOURCE_DIR}/frameworks/replo/tests/tiedprocess.cpp
  LIBS service synctree Poco::Foundation)
target_include_directories(network_gateway_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tools/make-sync-tree/tests
  ${PROJECT_SOURCE_DIR}/frameworks/replo/tests)
target_compile_definitions(network_gateway_tests PRIVATE
  SYNC_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/sync-server.sh")
