# the layout language's registry: names to creators of controls, layouts and values
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlXmlLoader.cpp
)
# the vocabulary: layouts and controls
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutVocabulary.cpp
)
# number value types from definitions
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNumberValueTypes.cpp
)
# enumeration value types
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnumValueTypes.cpp
)
# the panels of the typed-value window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMonotonicClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueFrequencyTextEditorPiano.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueMIDINoteTextEditorPiano.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueTimeMSTextEditor.cpp
)
