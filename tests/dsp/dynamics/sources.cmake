# amplifier model and harmonic generator
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NHarmonicGeneratorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioAmpTest.cpp
)
