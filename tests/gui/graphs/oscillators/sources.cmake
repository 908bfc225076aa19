# the harmonics generator window
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorHarmonicsGeneratorTest.cpp)
# the oscillator's advanced settings window
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorAdvancedTest.cpp)
# the oscillator editor and its viewer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorViewerTest.cpp
)
# the step sequencer window and the custom shape editor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEnvelopeEditorTest.cpp
)
# the oscillator editor's windows opened from the editor itself
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorWindowsTest.cpp)
