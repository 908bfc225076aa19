# the layout loader: registry, lookups, teardown and the rules of building a tree
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlXmlLoaderTest.cpp
)
# the vocabulary: layouts and controls
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutVocabularyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutVocabularyPictureTest.cpp
)
# number value types from definitions
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNumberValueTypesTest.cpp
)
# enumeration value types
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnumValueTypesTest.cpp
)
# the panels of the typed-value window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueFrequencyTextEditorPianoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueFrequencyTextEditorPianoXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueMIDINoteTextEditorPianoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueTimeMSTextEditorTest.cpp
)
