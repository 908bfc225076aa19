# audio buffer
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferResample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferFLAC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorSampleCodecFLAC.cpp
)
# audio file readers
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioFileReading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWAVReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferReadWAV.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferReadAIFF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferReadNAF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferReadFLAC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferReadMP3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferReadOSX.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferLoad.cpp
)
# meter sets fed by the modulators
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMeters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMeterSources.cpp
)
