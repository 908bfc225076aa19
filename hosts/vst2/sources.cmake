# VST2 face: conversions, the adapter (effect record, set-up, names), its parameters, chunks,
# processing and pins, editor, and the entry point
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVSTAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2State.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Entry.cpp
)
