# the product editor's start: window system, embedded images and the custom editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorStart.cpp
)

# frame: the editor window (load frame, sizing, painting, GUI switch)
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditor.cpp
)

# list: the definition control list
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorControls.cpp
)

# base: the custom control base, fonts and texts
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomControlBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomText.cpp
)

# knob: knob, button and unit display
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomKnob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomUnitDisplay.cpp
)

# image: image, needle and set
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomImage.cpp
)
# the order editor dressed from the definition
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomOrder.cpp
)
# slider and menu control
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomMenu.cpp
)
# the XY pad
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomXYPad.cpp
)

# switch: the switch, the lock's body and the meter
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomSwitch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomMeter.cpp
)

# analysis: the editor's spectrum analysers and tuners
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomSpectrumAnalyzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTunerViewWithProcessors.cpp
)

# the editor's command buttons' operations: settings transfer, links, the preset-name button
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPresetName.cpp
)

# commands: the editor's command buttons and their handlers
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorCommands.cpp
)
# the custom preset window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPresetEditor.cpp
)
# the editor's context menu
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorMenu.cpp
)
# the editor's sections in the manual
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorDocumentation.cpp
)
