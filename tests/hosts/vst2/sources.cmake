# VST2 face
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST2ConversionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVSTAdapterTest.cpp
)
