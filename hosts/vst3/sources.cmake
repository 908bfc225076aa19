# VST3 face: conversions, the adapter (component, processor, controller) and the entry points
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVST3Adapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVST3Controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVST3Process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVST3Editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Entry.cpp
)
