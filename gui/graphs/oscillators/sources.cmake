# the oscillator editor control and its viewer
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorViewer.cpp
)
# the oscillator's advanced settings window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorAdvanced.cpp
)
# the harmonics generator window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorHarmonicsGenerator.cpp
)
# the oscillator's step sequencer window and the custom shape editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorStepSequencerEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEnvelopeEditor.cpp
)
# the oscillator editor's control tree and its shape menu, help and documentation
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorMenu.cpp
)
