# value types
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueSignalGeneratorShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueNumber.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValuePercents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueRatio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueStereo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueTextByParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueFixedRange.cpp
)
# number values: steps, shapes, logarithmic frequencies
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueStepDouble.cpp
)
# enumeration values
list(APPEND ZN_AREA_SOURCES
)
# MIDI-note values
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueMIDINote.cpp
)
