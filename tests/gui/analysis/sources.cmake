# the spectrum analyser graphs, sonogram and editor
list(APPEND ZN_TEST_SOURCES
)
# the sonogram
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralSonogramTest.cpp
)
