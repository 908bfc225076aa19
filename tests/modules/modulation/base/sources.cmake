# the modulation-effect base
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModulationMBParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationPluginBaseTest.cpp
)
