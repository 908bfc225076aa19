# extended audio files
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnExtAudioFileTest.cpp
)
