# the spectrum analyser engine
list(APPEND ZN_TEST_SOURCES
)
# the analyser's feed: frames, stages, locks, listeners
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerFramesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerFeedTest.cpp
)
# block processors, results and post-processing, stored spectrum, colour map
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerProcessorsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerResultsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFFTStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueToColorTest.cpp
)
