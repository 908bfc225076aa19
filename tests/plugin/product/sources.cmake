list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginSharedTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginMemoryTest.cpp
)
# the A/B comparison and random settings
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginABTest.cpp
)

# custom preset files
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginPresetsTest.cpp
)

# chains whose modules are all off
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginIdleLevelTest.cpp
)
