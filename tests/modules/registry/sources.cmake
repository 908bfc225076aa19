list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRackVoicePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModuleInputGuardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModuleNonFiniteOutputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModuleKindRegistrationTest.cpp
)
