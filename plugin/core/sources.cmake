list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtRegistration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPluginShared.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPluginWindowLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModulators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMultiParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBaseLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAutomationSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginListRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginLifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHostSync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParamLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMIDIProcessorBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginUndo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NUndoHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAutomation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMIDI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMIDIControllers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginArp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMIDIQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFaceServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginLatency.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVoices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAnalyzers.cpp
)
# The Audio Unit editor factory's slot of the window system, with its headless body
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAUWindowSystem.cpp)
# The stored view of a graph editor, kept by modules that own one
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NZoomState.cpp)
