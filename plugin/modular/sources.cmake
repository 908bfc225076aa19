list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModuleFactories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginWithFX.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModularBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModular.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModularCell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModularCompile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModularProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModularVoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModularStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRackPlugin.cpp
)
