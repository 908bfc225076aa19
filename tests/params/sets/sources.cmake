# parameter sets over generators
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtADSRTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtEnvelopeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtEnvelopeSnapshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtOscillatorTest.cpp
)
