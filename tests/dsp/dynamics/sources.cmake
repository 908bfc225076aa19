# amplifier model, harmonic generator, level follower and dynamics engines
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NHarmonicGeneratorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioAmpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorFollowerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAutoGainControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorPreprocessorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorAdvancedTest.cpp
)
