# rotary speaker module: speaker model, simulator bank, module
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMultiConvolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotarySpeaker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryPluginProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryPluginStore.cpp
)
