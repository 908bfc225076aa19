# extended audio files
list(APPEND ZN_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnExtAudioFile.cpp
)
