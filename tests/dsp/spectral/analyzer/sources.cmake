# the spectrum analyser engine
list(APPEND ZN_TEST_SOURCES
)
# the analyser's feed: frames, stages, locks, listeners
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerFramesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerFeedTest.cpp
)
