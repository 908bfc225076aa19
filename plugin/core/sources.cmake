list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBaseLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAutomationSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParamLock.cpp
)
