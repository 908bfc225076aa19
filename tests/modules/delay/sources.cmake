list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDelayVoicePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayBehaviourTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayMBParameterLawTest.cpp
)
