list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterDoubleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterNonFiniteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterRampTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterGainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterSteppedTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioCrossFadeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterAudioPathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterGeneralizedFilterTypeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVoicedValueTest.cpp
)
