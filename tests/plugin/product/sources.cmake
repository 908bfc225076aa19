list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginSharedTablesTest.cpp
)

# custom preset files
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginPresetsTest.cpp
)
