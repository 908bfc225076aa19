# value types
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueDiscreteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueNumberTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueParameterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueScaleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValuePercentsFTest.cpp
)
# number values: steps, shapes, logarithmic frequencies
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueStepDoubleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueFixedRangeTest.cpp
)
# enumeration values
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueEnumTTest.cpp
)
# MIDI-note values
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueMIDINoteTest.cpp
)
# the pitch-detection mode as a value
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValuePitchDetectionModeTest.cpp
)
