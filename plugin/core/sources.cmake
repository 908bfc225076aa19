list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtRegistration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPluginShared.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPluginWindowLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBaseLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAutomationSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginLifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHostSync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParamLock.cpp
)
