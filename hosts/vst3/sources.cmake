# VST3 face: conversions, the adapter (component, processor, controller), its parameters, state,
# processing and editor, and the entry points
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVST3Adapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST3State.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Entry.cpp
)
