# VST2 face: conversions, the adapter (effect record, processing, parameters, chunks, pins) and the entry point
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVSTAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Editor.cpp
)
