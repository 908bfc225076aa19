list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginSharedTablesTest.cpp
)
# the A/B comparison and random settings
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginABTest.cpp
)
