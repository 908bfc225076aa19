list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModularGridTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularBusesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModuleRegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularCellTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularVoiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularFuzzSeedsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularContainerParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularDeferredSetupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModularLineStorageTest.cpp
)
