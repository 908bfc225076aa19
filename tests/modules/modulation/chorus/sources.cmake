# the chorus modules
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NChorusVoicePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusKernelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusParameterLawTest.cpp
)
