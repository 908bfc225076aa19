# parameter sets over generators
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtADSR.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtEnvelope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterExtOscillator.cpp
)
