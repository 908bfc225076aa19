# extended audio files
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnExtAudioFile.cpp
)
# audio units: records, host calls, parameter events and MIDI packet lists
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnAudioUnit.cpp
)
