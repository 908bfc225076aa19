# cabinet responses of the rotary speakers
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRotarySpeakerConvolution.cpp
)
