list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPluginSandbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPluginStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParamLockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginLifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHostSyncTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHostSyncStepTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtRegistrationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioMultiPluginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginRegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAudioThreadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginProcessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginHelpersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginOversamplingTest.cpp
)
