list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginCustom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginAB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginPresets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPluginState.cpp
)
