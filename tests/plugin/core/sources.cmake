list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMultiParametersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMovingMacroControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMIDIControllersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMacroControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStorageGrowthTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPluginStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParamLockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginLifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHostSyncTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHostSyncStepTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtRegistrationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginListRowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioMultiPluginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginRegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBaseLookupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAudioThreadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginProcessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBusesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHelpersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginOversamplingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginUndoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NUndoHistoryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMIDIProcessorBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginInterfaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFaceServicesTest.cpp
)
# a real plug-in as a list box row: its bypass by a right click, shown red
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NPluginRowInListBoxTest.cpp)
# the stored view of graph editors
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NZoomStateTest.cpp
)
