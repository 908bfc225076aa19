list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBCrossover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBStore.cpp
)
